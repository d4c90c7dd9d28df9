#pragma once
// The widget of a rich document: a QTextEdit that refuses edits of protected text, reads
// dropped or pasted RTF, draws the kept text boxes and the list markers Qt cannot number,
// shows the headers and footnotes in strips of their own and lays long documents out only
// as far as they are shown.

#include <QTextCursor>
#include <QTextEdit>
#include <functional>

class QContextMenuEvent;
class QLabel;
class QMenu;

namespace richtext {

class RichEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit RichEdit(QWidget* parent);

    bool isProtected(int from, int to) const; // any protected character in [from, to)
    // Headers and footers of the document, shown read-only in a strip above the text, and
    // its footnotes in one below it.
    void setPageStrips(const QStringList& headers, const QStringList& notes);
    // Whether an edit of the cursor's selection (or, without one, of the character in the
    // direction: -1 before, +1 after, 0 an insertion) touches protected text.
    bool editRefused(const QTextCursor& cursor, int direction) const;
    // The format of text inserted at the cursor: the cursor's, without the protection it takes
    // from protected text beside it. Text typed at an edge of protected text is the user's
    // own, to correct as any other, unless the user asked to protect what is typed there.
    QTextCharFormat insertionFormat(const QTextCursor& cursor) const;
    void protectTyping(bool on); // asked for (or not) at the caret, with no selection
    // Drawn over the text after it is painted (the marks of RichMarks), given what is painted.
    std::function<void(const QRect&)> paintOver;
    // Adds to the popup menu before it shows.
    std::function<void(QMenu*, const QContextMenuEvent&)> beforeMenu;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    QLabel* strip = nullptr;
    QLabel* notesStrip = nullptr;
    bool typing = false;       // a key or an input method is being handled
    bool typingEdited = false; // the key or input being handled changed the text
    int protectAt = -1;        // where the user asked to protect what is typed
    void placeStrips();
    // Lets Qt type a key in the format insertionFormat gives, or types it so; false when the
    // key was typed here.
    bool typeFree(QKeyEvent* e);
    // Runs Qt's handling of a key or an input; protected typing that was asked for goes on.
    template <typename Handle> void typeAsked(Handle handle);
};

} // namespace richtext
