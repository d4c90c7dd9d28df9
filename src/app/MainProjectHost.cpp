#include "app/MainProjectHost.h"

#include "app/CommandState.h"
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
    main.documents().OpenPath(path);
}

void MainProjectHost::mnuNew_Click() {
    main.documents().mnuNew_Click();
}

bool MainProjectHost::AnyDocumentOpen() {
    return main.documents().AnyDocumentOpen();
}

void MainProjectHost::ToolbarToggle(bool enable) {
    main.commandState().ToolbarToggle(enable);
}

void MainProjectHost::NoDocumentMessage() {
    main.NoDocumentMessage();
}

QList<int> MainProjectHost::openDocumentSlots() {
    QList<int> slotNumbers;
    const DocumentRegistry& docs = main.documents().registry();
    for (int slot = 1; slot <= docs.lastSlot(); ++slot)
        if (docs.inSlot(slot)) slotNumbers << slot;
    return slotNumbers;
}

void MainProjectHost::addDocumentToProject(int slot) {
    frmText* doc = main.documents().documentInSlot(slot);
    if (!doc || !doc->isLoaded()) return;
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
    const DocumentTypes::Lookup type = main.documents().documentTypes().openLookup(fileName);
    defaultExtension = type.defaultExtension;
    filterIndex = type.filterIndex;
}

QString MainProjectHost::documentFilter() {
    return main.documents().documentTypes().openFilter();
}

void MainProjectHost::setWindowCaption(const QString& caption) {
    main.setWindowTitle(caption);
}

void MainProjectHost::recentProjectsChanged(const QStringList& captions) {
    main.commandState().showRecentProjects(captions);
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
