#include "editor/frmText.h"

#include "editor/AutoCompletePopup.h"
#include "editor/Document.h"
#include "editor/DocumentDragDrop.h"
#include "editor/DocumentEditing.h"
#include "editor/DocumentFormatting.h"
#include "editor/DocumentGuard.h"
#include "editor/DocumentHost.h"
#include "editor/DocumentSpelling.h"
#include "editor/DocumentTypes.h"
#include "editor/EditCommands.h"
#include "editor/Formatting.h"
#include "editor/Printing.h"
#include "editor/Recovery.h"
#include "editor/SelectionTracking.h"
#include "editor/TextTransforms.h"
#include "launch/DocumentLaunch.h"
#include "platform/Dialogs.h"
#include "platform/FileAttributes.h"
#include "platform/FileChangedBar.h"
#include "platform/WarningBar.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QVBoxLayout>

namespace {
const QString CRLF = QStringLiteral("\r\n");
}

frmText::frmText(DocumentHost& host) : host(host) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    RichTextBox1 = new richtext::RichTextBox(this);
    RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
    layout->addWidget(RichTextBox1);
    doc = new Document(*RichTextBox1, this);
    doc->setParent(this);
    if (outside::DiskWatch* watch = host.diskWatch()) {
        changeBar = new FileChangedBar(this);
        layout->insertWidget(0, changeBar);
        if (recovery::Recorder* recorder = host.recoveryRecorder()) {
            // Unsaved work that no recovery copy protects is said above every document.
            auto* warning = new WarningBar(this);
            warning->setObjectName(QStringLiteral("recoveryWarning"));
            layout->insertWidget(0, warning);
            warning->hide();
            if (recorder->isFailing()) warning->showText(recorder->failureText());
            connect(recorder, &recovery::Recorder::protectionLost, warning, &WarningBar::showText);
            connect(recorder, &recovery::Recorder::protectionRestored, warning, &QWidget::hide);
        }
        DocumentGuard::Hooks hooks;
        hooks.caption = [this] { return caption(); };
        // A new document nobody has typed in yet has nothing to recover.
        hooks.isModified = [this] {
            return loaded && isModified() &&
                   (RichTextBox1->textLength() > 0 ||
                    !caption().startsWith(QLatin1String("Untitled")));
        };
        hooks.setModified = [this](bool on) { setModified(on); };
        hooks.status = [this](const QString& text) { this->host.showStatusMessage(text); };
        doc->setGuard(new DocumentGuard(RichTextBox1, changeBar, *watch, host.recoveryRecorder(),
                                        std::move(hooks), doc));
    }
    Combo1 = new QListWidget(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->hide();

    sub = host.addDocumentWindow(this);
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->installEventFilter(this);
    sub->resize(640, 420);

    connect(doc, &Document::modifiedChanged, this,
            [this](bool modified) { sub->setWindowModified(modified); });
    connect(doc, &Document::renamed, this, [this] { showCaption(); });
    connect(RichTextBox1, &richtext::RichTextBox::overwriteModeChanged, this,
            [this] { this->host.documentStateChanged(this); });
    // Formatting tool, selection tracking and the Edit menu's update on opening.
    charOffsetTool = new formatting::SuperSubscriptTool(RichTextBox1);
    VScroll1 = charOffsetTool->VScroll1;
    Text1 = charOffsetTool->Text1;
    tracker = new tracking::SelectionTracker(this, host);
    // Drag and drop in the text area, and printing.
    dragAndDrop = new DocumentDragDrop(
        this, RichTextBox1,
        {[this] { return caption(); }, [this] { mnuSaveFile_Click(); },
         [this](const QString& path) { this->host.openDocument(path); }, &DragOutActive});
    printing = new DocumentPrinting(this, RichTextBox1, [this] { return caption(); });
    editCommands = new DocumentEditing(*this);
    formatCommands = new DocumentFormatting(*this);
    if (spelling::Session* words = host.spellingSession())
        spellCheck =
            new DocumentSpelling(*RichTextBox1, *words, host.checksSpellingAsTyped(), this);

    loaded = true;
    host.documentLoaded(this);
}

