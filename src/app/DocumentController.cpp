#include "app/DocumentController.h"

#include "app/AutoCompleteSwitch.h"
#include "app/CommandState.h"
#include "app/MainDocumentHost.h"
#include "app/ProgramSession.h"
#include "app/StatusBar.h"
#include "app/WindowArranger.h"
#include "app/frmMyMDI.h"
#include "collections/TextCollections.h"
#include "disktree/DiskTree.h"
#include "editor/AutoCompletePopup.h"
#include "editor/Document.h"
#include "editor/Recovery.h"
#include "editor/frmText.h"
#include "launch/DocumentLaunch.h"
#include "options/TabStops.h"
#include "platform/Dialogs.h"
#include "platform/TextCodec.h"
#include "project/ProjectList.h"

#include <QApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

DocumentController::DocumentController(frmMyMDI& main, QMdiArea& area)
    : QObject(&main), main(main), mdi(area),
      windowHost(std::make_unique<MainDocumentHost>(main, *this)) {}

DocumentHost& DocumentController::host() const {
    return *windowHost;
}

DocumentController::~DocumentController() = default;

void DocumentController::BuildDocumentTypes() {
    types.build(main.state().extensions);
}

frmText* DocumentController::activeDocument() const {
    QMdiSubWindow* sub = mdi.activeSubWindow();
    if (!sub) return nullptr;
    auto* doc = qobject_cast<frmText*>(sub->widget());
    return doc && doc->isLoaded() ? doc : nullptr;
}

QList<frmText*> DocumentController::loadedDocuments() const {
    QList<frmText*> list;
    for (Document* d : docs.documents())
        if (d->view()) list << d->view();
    return list;
}

frmText* DocumentController::documentInSlot(int slot) const {
    Document* d = docs.inSlot(slot);
    return d ? d->view() : nullptr;
}

void DocumentController::sideWindowLoaded(QWidget* window) {
    for (int i = sideWindows.size() - 1; i >= 0; --i)
        if (sideWindows[i].second == window || !sideWindows[i].second) sideWindows.removeAt(i);
    sideWindows.append({docs.nextStamp(), window});
}

