#pragma once
// Plain-text documents in QScintilla. The editor holds UTF-8 bytes with the file's own line
// breaks; positions are mapped through Scintilla's line index, never through the whole text.

#include "platform/TextCodec.h"
#include "platform/richtext/Backend.h"
#include "platform/richtext/PositionIndex.h"
#include "platform/richtext/SoftBreaks.h"
#include "platform/richtext/ViewColouring.h"

#include <Qsci/qsciscintilla.h>

class QsciLexer;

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

private:
    PlainBackend* backend;
    bool rowsToLineEdge(QKeyEvent* e);
};

// The lines and bytes of a QScintilla document, read in place.
class ScintillaLines : public LineSource {
public:
    ScintillaLines(QsciScintilla* editor, const SoftBreaks& soft) : editor(editor), soft(soft) {}
    long lineCount() const override;
    long lineStart(long line) const override;
    long lineEnd(long line) const override;
    long lineOf(long byte) const override;
    qint64 units(long from, long to) const override;
    const char* bytes(long from, long to) const override;
    long breakBytes(long first, long last) const override;
    long hardBreaks(long first, long last) const override;
    // Soft breaks in [from, to) that end a row without a break of the text before them.
    long softRowEnds(long from, long to) const;
    // Every break of the document takes this many bytes; 0 when they differ.
    void setBreakWidth(int width) { breakWidth = width; }

private:
    QsciScintilla* editor;
    const SoftBreaks& soft;
    int breakWidth = 1;
};

class PlainBackend : public Backend {
public:
    explicit PlainBackend(RichTextBox* box);
    ~PlainBackend() override;

    // Files above this size keep no style byte for each byte of text: they are coloured only
    // around what is shown (ViewColouring).
    static constexpr qint64 LexerSizeLimit = 16 * 1024 * 1024;
    // A line longer than this is shown as rows of at most RowBytes: each keystroke on a line
    // lays out all of it, a millisecond for every 20 KB.
    static constexpr long SplitLineBytes = 256 * 1024;
    static constexpr long RowBytes = 1024;

    Kind kind() const override { return Kind::Plain; }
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
    void saveNextAsUtf8() override { nextAsUtf8 = true; }
    bool isBinary() const override { return binary; }
    int linesShownAsRows() const override { return splitLineCount; }
    int rowOfLine(int line) const override;
    void goToLine(int line) override;
    int positionAt(const QPoint& viewportPos) const override;
    bool readOnly() const override;
    void setReadOnly(bool on) override;

    void print(QPrinter* printer) override;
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

    textcodec::Format fileFormat() const { return format; }
    void flushChanges(); // raises changed() for the edits made since the last call
    void styleBeforePaint();
    void styleAround(long bytePos); // before the caret jumps there
    bool hasLexer() const { return lexer != nullptr; }
    bool coloursShownOnly() const { return viewColours != nullptr; }
    // Colours the text as the type of `path`, as a load of that file would.
    void colourAs(const QString& path);
    bool hasSoftBreaks() const { return !soft.isEmpty(); }
    bool isSoftBreak(long byte) const { return soft.isSoft(byte); }
    // The bytes [from, to) as the file has them: without the soft breaks.
    QByteArray fileBytes(long from, long to) const;
    // Text about to be pasted or dropped: its lines of over SplitLineBytes get soft breaks,
    // which its insertion marks. endPaste() ends what a paste that inserted nothing left.
    void splitPasted(QByteArray& bytes);
    void endPaste();

private:
    long send(unsigned msg, unsigned long w = 0, long l = 0) const;
    bool keepCheckpoints = false;           // the edit under way adjusts the position index itself
    qint64 units(long from, long to) const; // UTF-16 units of the bytes [from, to)
    int toPosition(long bytePos) const;
    long toByte(int position) const;
    QByteArray toDocumentBytes(const QString& text) const; // UTF-8, the file's line breaks
    void applyLineEnding();
    void chooseLexer(const QString& path, bool styled);
    void applyAppearance();
    void updateMargin();
    void freshDocument(bool styled);
    void styleWindow(long firstLine, long lastLine);
    void dropStaleSkips();
    bool appendUtf8(const char* data, qsizetype size);
    // Runs an edit of the program's own without QScintilla's per-edit notification, whose
    // accessibility hook walks the document from its top on every change; raises changed().
    template <typename Edit> void quietEdit(Edit edit);
    void setSelection(long anchor, long caret); // scrolls to the caret unless grouping
    void splitLongLines();
    void labelRows(); // the margin numbers lines of the file, not rows
    long findInRows(const QByteArray& needle, long from, long to, int options, long* stop) const;

    QsciScintilla* editor;
    QsciLexer* lexer = nullptr;
    std::unique_ptr<ViewColouring> viewColours; // for a document without style bytes
    bool documentStyled = true;
    textcodec::Format format;
    textcodec::Encoding savedEncoding = textcodec::Encoding::Utf8;
    QFont font;
    QColor paper;
    QList<int> tabStops;
    int marginDigits = 0;
    bool rowLabels = false; // the margin shows line numbers as text
    bool loading = false;
    bool binary = false;
    bool nextAsUtf8 = false;
    QByteArray oddTail; // the odd last byte of a UTF-16 file, written back as it was
    bool changePending = false;
    QList<QPair<long, long>> skipped; // stretches a jump left unstyled
    SoftBreaks soft;
    std::vector<long> pendingSoftOffsets; // of the program's own split being inserted
    bool pasteSplit = false;              // a pasted text with soft breaks is on its way
    int splitLineCount = 0;
    ScintillaLines lines;
    PositionIndex positions;
    bool grouping = false;    // in an undo group: the selection is kept here until its end
    bool groupPaused = false; // the group lets the event loop run: changes are reported
    long groupAnchor = 0, groupCaret = 0;
};

} // namespace richtext