frmText::~frmText() = default;

int frmText::slot() const {
    return doc->slot();
}

void frmText::setSlot(int slot) {
    doc->setSlot(slot);
}

QString frmText::caption() const {
    return doc->caption();
}

void frmText::setCaption(const QString& caption) {
    doc->setCaption(caption);
    showCaption(); // also when the caption stays: the title is set for the first time
}

void frmText::showCaption() {
    // "[*]" shows the changed flag; a literal one in a file name is doubled to stay text.
    QString title = doc->caption();
    title.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    sub->setWindowTitle(title + QStringLiteral("[*]"));
    setWindowTitle(sub->windowTitle());
}

int frmText::windowStateCode() const {
    // Tested before maximized, so a window that carries both states reports 1.
    if (sub->isMinimized()) return 1;
    if (sub->isMaximized()) return 2;
    return 0;
}

// Any code other than 1 and 2 gives a normal window.
void frmText::setWindowStateCode(int state) {
    if (state == 1)
        sub->showMinimized();
    else if (state == 2)
        sub->showMaximized();
    else
        sub->showNormal();
}

bool frmText::isModified() const {
    return doc->isModified();
}

void frmText::setModified(bool modified) {
    doc->setModified(modified);
    sub->setWindowModified(modified);
}

void frmText::fileLoaded() {
    doc->fileLoaded();
    if (spellCheck) spellCheck->fileLoaded(caption());
}

DocumentGuard* frmText::guard() const {
    return doc->guard();
}

void frmText::MyShow() {
    // A sub-window that is already visible stays where the user put it; only a hidden one is
    // placed.
    if (!sub->isVisible()) host.placeNewWindow(sub);
    sub->show();
    show();
    // A value of -1 means there is no state to restore, and the window keeps the one it has.
    const int restoredState = host.takeWindowState();
    if (restoredState != -1) setWindowStateCode(restoredState);
    if (!FirstShowDone) {
        // A new document starts left-aligned; a loaded one keeps the alignment its file gives
        // its first paragraph (and a change here would also stop the text's background layout).
        if (RichTextBox1->textLength() == 0) RichTextBox1->setSelAlignment(richtext::AlignLeft);
        FirstShowDone = true;
    }
    host.activateDocument(this);
    RichTextBox1->editorWidget()->setFocus();
    // Comes last because setting the alignment above may count as an edit. A caller that wants the
    // document marked as changed has to call setModified(true) after MyShow.
    setModified(false);
}

