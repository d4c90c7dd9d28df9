#pragma once
// What the disk tree needs from the main window. The main window implements it and forwards
// its "&Tree view" menu items to the DiskTree slots of the same names.

#include <QString>

class QWidget;

class TreeHost {
public:
    virtual ~TreeHost() = default;

    // The window that owns the tree's messages and shows the busy pointer.
    virtual QWidget* window() = 0;
    // The open-path operation: opens a document or activates its window.
    virtual void OpenPath(QString& path) = 0;
    // Asks about a changed project (fncconfirm "Project"); when allowed, makes `path` the
    // project path and loads it.
    virtual void openProject(const QString& path) = 0;
    // Adds a path to the project list; folders come with a trailing "/".
    virtual void AddNewDocOrLink(const QString& path) = 0;
    // The yes/no/cancel question with "&Apply this choice to all selected": 6, 7 or 2.
    // resetYesNoAll shows the check box cleared for a new run of questions.
    virtual void resetYesNoAll() = 0;
    virtual int fncYesNoAll(const QString& text) = 0;
    // "TreeDelMethod": deletions never go to the trash.
    virtual bool deletePermanently() = 0;
    // "TreeSync": loading a drive also follows the current directory.
    virtual bool treeSync() = 0;
    // The last right press on the tree, in the main window's twips (PopupX, PopupY).
    virtual void setPopupPosition(int x, int y) = 0;
    // The drag and drop help popup (number 50) at PopupX, PopupY.
    virtual void showDragDropHelp() = 0;
    // A file or folder was renamed or moved on disk: open documents of that path, or under
    // that folder, take the new one, so saving them never recreates the old file.
    virtual void pathMoved(const QString& from, const QString& to) = 0;
};