QList<QWidget*> DocumentController::windowsInLoadOrder() const {
    QList<QPair<quint64, QWidget*>> all;
    for (Document* d : docs.documents())
        if (d->view()) all.append({d->loadStamp(), d->view()});
    for (const auto& [stamp, window] : sideWindows)
        if (window) all.append({stamp, window.data()});
    std::sort(all.begin(), all.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<QWidget*> windows;
    for (const auto& entry : all)
        windows << entry.second;
    return windows;
}

// ---- the window area ---------------------------------------------------------------------

void DocumentController::activateDocument(frmText* doc) {
    mdi.setActiveSubWindow(doc->subWindow());
}

int DocumentController::takeWindowState() {
    const int state = textState;
    textState = -1;
    return state;
}

void DocumentController::documentUnloaded(frmText* window) {
    textState = window->windowStateCode();
    // The document opened before the closed one (or after it) takes its place, as in every
    // program with many documents; the window area alone would pick any window, a side
    // window too, and leave the keys without a document.
    if (mdi.activeSubWindow() == window->subWindow() && !shuttingDown) {
        const quint64 closed = window->document()->loadStamp();
        Document* next = nullptr;
        for (Document* d : docs.documents())
            if (d->view() && (!next || d->loadStamp() < closed)) next = d;
        if (next) {
            QPointer<frmText> view = next->view();
            QTimer::singleShot(0, this, [this, view] {
                if (!view || !view->isLoaded()) return;
                if (view->subWindow()->isMinimized()) view->subWindow()->showNormal();
                mdi.setActiveSubWindow(view->subWindow());
                view->RichTextBox1->editorWidget()->setFocus();
            });
        }
    }
    if (!AnyDocumentOpen()) {
        main.commandState().ToolbarToggle(false);
        main.StatusBar1()->setFontText(QString());
    }
    main.commandState().activeChildChanged();
}

// ---- documents -----------------------------------------------------------------------------

frmText* DocumentController::newDocumentWindow(int slot) {
    auto* window = new frmText(*windowHost);
    window->setSlot(slot);
    docs.add(window->document());
    return window;
}

void DocumentController::NewDocument(richtext::Kind kind) {
    const int slot = docs.FindFreeSlot();
    frmText* window = newDocumentWindow(slot);
    window->RichTextBox1->setKind(kind);
    window->setCaption(QStringLiteral("Untitled:") + QString::number(slot));
    window->MyShow();
    window->RichTextBox1->setDocumentFont(main.state().fontName, main.state().fontSize);
    InitDocProperties(slot);
    window->setModified(true);
}

void DocumentController::mnuNew_Click() {
    NewDocument();
    main.commandState().ToolbarToggle(true);
}

void DocumentController::mnuNewRtf_Click() {
    NewDocument(richtext::Kind::Rich);
    main.commandState().ToolbarToggle(true);
}

Document* DocumentController::OpenPath(QString& path) {
    main.projectList()->FindPathInList(path);

    if (Document* open = docs.find(path)) {
        frmText* view = open->view();
        if (view->subWindow()->isMinimized()) view->subWindow()->showNormal();
        mdi.setActiveSubWindow(view->subWindow());
        view->RichTextBox1->editorWidget()->setFocus();
        return open;
    }

    if (path.right(3).compare(QLatin1String("LNK"), Qt::CaseInsensitive) == 0) {
        DocumentLaunch::openReadOnlyShortcut(&main, path);
        return nullptr;
    }

    const richtext::Kind kind =
        DocumentTypes::isRichTextPath(path) ? richtext::Kind::Rich : richtext::Kind::Plain;
    const int slot = docs.FindFreeSlot();
    frmText* window = newDocumentWindow(slot);
    window->RichTextBox1->setKind(kind);
    window->setCaption(path);
    if (kind == richtext::Kind::Plain)
        window->RichTextBox1->setDocumentFont(main.state().fontName, main.state().fontSize);
    InitDocProperties(slot);
    main.commandState().ToolbarToggle(true);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const richtext::FileResult result = window->document()->load(path, kind);
    QApplication::restoreOverrideCursor();
    bool changed = false;
    if (!result.ok) {
        if (result.errorCode == richtext::FileResult::NotFound) {
            // Saving the empty window creates the file.
            changed = true;
        } else {
            // A file that exists but cannot be read is reported, never shown as an empty
            // document whose save would write over it.
            Dialogs::fileError(&main, QStringLiteral("Error: "), path, result.description);
            window->unload();
            return nullptr;
        }
    }
    // A .rtf file that holds no RTF opened as plain text: it takes the document font, and the
    // formatting commands follow its kind.
    if (result.keptPlain)
        window->RichTextBox1->setDocumentFont(main.state().fontName, main.state().fontSize);
    window->MyShow();
    window->setModified(changed);
    window->fileLoaded();
    if (result.keptPlain) main.commandState().refreshCommands();
    return window->document();
}

void DocumentController::mnuOpenFile_Click() {
    const DocumentTypes::Lookup type = types.openLookup(QString());
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Select a document to open");
    request.filter = types.openFilter();
    request.filterIndex = type.filterIndex;
    request.defaultExtension = type.defaultExtension;
    request.flags = Dialogs::CreatePrompt | Dialogs::HideReadOnly;
    QString name = Dialogs::openFile(&main, request);
    if (name.isEmpty()) return;
    OpenPath(name);
    if (main.state().treeSync) main.diskTree()->TreeSyncWithCurDir();
}

void DocumentController::mnuSaveAll_Click() {
    const QList<QWidget*> shown = windowsInLoadOrder();
    QList<QPointer<QWidget>> windows(shown.begin(), shown.end());
    TextCollections& collections = main.textCollections();
    for (int i = windows.size() - 1; i >= 0; --i) {
        // An unchanged document is left as it is on disk.
        auto* doc = qobject_cast<frmText*>(windows.at(i).data());
        if (doc && doc->isLoaded() && doc->isModified()) doc->mnuSaveFile_Click();
        // The notes are saved at their place among the windows.
        if (windows.at(i) && windows.at(i) == collections.notesWindow())
            collections.saveNotesIfOpen();
    }
    main.projectList()->mnuSaveProject_click();
}

void DocumentController::mnuCloseAll_Click() {
    const QList<frmText*> shown = loadedDocuments();
    QList<QPointer<frmText>> windows(shown.begin(), shown.end());
    for (int i = windows.size() - 1; i >= 0; --i)
        if (frmText* doc = windows.at(i); doc && doc->isLoaded()) doc->subWindow()->close();
}

void DocumentController::InitDocProperties(int slot) {
    frmText* doc = documentInSlot(slot);
    if (!doc) return;
    const AppState& s = main.state();
    const bool changed = doc->isModified();
    doc->RichTextBox1->setBackColor(s.backColor);
    doc->RichTextBox1->setSelTabCount(int(s.TabStops.size()));
    for (int t = 0; t < s.TabStops.size(); ++t)
        doc->RichTextBox1->setSelTabs(t, s.TabStops.at(t));
    doc->setModified(changed);
    const AutoCompleteSwitch& autoComplete = main.autoComplete();
    doc->autoCompletePopup()->setOn(autoComplete.isOn());
    if (autoComplete.isOn()) doc->autoCompletePopup()->fill(autoComplete.list().entries());
}

void DocumentController::CreateTabStops() {
    main.state().TabStops = TabStops::CreateTabStops(main.state().tabsText);
}

void DocumentController::RefreshAllDocProperties() {
    for (int slot = 1; slot <= docs.lastSlot(); ++slot)
        if (docs.inSlot(slot)) InitDocProperties(slot);
}

bool DocumentController::restoreRecovered(const recovery::Entry& entry) {
    const bool rich = entry.kind == QLatin1String("rich");
    Document* document = nullptr;
    if (!entry.caption.startsWith(QLatin1String("Untitled")) && QFileInfo::exists(entry.caption)) {
        // The file gives the document its encoding and line endings; the text is the copy's.
        QString path = entry.caption;
        document = OpenPath(path);
    } else {
        NewDocument();
        if (frmText* doc = activeDocument()) {
            document = doc->document();
            doc->setCaption(entry.caption);
        }
    }
    if (!document) return false;
    richtext::RichTextBox& box = document->text();
    if (rich) {
        box.setKind(richtext::Kind::Rich);
        box.setTextRTF(entry.content);
    } else {
        box.setText(textcodec::convertLineBreaks(QString::fromUtf8(entry.content),
                                                 textcodec::LineEnding::CRLF));
        // Coloured as the file it belongs to, also when the file is gone since.
        if (!document->isUntitled()) box.colourAs(document->caption());
    }
    document->view()->setModified(true);
    return true;
}

bool DocumentController::queryUnloadAll() {
    const QList<frmText*> documents = loadedDocuments();
    for (int i = documents.size() - 1; i >= 0; --i)
        if (!documents.at(i)->queryUnload()) return false;
    return true;
}

void DocumentController::closeAllAsked() {
    const QList<frmText*> shown = loadedDocuments();
    QList<QPointer<frmText>> documents(shown.begin(), shown.end());
    shuttingDown = true;
    for (int i = documents.size() - 1; i >= 0; --i)
        if (documents.at(i)) documents.at(i)->subWindow()->close();
    shuttingDown = false;
}

void DocumentController::hideAll() {
    const QList<QWidget*> windows = windowsInLoadOrder();
    for (int i = windows.size() - 1; i >= 0; --i)
        windows.at(i)->hide();
    sideWindows.clear();
}
