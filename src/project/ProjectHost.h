#pragma once
// What the project list needs from the main window. The main window implements it; tests use
// a fake that records the calls.

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

class ProjectHost {
public:
    virtual ~ProjectHost() = default;

    // The window that owns the list; message boxes and dialogs are shown over it.
    virtual QWidget* window() = 0;

    // Opens a document, activates its window or launches a read-only shortcut; a shortcut
    // that only opens without its ".LNK" suffix shortens path.
    virtual void OpenPath(QString& path) = 0;
    // The document command "New" of the main window.
    virtual void mnuNew_Click() = 0;
    virtual bool AnyDocumentOpen() = 0;
    virtual void ToolbarToggle(bool enable) = 0;
    // "Error: No document has been selected.  ..."
    virtual void NoDocumentMessage() = 0;

    // Slots of the open document windows, in slot order.
    virtual QList<int> openDocumentSlots() = 0;
    // Focuses the document window of slot and runs its "&Add current document".
    virtual void addDocumentToProject(int slot) = 0;
    // Runs "&Add current document" of the active document window; false when the active
    // child is no document window.
    virtual bool addActiveDocumentToProject() = 0;

    // The default extension and 1-based filter index of a file name's document type, and
    // the document-type filter, for the open dialog.
    virtual void lookupDocumentType(const QString& fileName, QString& defaultExtension,
                                    int& filterIndex) = 0;
    virtual QString documentFilter() = 0;

    virtual void setWindowCaption(const QString& caption) = 0;
    // The recent-project entries of every window's File menu (the captions of the visible
    // entries, the most recent first).
    virtual void recentProjectsChanged(const QStringList& captions) = 0;

    // The last right press on the list, in the main window's twips (PopupX, PopupY), and the
    // drag and drop help popup (number 50) shown there.
    virtual void setPopupPosition(int x, int y) = 0;
    virtual void showDragDropHelp() = 0;
    // The list's font size changed; the left pane is laid out again.
    virtual void relayout() {}

    // The disk tree.
    virtual bool treeSyncOn() = 0;
    virtual void TreeSyncWithCurDir() {}
    virtual void mnuTreeSync_Click() {}
    // A folder entry was opened: make the folder current (ChangeToDir with its message), then
    // show it in the disk tree. The default does both with what exists.
    virtual void changeToFolder(const QString& path);
};
