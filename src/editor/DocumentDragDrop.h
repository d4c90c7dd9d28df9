#pragma once
// Drag and drop in a document's text area. A press with Shift, Ctrl or Alt held (any button
// but the right one) drags the selection, or the whole text when nothing is selected, out as
// plain text, RTF and the document's file, for copying only; plain presses select as usual
// and never move text. Drops replace the selection: RTF before plain text; in rich documents
// pictures and files are embedded at the caret, while plain documents open dropped files as
// documents of their own.

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QMimeData;
class QWidget;

namespace richtext {
class RichTextBox;
}

class DocumentDragDrop : public QObject {
    Q_OBJECT
public:
    // What the document window lends.
    struct Window {
        std::function<QString()> caption;                 // the path, or "Untitled:" + slot
        std::function<void()> save;                       // Save; names an untitled document
        std::function<void(const QString&)> openDocument; // opens a path as a document
        bool* dragOutActive = nullptr;                    // the window's DragOutActive
    };

    DocumentDragDrop(QWidget* window, richtext::RichTextBox* box, Window host);

    // What a drag out offers; each format is made when a receiver asks for it.
    QMimeData* dragMimeData();
    // Drags out (OLEDrag) and returns the effect; DragOutActive is set while it runs.
    Qt::DropAction startDrag();
    // A drop on the text area; returns the effect done.
    Qt::DropAction drop(const QMimeData* data, Qt::DropActions offered);
    // Whether a drop of this data would be taken.
    bool accepts(const QMimeData* data, Qt::DropActions offered) const;

    // Runs a drag and returns the effect; a QDrag unless a test replaces it.
    std::function<Qt::DropAction(QMimeData*)> runDrag;

    // The message of a drop that failed.
    static QString dropFailure(const QString& description);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void attach(); // to the control's current editor, which a change of kind replaces
    void collapseSelectionAt(const QPoint& viewportPos);
    Qt::DropAction dropFiles(const QStringList& paths);
    bool dropPicture(const QMimeData* data);
    void fail(const QString& description);
    bool isRich() const;

    QWidget* window;
    QPointer<richtext::RichTextBox> box;
    // The box as the event filter compares it: while the box is destroyed it is no longer a
    // RichTextBox, so it must not be reached through box.
    const QObject* watchedBox = nullptr;
    Window host;
    QPointer<QWidget> editor;
    QPointer<QWidget> viewport;
};