void frmText::mnuSaveFile_Click() {
    QString path = caption();
    if (path.startsWith(QLatin1String("Untitled"))) {
        nameForFirstSave();
        mnuSaveFileAs_Click();
        return;
    }
    const richtext::Kind kind =
        DocumentTypes::isRichTextPath(path) ? richtext::Kind::Rich : richtext::Kind::Plain;
    const FileAttributes attributes = FileAttributes::of(path);
    if (attributes.readOnly && !attributes.directory) {
        const int answer = Dialogs::message(
            this,
            QStringLiteral("File: ") + path + CRLF +
                QStringLiteral("is a Read-only file.  Its Read-only attribute must be removed "
                               "before it can be replaced.  Do you want to remove it?"),
            Dialogs::Buttons::YesNo, Dialogs::Icon::Information);
        if (answer != Dialogs::Yes) {
            mnuSaveFileAs_Click();
            return;
        }
        QString error;
        if (!FileAttributes::clearReadOnly(path, &error)) {
            Dialogs::fileError(this, QStringLiteral("File: "), path, error);
            return;
        }
    }
    // Another program changed the file since: it is replaced only when the user says so.
    if (guard() && !guard()->confirmSave(path)) return;
    const richtext::Kind before = RichTextBox1->kind();
    richtext::FileResult result = doc->save(path, kind);
    if (result.needsUtf8) {
        const int answer = Dialogs::message(
            this,
            QStringLiteral("File: ") + path + CRLF +
                QStringLiteral("The text holds characters that the file's encoding "
                               "(Windows-1252) cannot hold.  Do you want to save it as UTF-8?"),
            Dialogs::Buttons::YesCancel, Dialogs::Icon::Question);
        if (answer != Dialogs::Yes) return; // the user went back to the document
        RichTextBox1->saveNextAsUtf8();
        result = doc->save(path, kind);
    }
    if (result.cancelled) return;
    if (!result.ok) {
        QString description = result.description;
        const QString note = attributes.failureNote();
        if (!note.isEmpty()) description += CRLF + note;
        Dialogs::fileError(this, QStringLiteral("File: "), path, description);
        return;
    }
    sub->setWindowModified(false);
    if (RichTextBox1->kind() != before) host.documentStateChanged(this);
    if (!result.ownerLost.isEmpty())
        Dialogs::message(this,
                         QStringLiteral("File: ") + path + CRLF +
                             QStringLiteral("was saved, but its owner and group could not be "
                                            "kept: ") +
                             result.ownerLost,
                         Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
}

// A never-saved document is called "Untitled" + the first type's extension while it is saved.
void frmText::nameForFirstSave() {
    // The new caption, such as Untitled.rtf, still begins with Untitled but no longer with
    // "Untitled:". That difference lets mnuSaveFileAs_Click go on to its dialog instead of handing
    // the call back to mnuSaveFile_Click.
    const bool rich = RichTextBox1->kind() == richtext::Kind::Rich;
    setCaption(
        QStringLiteral("Untitled") +
        (rich ? QStringLiteral(".rtf") : host.documentTypes().lookup(QString()).defaultExtension));
}

void frmText::mnuSaveFileAs_Click() {
    // A caption of this form has no extension to offer yet. mnuSaveFile_Click renames the document
    // and calls back here, and the second time this test fails.
    if (caption().startsWith(QLatin1String("Untitled:"))) {
        mnuSaveFile_Click();
        return;
    }
    const DocumentTypes& types = host.documentTypes();
    // Looked up from the current caption, so the dialog opens with the document's own type
    // selected.
    const DocumentTypes::Lookup type = types.lookup(caption());
    Dialogs::FileRequest request;
    request.filter = types.filter();
    request.filterIndex = type.filterIndex;
    request.defaultExtension = type.defaultExtension;
    request.fileName = caption();
    request.flags = Dialogs::ConfirmOverwrite | Dialogs::HideReadOnly;
    const QString chosen = Dialogs::saveFile(this, request);
    // An empty name means the dialog gave no file; the caption and the changed flag stay as they
    // are.
    if (chosen.isEmpty()) return;
    // Asked only when leaving rich text: letter.rtf saved as letter.txt brings the question, while
    // notes.txt saved as notes.log, or letter.rtf as copy.rtf, does not.
    if (type.defaultExtension.compare(QLatin1String(".RTF"), Qt::CaseInsensitive) == 0 &&
        !DocumentTypes::endsWithRtf(chosen)) {
        const int answer = Dialogs::message(
            this,
            QStringLiteral("File: ") + chosen + CRLF +
                QStringLiteral("Warning: If you change the extension from .RTF, the saved file "
                               "will lose any special formatting.") +
                CRLF + QStringLiteral("Shall I continue?"),
            Dialogs::Buttons::YesNo, Dialogs::Icon::Question);
        if (answer != Dialogs::Yes) return;
    }
    // Must come before the save, which takes its path from the caption.
    setCaption(chosen);
    mnuSaveFile_Click();
    // Saved under a new type: colour it as that type at once.
    if (!isModified()) RichTextBox1->colourAs(chosen);
    host.documentSavedAs(this);
}

void frmText::mnuClose_Click() {
    sub->close();
}

// Returns true when the window may close. No lets the changes go; Yes counts only if the changed
// flag is clear afterwards, so cancelling the Save As dialog of a new document also keeps the
// window open.
bool frmText::queryUnload() {
    if (!isModified()) return true;
    const int answer = Dialogs::message(this,
                                        QStringLiteral("The text in [") + caption() +
                                            QStringLiteral("] has changed.") + CRLF +
                                            QStringLiteral("Do you want to save the changes?"),
                                        Dialogs::Buttons::YesNoCancel, Dialogs::Icon::Exclamation);
    if (answer == Dialogs::Cancel) return false;
    if (answer == Dialogs::Yes) {
        mnuSaveFile_Click();
        // A save that failed or was abandoned must not throw the text away.
        if (isModified()) return false;
    }
    return true;
}

void frmText::unload() {
    if (!loaded) return;
    loaded = false;
    doc->close();
    if (charOffsetToolShown()) charOffsetTool->hide();
    host.documentUnloaded(this);
    // The window goes with its text; its slot is reused by a new window.
    sub->deleteLater();
}

bool frmText::eventFilter(QObject* watched, QEvent* event) {
    // Returning false lets the sub-window go on closing; ignoring the event and returning true
    // keeps it open. While unloading is set, a further Close event raised by unload skips this
    // block, so the user is not asked twice.
    if (watched == sub && event->type() == QEvent::Close && !unloading) {
        // Already unloaded, so there is nothing to ask about or to empty.
        if (!loaded) return false;
        if (host.isShuttingDown()) {
            // The main window has asked every document already.
            unloading = true;
            unload();
            unloading = false;
            return false;
        }
        if (!queryUnload()) {
            event->ignore();
            return true;
        }
        unloading = true;
        unload();
        unloading = false;
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

void frmText::mnuCopyPath_Click() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(caption());
}

void frmText::mnuViewFile_Click() {
    if (isModified()) {
        const int answer = Dialogs::message(
            this,
            QStringLiteral("This document has been changed.  Do you want to save it before "
                           "continuing?"),
            Dialogs::Buttons::YesNoCancel, Dialogs::Icon::None);
        // Only Cancel stops the command; after No the external application gets the path while the
        // edits are still unsaved.
        if (answer == Dialogs::Cancel) return;
        if (answer == Dialogs::Yes) mnuSaveFile_Click();
    }
    DocumentLaunch::viewInExternalApplication(this, caption());
}

void frmText::mnuExit_Click() {
    host.closeProgram();
}

void frmText::mnuAddFile_Click() {
    if (caption().startsWith(QLatin1String("Untitled"))) {
        // Same first-save steps as in mnuSaveFile_Click; the caption tells afterwards whether a
        // name was chosen.
        nameForFirstSave();
        mnuSaveFileAs_Click();
        // A document that was never saved has no file to list.
        if (caption().startsWith(QLatin1String("Untitled"))) return;
    }
    host.addToProject(caption());
}

// ---- formatting, editing commands, transforms and selection tracking ----------------------

bool frmText::charOffsetToolShown() const {
    // The tool is null until the constructor makes it, and the host knows the window before that.
    return charOffsetTool && charOffsetTool->isShown();
}

void frmText::stateChanged() {
    host.documentStateChanged(this);
}

// ---- auto-complete -------------------------------------------------------------------------

AutoCompletePopup* frmText::autoCompletePopup() {
    // Made on first use with this window as parent, so Qt deletes it along with the window.
    if (!autoComplete) autoComplete = new AutoCompletePopup(this);
    return autoComplete;
}

void frmText::ShowAutoComplete() {
    autoCompletePopup()->show();
}

void frmText::mnuAutoComplete_Click() {
    // The menu command respects the popup's on/off state, while ShowAutoComplete opens it
    // regardless.
    if (autoCompletePopup()->isOn()) ShowAutoComplete();
}

// ---- printing ------------------------------------------------------------------------------

void frmText::mnuPrint_Click() {
    // The printing object was given a function for the caption, not a copy, so it can ask for the
    // current name after a Save As.
    printing->mnuPrint_Click();
}
void frmText::mnuPrintPreview_Click() {
    printing->mnuPrintPreview_Click();
}
void frmText::mnuExportPdf_Click() {
    printing->mnuExportPdf_Click();
}
