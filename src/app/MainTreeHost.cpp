#include "app/MainTreeHost.h"

#include "app/frmMyMDI.h"
#include "editor/Document.h"
#include "editor/frmText.h"
#include "help/Help.h"
#include "help/HelpFiles.h"
#include "project/ProjectList.h"
#include "project/frmYesNoAll.h"

#include <QDir>

QWidget* MainTreeHost::window() {
    return &main;
}

void MainTreeHost::OpenPath(QString& path) {
    main.documents().OpenPath(path);
}

void MainTreeHost::openProject(const QString& path) {
    main.projectList()->openProject(path);
}

void MainTreeHost::AddNewDocOrLink(const QString& path) {
    main.projectList()->AddNewDocOrLink(path);
}

void MainTreeHost::resetYesNoAll() {
    main.projectList()->yesNoAll()->startAsking();
}

int MainTreeHost::fncYesNoAll(const QString& text) {
    return main.projectList()->fncYesNoAll(text);
}

bool MainTreeHost::deletePermanently() {
    return main.state().treeDelMethod;
}

bool MainTreeHost::treeSync() {
    return main.state().treeSync;
}

void MainTreeHost::setPopupPosition(int x, int y) {
    PopupX = x;
    PopupY = y;
}

void MainTreeHost::showDragDropHelp() {
    Help::ShowHelpPopup(&main, PopupX, PopupY, HelpFiles::DragDropPopup);
}

void MainTreeHost::pathMoved(const QString& from, const QString& to) {
    const QString folder = from.endsWith('/') ? from : from + '/';
    for (frmText* doc : main.loadedDocuments()) {
        const QString caption = doc->caption();
        if (caption == from)
            doc->document()->fileMoved(to);
        else if (caption.startsWith(folder))
            doc->document()->fileMoved(QDir(to).filePath(caption.mid(folder.size())));
    }
}
