#pragma once
// Plain-text documents in QScintilla. The editor holds UTF-8 bytes with the file's own line
// breaks; positions are mapped through Scintilla's line index, never through the whole text.

#include "platform/TextCodec.h"
#include "platform/richtext/Backend.h"
#include "platform/richtext/LongLineRows.h"
#include "platform/richtext/PlainColouring.h"
#include "platform/richtext/PlainFileCodec.h"
#include "platform/richtext/PlainPositions.h"
#include "platform/richtext/PlainSearch.h"
#include "platform/richtext/ScintillaLines.h"

#include <Qsci/qsciscintilla.h>

namespace richtext {

class PlainBackend;

// Reports the changes an event made once the event is handled.
class PlainEditor : public QsciScintilla {
    Q_OBJECT
public:
    PlainEditor(PlainBackend* backend, QWidget* parent) : QsciScintilla(parent), backend(backend) {}

protected:
    void keyPressEvent(QKeyEvent* e) override;
    QMimeData* toMimeData(const QByteArray& text, bool rectangular) const override;
    QByteArray fromMimeData(const QMimeData* source, bool& rectangular) const override;
    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    PlainBackend* backend;
    bool rowsToLineEdge(QKeyEvent* e);
};

class PlainBackend : public Backend {
public:
    explicit PlainBackend(RichTextBox* box);
    ~PlainBackend() override;

    // Files above this size keep no style byte for each byte of text: they are coloured only
    // around what is shown (ViewColouring).
    static constexpr qint64 LexerSizeLimit = 16 * 1024 * 1024;
    static constexpr long SplitLineBytes = LongLineRows::SplitLineBytes;
    static constexpr long RowBytes = LongLineRows::RowBytes;

    Kind kind() const override { return Kind::Plain; }
    QWidget* widget() const override;
    QWidget* viewport() const override;

    int length() const override;
    QString text() const override;
    void setText(const QString& text) override;
    void release() override;
    QString textRange(int from, int to) const override;

    int selStart() const override;
    int selEnd() const override;
    void select(int anchor, int caret) override;
    void replaceSelection(const QString& text) override;

    QByteArray textRTF() const override;
    void recoverySnapshot(QByteArray& into) const override;
    void setTextRTF(const QByteArray& rtf) override;
    QByteArray selRTF() const override;
    void setSelRTF(const QByteArray& rtfOrText) override;

    QList<int> tabs() const override { return tabStops; }
    void setTabs(const QList<int>& twips) override;

    void setBackColor(const QColor& color) override;
    QFont documentFont() const override { return font; }
    void setDocumentFont(const QFont& font) override;

    FileResult loadPlain(QFile& file, const QString& path) override;
    bool writePlain(QIODevice& out) override;
    void markSaved() override;
    bool encodingHoldsText() const override;
    void saveNextAsUtf8() override { codec.saveNextAsUtf8(); }
    bool isBinary() const override { return codec.isBinary(); }
    int linesShownAsRows() const override { return rows.linesShownAsRows(); }
    int rowOfLine(int line) const override;
    void goToLine(int line) override;
    LineColumn caretLineColumn() const override;
    int positionAt(const QPoint& viewportPos) const override;
    bool readOnly() const override;
    void setReadOnly(bool on) override;

    int find(const QString& text, int start, int end, int options) override;
    void beginUndoGroup() override;
    void endUndoGroup() override;
    void pauseUndoGroup() override;
    void resumeUndoGroup() override;

    void undo() override;
    void cut() override;
    void copy() override;
    void paste() override;
    void del() override;
    void selectAll() override;
    bool isUndoAvailable() const override;
    bool overwriteMode() const override;
    void setOverwriteMode(bool on) override;
    bool insertObject(const QString&) override { return false; }
    QRect caretRect() const override;
    bool tagCanStartAt(int position) override { return colouring->tagCanStartAt(toByte(position)); }

    textcodec::Format fileFormat() const { return codec.format(); }
    bool mixedLineBreaks() const { return codec.mixedBreaks(); }
    void flushChanges(); // raises changed() for the edits made since the last call
    void styleBeforePaint();
    void styleAround(long bytePos); // before the caret jumps there
    // What the marks laid over the text (PlainMarks) read: positions and the colouring.
    int positionOf(long bytePos) const { return toPosition(bytePos); }
    long byteOf(int position) const { return toByte(position); }
    const PlainColouring& colours() const { return *colouring; }
    // Colours the text as the type of `path`, as a load of that file would.
    void colourAs(const QString& path);
    const LongLineRows& longLines() const { return rows; }
    // Text about to be pasted or dropped: its long lines are split into rows.
    void splitPasted(QByteArray& bytes) { rows.splitPasted(bytes, codec.format().lineEnding); }
    void endPaste() { rows.endPaste(); }

private:
    long send(unsigned msg, unsigned long w = 0, long l = 0) const;
    int toPosition(long bytePos) const;
    long toByte(int position) const;
    QByteArray toDocumentBytes(const QString& text) const; // UTF-8, the file's line breaks
    void applyLineEnding();
    void applyAppearance();
    void updateMargin();
    void freshDocument(bool styled);
    // Runs an edit of the program's own without QScintilla's per-edit notification, whose
    // accessibility hook walks the document from its top on every change; raises changed().
    template <typename Edit> void quietEdit(Edit edit);
    void setSelection(long anchor, long caret); // scrolls to the caret unless grouping
    const char* characters() const; // the whole text in one piece (moves the gap to its end)

    QsciScintilla* editor;
    std::unique_ptr<PlainColouring> colouring; // before the editor goes: it takes its lexer
    bool documentStyled = true;
    PlainFileCodec codec;
    QFont font;
    QColor paper;
    QList<int> tabStops;
    int marginDigits = 0;
    bool rowLabels = false; // the margin shows line numbers as text
    bool loading = false;
    bool changePending = false;
    LongLineRows rows;
    ScintillaLines& lines; // of rows
    PlainPositions positions;
    PlainSearch search;
    bool grouping = false;    // in an undo group: the selection is kept here until its end
    bool groupPaused = false; // the group lets the event loop run: changes are reported
    long groupAnchor = 0, groupCaret = 0;
};

} // namespace richtext
