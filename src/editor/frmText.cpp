#include "editor/frmText.h"

#include "app/MenuTables.h"
#include "app/StatusBar.h"
#include "app/frmMyMDI.h"
#include "editor/AutoCompletePopup.h"
#include "editor/DocumentTypes.h"
#include "platform/Dialogs.h"
#include "platform/FileAttributes.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QVBoxLayout>

namespace {
const QString CRLF = QStringLiteral("\r\n");
}

frmText::frmText(frmMyMDI* mainWindow) : main(mainWindow) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    RichTextBox1 = new richtext::RichTextBox(this);
    RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
    layout->addWidget(RichTextBox1);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->hide();

    sub = main->mdiArea()->addSubWindow(this);
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->installEventFilter(this);
    sub->resize(640, 420);

    setUpMenus();

    connect(RichTextBox1, &richtext::RichTextBox::changed, this, [this] {
        if (loaded) setModified(true);
    });
    connect(RichTextBox1, &richtext::RichTextBox::overwriteModeChanged, this, [this](bool on) {
        if (main->activeDocument() == this) main->StatusBar1()->setInsertMode(on);
    });
    loaded = true;
    main->windowLoaded(this);
}

frmText::~frmText() { delete bar.data(); }

void frmText::setUpMenus() {
    bar = new QMenuBar(nullptr);
    bar->setObjectName(QStringLiteral("frmTextMenuBar"));
    actions = menus::build(bar, menus::documentMenus());
    menus::wire(actions, this, main, &menus::isDocumentOwnItem);
    for (int k = 1; k <= menus::RecentCount; ++k) {
        if (QAction* a = actions.value(QStringLiteral("mnuRecentFile%1").arg(k))) {
            connect(a, &QAction::triggered, main, [this, k] { main->forwardRecentFile(k); });
            a->setEnabled(main->hasRecentFileCommand());
        }
    }
    main->adoptMenuBar(bar);
}

QString frmText::caption() const { return sub->windowTitle(); }

void frmText::setCaption(const QString& caption) {
    sub->setWindowTitle(caption);
    setWindowTitle(caption);
}

int frmText::windowStateCode() const {
    if (sub->isMinimized()) return 1;
    if (sub->isMaximized()) return 2;
    return 0;
}

void frmText::setWindowStateCode(int state) {
    if (state == 1) sub->showMinimized();
    else if (state == 2) sub->showMaximized();
    else sub->showNormal();
}

bool frmText::isModified() const {
    const DocWindows& docs = main->docWindows();
    return docs.valid(slot()) && docs[slot()].Changed;
}

void frmText::setModified(bool changed) {
    DocWindows& docs = main->docWindows();
    if (docs.valid(slot())) docs[slot()].Changed = changed;
}

void frmText::reload() {
    if (loaded) return;
    RichTextBox1->setKind(richtext::Kind::Plain);
    RichTextBox1->setText(QString());
    loaded = true;
    main->windowLoaded(this);
}

void frmText::MyShow() {
    sub->show();
    show();
    int& textState = main->textStateRef();
    if (textState != -1) {
        setWindowStateCode(textState);
        textState = -1;
    }
    if (!FirstShowDone) {
        RichTextBox1->setSelAlignment(richtext::AlignLeft);
        FirstShowDone = true;
    }
    for (const char* name : {"mnuIntEmail", "mnuIntFTP", "mnuIntNews", "mnuIntSnews", "mnuSAR"}) {
        QAction* mine = action(QString::fromLatin1(name));
        QAction* theirs = main->mainAction(QString::fromLatin1(name));
        if (mine && theirs) mine->setEnabled(theirs->isEnabled());
    }
    if (QAction* sar = action(QStringLiteral("mnuSAR")))
        if (QAction* mainSar = main->mainAction(QStringLiteral("mnuSAR")))
            sar->setChecked(mainSar->isChecked());
    main->mdiArea()->setActiveSubWindow(sub);
    RichTextBox1->editorWidget()->setFocus();
    setModified(false);
}

void frmText::mnuSaveFile_Click() {
    QString path = caption();
    if (path.startsWith(QLatin1String("Untitled"))) {
        setCaption(QStringLiteral("Untitled") + main->documentTypes().lookup(QString()).defaultExtension);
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
        QCoreApplication::processEvents();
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
    const richtext::FileResult result = RichTextBox1->saveFile(path, kind);
    if (!result.ok) {
        QString description = result.description;
        const QString note = attributes.failureNote();
        if (!note.isEmpty()) description += CRLF + note;
        Dialogs::fileError(this, QStringLiteral("File: "), path, description);
        return;
    }
    setModified(false);
}

void frmText::mnuSaveFileAs_Click() {
    if (caption().startsWith(QLatin1String("Untitled:"))) {
        mnuSaveFile_Click();
        return;
    }
    const DocumentTypes& types = main->documentTypes();
    const DocumentTypes::Lookup type = types.lookup(caption());
    Dialogs::FileRequest request;
    request.filter = types.filter();
    request.filterIndex = type.filterIndex;
    request.defaultExtension = type.defaultExtension;
    request.fileName = caption();
    request.flags = Dialogs::ConfirmOverwrite | Dialogs::HideReadOnly;
    const QString chosen = Dialogs::saveFile(this, request);
    if (chosen.isEmpty()) return;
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
    setCaption(chosen);
    mnuSaveFile_Click();
    QCoreApplication::processEvents();
    if (main->treeSyncOn()) main->syncTreeWithCurrentDirectory();
}

void frmText::mnuClose_Click() { sub->close(); }

bool frmText::queryUnload() {
    if (!isModified()) return true;
    const int answer = Dialogs::message(
        this,
        QStringLiteral("The text in [") + caption() + QStringLiteral("] has changed.") + CRLF +
            QStringLiteral("Do you want to save the changes?"),
        Dialogs::Buttons::YesNoCancel, Dialogs::Icon::Exclamation);
    QCoreApplication::processEvents();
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
    QCoreApplication::processEvents();
    loaded = false;
    DocWindows& docs = main->docWindows();
    if (docs.valid(slot())) docs[slot()].Free = true;
    main->textStateRef() = windowStateCode();
    RichTextBox1->setText(QString());
    main->documentUnloaded(this);
}

bool frmText::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sub && event->type() == QEvent::Close && !unloading) {
        if (!loaded) return false;
        if (main->isShuttingDown()) {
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
        if (answer == Dialogs::Cancel) return;
        if (answer == Dialogs::Yes) mnuSaveFile_Click();
    }
    main->viewInExternalApplication(this, caption());
}

void frmText::mnuExit_Click() { main->close(); }

void frmText::mnuUndoItem_Click() { RichTextBox1->undo(); }
void frmText::mnuCut_Click() { RichTextBox1->cut(); }
void frmText::mnuCopy_Click() { RichTextBox1->copy(); }
void frmText::mnuPaste_Click() { RichTextBox1->paste(); }
void frmText::mnuDelete_Click() { RichTextBox1->del(); }
void frmText::mnuSelAll_Click() { RichTextBox1->selectAll(); }

// ---- auto-complete -------------------------------------------------------------------------

AutoCompletePopup* frmText::autoCompletePopup() {
    if (!autoComplete) autoComplete = new AutoCompletePopup(this);
    return autoComplete;
}

void frmText::ShowAutoComplete() { autoCompletePopup()->show(); }

void frmText::mnuAutoComplete_Click() {
    if (autoCompletePopup()->isOn()) ShowAutoComplete();
}
