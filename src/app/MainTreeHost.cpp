#include "app/MainTreeHost.h"

#include "app/frmMyMDI.h"
#include "editor/frmText.h"
#include "platform/Dialogs.h"

#include <QDir>

QWidget* MainTreeHost::window() {
    return &main;
}

void MainTreeHost::OpenPath(QString& path) {
    main.OpenPath(path);
}

void MainTreeHost::openProject(const QString& path) {
    main.openProjectFile(path);
}

void MainTreeHost::AddNewDocOrLink(const QString& path) {
    main.AddNewDocOrLink(path);
}

void MainTreeHost::resetYesNoAll() {
    main.resetYesNoAll();
}

int MainTreeHost::fncYesNoAll(const QString& text) {
    return main.fncYesNoAll(text);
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
    Dialogs::message(
        &main,
        QStringLiteral("Drag files and folders from the tree to copy them: drop them on a folder "
                       "of the tree, on the project list or into another program.\r\n"
                       "Hold Ctrl to copy, Shift to move.  Files dropped on a folder of the tree "
                       "are copied or moved there; the tree scrolls while you drag near its "
                       "edges."),
        Dialogs::Buttons::Ok, Dialogs::Icon::Information);
}

void MainTreeHost::pathMoved(const QString& from, const QString& to) {
    const QString folder = from.endsWith('/') ? from : from + '/';
    for (frmText* doc : main.loadedDocuments()) {
        const QString caption = doc->caption();
        if (caption == from)
            doc->setCaption(to);
        else if (caption.startsWith(folder))
            doc->setCaption(QDir(to).filePath(caption.mid(folder.size())));
    }
}
