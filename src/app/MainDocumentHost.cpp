#include "app/MainDocumentHost.h"

#include "app/CommandState.h"
#include "app/DocumentController.h"
#include "app/ProgramSession.h"
#include "app/SpellingSwitch.h"
#include "app/WindowArranger.h"
#include "app/frmMyMDI.h"
#include "disktree/DiskTree.h"
#include "project/ProjectList.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

QMdiSubWindow* MainDocumentHost::addDocumentWindow(QWidget* window) {
    QMdiSubWindow* sub = docs.mdi.addSubWindow(window);
    // The Close command closes a document, with Ctrl+W and Ctrl+F4: the window's own menu
    // must not claim the same keys (on some desktops it takes Ctrl+F4, on others Ctrl+W).
    if (QMenu* menu = sub->systemMenu())
        for (QAction* action : menu->actions())
            action->setShortcuts({});
    return sub;
}

void MainDocumentHost::placeNewWindow(QMdiSubWindow* window) {
    WindowArranger::placeNewWindow(&docs.mdi, window);
}

QWidget* MainDocumentHost::messageOwner() {
    return &main;
}

void MainDocumentHost::documentLoaded(frmText*) {
    // The window joins the registry once it has its slot (newDocumentWindow).
}

void MainDocumentHost::documentStateChanged(frmText* doc) {
    if (doc == docs.activeDocument()) main.commandState().refreshCommands();
}

void MainDocumentHost::documentSavedAs(frmText*) {
    if (main.state().treeSync) main.diskTree()->TreeSyncWithCurDir();
}

void MainDocumentHost::addToProject(const QString& path) {
    main.projectList()->AddNewDocOrLink(path);
}

void MainDocumentHost::openDocument(const QString& path) {
    QString opened = path;
    docs.OpenPath(opened);
}

void MainDocumentHost::closeProgram() {
    main.close();
}

void MainDocumentHost::pointerOverText() {
    main.pointerOverText();
}

void MainDocumentHost::noDocumentMessage() {
    main.NoDocumentMessage();
}

outside::DiskWatch* MainDocumentHost::diskWatch() {
    return main.session().diskWatch();
}

recovery::Recorder* MainDocumentHost::recoveryRecorder() {
    return main.session().recorder();
}

void MainDocumentHost::showStatusMessage(const QString& text) {
    main.showStatusMessage(text);
}

spelling::Session* MainDocumentHost::spellingSession() {
    return &main.spelling().session();
}

bool MainDocumentHost::checksSpellingAsTyped() const {
    return main.spelling().isOn();
}

void MainDocumentHost::activateDocument(frmText* doc) {
    docs.activateDocument(doc);
}

frmText* MainDocumentHost::activeDocument() const {
    return docs.activeDocument();
}

frmText* MainDocumentHost::documentInSlot(int slot) const {
    return docs.documentInSlot(slot);
}

int MainDocumentHost::lastSlot() const {
    return docs.registry().lastSlot();
}

const DocumentTypes& MainDocumentHost::documentTypes() const {
    return docs.documentTypes();
}

void MainDocumentHost::documentUnloaded(frmText* doc) {
    docs.documentUnloaded(doc);
}

int MainDocumentHost::takeWindowState() {
    return docs.takeWindowState();
}

bool MainDocumentHost::isShuttingDown() const {
    return docs.isShuttingDown();
}
