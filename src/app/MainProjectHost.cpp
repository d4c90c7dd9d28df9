/*
 * Passes the requests of the project list on to the main window and to what it owns: documents,
 * document types, disk tree and left pane. Results come straight from those objects, so nothing
 * here can go stale. The one thing kept is the popup position: setPopupPosition() stores it and
 * showDragDropHelp() reads it later, using 0, 0 if none was set.
 */
#include "app/MainProjectHost.h"

#include "app/MainLayout.h"
#include "app/MenuTables.h"
#include "app/frmMyMDI.h"
#include "disktree/DiskTree.h"
#include "editor/frmText.h"
#include "help/Help.h"
#include "help/HelpFiles.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

QWidget* MainProjectHost::window() {
    return &main;
}

void MainProjectHost::OpenPath(QString& path) {
    main.OpenPath(path);
}

void MainProjectHost::mnuNew_Click() {
    main.mnuNew_Click();
}

bool MainProjectHost::AnyDocumentOpen() {
    return main.AnyDocumentOpen();
}

void MainProjectHost::ToolbarToggle(bool enable) {
    main.ToolbarToggle(enable);
}

void MainProjectHost::NoDocumentMessage() {
    main.NoDocumentMessage();
}

// Slots count from 1 and last() is itself included: with 1 and 3 in use and last() at 3, the
// answer is 1, 3.
QList<int> MainProjectHost::openDocumentSlots() {
    QList<int> slotNumbers;
    const DocWindows& docs = main.docWindows();
    for (int slot = 1; slot <= docs.last(); ++slot)
        if (docs.inUse(slot)) slotNumbers << slot;
    return slotNumbers;
}

void MainProjectHost::addDocumentToProject(int slot) {
    frmText* doc = main.documentInSlot(slot);
    // An empty slot, or a document that is not loaded, is passed over without a message.
    if (!doc || !doc->isLoaded()) return;
    // The window is activated first, so the add command runs on the active document, as it does in
    // addActiveDocumentToProject().
    main.mdiArea()->setActiveSubWindow(doc->subWindow());
    doc->mnuAddFile_Click();
}

// True means the add command was run, not that it succeeded.
bool MainProjectHost::addActiveDocumentToProject() {
    frmText* doc = main.activeDocument();
    if (!doc) return false;
    doc->mnuAddFile_Click();
    return true;
}

void MainProjectHost::lookupDocumentType(const QString& fileName, QString& defaultExtension,
                                         int& filterIndex) {
    const DocumentTypes::Lookup type = main.documentTypes().openLookup(fileName);
    defaultExtension = type.defaultExtension;
    filterIndex = type.filterIndex;
}

QString MainProjectHost::documentFilter() {
    return main.documentTypes().openFilter();
}

void MainProjectHost::setWindowCaption(const QString& caption) {
    main.setWindowTitle(caption);
}

void MainProjectHost::recentProjectsChanged(const QStringList& captions) {
    main.showRecentProjects(captions);
}

void MainProjectHost::setPopupPosition(int x, int y) {
    PopupX = x;
    PopupY = y;
}

void MainProjectHost::showDragDropHelp() {
    Help::ShowHelpPopup(&main, PopupX, PopupY, HelpFiles::DragDropPopup);
}

void MainProjectHost::relayout() {
    main.Picture1()->relayout();
}

bool MainProjectHost::treeSyncOn() {
    return main.state().treeSync;
}

void MainProjectHost::TreeSyncWithCurDir() {
    main.diskTree()->TreeSyncWithCurDir();
}

void MainProjectHost::mnuTreeSync_Click() {
    main.diskTree()->mnuTreeSync_Click();
}
