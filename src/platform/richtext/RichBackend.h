#pragma once
// Rich text documents in a QTextEdit over a QTextDocument; RTF goes through the rtf module.
// A document position counts one per paragraph break; the control counts two.

#include "platform/richtext/Backend.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <functional>

class QLabel;

namespace richtext {

// The editing widget: refuses edits of protected text and reads dropped or pasted RTF.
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
    void placeStrips();
};

class RichBackend : public Backend {
public:
    explicit RichBackend(RichTextBox* box);
    ~RichBackend() override;

    Kind kind() const override { return Kind::Rich; }
    QWidget* widget() const override;
    QWidget* viewport() const override;

    int length() const override;
    QString text() const override;
    void setText(const QString& text) override;
    QString textRange(int from, int to) const override;

    int selStart() const override;
    int selEnd() const override;
    void select(int anchor, int caret) override;
    void replaceSelection(const QString& text) override;

    QByteArray textRTF() const override;
    void setTextRTF(const QByteArray& rtf) override;
    QByteArray selRTF() const override;
    void setSelRTF(const QByteArray& rtfOrText) override;

    Tri charFlag(CharFlag flag) const override;
    void setCharFlag(CharFlag flag, bool on) override;
    std::optional<QString> fontName() const override;
    void setFontName(const QString& name) override;
    std::optional<double> fontSize() const override;
    void setFontSize(double points) override;
    std::optional<int> color() const override;
    void setColor(int color) override;
    std::optional<int> charOffset() const override;
    void setCharOffset(int twips) override;
    std::optional<int> alignment() const override;
    void setAlignment(int alignment) override;
    Tri bullet() const override;
    void setBullet(bool on) override;
    std::optional<int> indent() const override;
    void setIndent(int twips) override;
    std::optional<int> hangingIndent() const override;
    void setHangingIndent(int twips) override;
    std::optional<int> rightIndent() const override;
    void setRightIndent(int twips) override;
    int bulletIndent() const override { return bulletIndentTwips; }
    void setBulletIndent(int twips) override;
    QList<int> tabs() const override;
    void setTabs(const QList<int>& twips) override;

    void setBackColor(const QColor& color) override;
    QFont documentFont() const override;
    void setDocumentFont(const QFont& font) override;

    void loadRtf(const QByteArray& data);
    FileResult loadPlain(QFile& file, const QString& path) override;
    bool writePlain(QIODevice& out) override;
    void markSaved() override;

    void print(QPrinter* printer) override;
    int find(const QString& text, int start, int end, int options) override;
    QString searchText(int from, int to) const override;
    void beginUndoGroup() override;
    void endUndoGroup() override;
    void pauseUndoGroup() override;

    void undo() override;
    void cut() override;
    void copy() override;
    void paste() override;
    void del() override;
    void selectAll() override;
    bool isUndoAvailable() const override;
    bool overwriteMode() const override;
    void setOverwriteMode(bool on) override;
    bool insertObject(const QString& path) override;
    bool selectionEditable() const override;
    QRect caretRect() const override;
    void goToLine(int line) override;
    LineColumn caretLineColumn() const override;
    int positionAt(const QPoint& viewportPos) const override;
    bool insertPicture(const QImage& picture) override;
    QTextDocument* richDocument() const override;
    // The control's position of a document position and back (for RichMarks).
    int positionOf(int docPos) const { return toPosition(docPos); }
    int documentPositionOf(int position) const { return toDocument(position); }

private:
    int toPosition(int docPos) const;
    int toDocument(int position) const;
    QTextCursor cursorFor(int from, int to) const;
    // The character formats of the selection, or the format typing would use.
    QList<QTextCharFormat> selectionFormats() const;
    QList<QTextBlock> selectionBlocks() const;
    void mergeChar(const QTextCharFormat& format);
    template <typename T, typename Get> std::optional<T> uniformChar(Get get) const;
    template <typename T, typename Get> std::optional<T> uniformBlock(Get get) const;
    void emitSelectionIfMoved();
    bool isKeptAnchor(int docPos) const;
    void insertKeepingAnchors(QTextCursor& cursor, const QString& text);
    void refreshStrips();
    // Replaces the document with the RTF, laid out from the top as it is shown.
    void readRtf(const QByteArray& data);
    // Whether [from, to) (document positions) holds a footnote mark or a header's anchor.
    bool hasStripAnchor(int from, int to) const;
    // Leaves the anchors of kept groups out of text (control positions from base); offsets
    // gets the offset in text of each character left. False when there were none.
    bool withoutKeptAnchors(QString& text, int base, QList<int>& offsets) const;

    RichEdit* edit;
    QTextDocument* document;
    int bulletIndentTwips = 0;
    bool loading = false;
    int lastAnchor = -1;
    int lastCaret = -1;
    bool grouping = false; // replacements join one undo step
    bool groupStarted = false;
    bool blockOpen = false;  // the group's edit block, closed while the window repaints
    QTextCursor groupCursor; // the selection while grouping
    bool notesShown = false;
    bool headersInText = false; // headers of later sections, anchored in the text
    bool reading = false;       // a whole document is being read in
    QTimer stripTimer;
};

} // namespace richtext
