#pragma once
// What a document window needs from the window that holds it. The main window implements it;
// the document window knows nothing else about it.

class QMdiSubWindow;
class QString;
class QWidget;
class DocumentTypes;
class frmText;
namespace outside {
class DiskWatch;
}
namespace recovery {
class Recorder;
}
namespace spelling {
class Session;
}

class DocumentHost {
public:
    virtual ~DocumentHost() = default;

    // Puts a new document window into the host's window area.
    virtual QMdiSubWindow* addDocumentWindow(QWidget* window) = 0;
    // Gives a window that is about to be shown its place inside the area.
    virtual void placeNewWindow(QMdiSubWindow* window) = 0;
    virtual void activateDocument(frmText* doc) = 0;
    virtual frmText* activeDocument() const = 0;
    // The window of an open document in a slot; nullptr for a free slot or one never used.
    virtual frmText* documentInSlot(int slot) const = 0;
    virtual int lastSlot() const = 0;
    // The owner of messages about all documents.
    virtual QWidget* messageOwner() = 0;
    virtual const DocumentTypes& documentTypes() const = 0;

    virtual void documentLoaded(frmText* doc) = 0;
    // The window has closed: its slot is free, its window state is kept for the next window.
    virtual void documentUnloaded(frmText* doc) = 0;
    // The selection, its format, the kind or the insert mode changed.
    virtual void documentStateChanged(frmText* doc) = 0;
    // The window state a newly shown window takes, once; -1 for none.
    virtual int takeWindowState() = 0;
    // True while the program closes every document after it asked about each.
    virtual bool isShuttingDown() const = 0;

    virtual void documentSavedAs(frmText* doc) = 0;
    virtual void addToProject(const QString& path) = 0;
    // Opens a path as a document, or activates the window that has it (files dropped on a
    // plain document).
    virtual void openDocument(const QString& path) = 0;
    virtual void closeProgram() = 0;
    virtual void pointerOverText() = 0;
    virtual void noDocumentMessage() = 0;

    // Shared by every document window: the watch on their files and the recovery copies
    // (null where the host keeps none), and a line in the status bar.
    virtual outside::DiskWatch* diskWatch() { return nullptr; }
    virtual recovery::Recorder* recoveryRecorder() { return nullptr; }
    virtual void showStatusMessage(const QString&) {}
    // Spelling shared by every document window (null where the host keeps none), and whether
    // it is checked as the user types.
    virtual spelling::Session* spellingSession() { return nullptr; }
    virtual bool checksSpellingAsTyped() const { return false; }
};
