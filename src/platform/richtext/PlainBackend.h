#pragma once
// Plain-text documents in QScintilla. The editor holds UTF-8 bytes with the file's own line
// breaks; positions are mapped through Scintilla's line index, never through the whole text.

#include "platform/TextCodec.h"
#include "platform/richtext/Backend.h"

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
    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;

private:
    PlainBackend* backend;
};

class PlainBackend : public Backend {
public:
    explicit PlainBackend(RichTextBox* box);
    ~PlainBackend() override;

    // Files above this size load without a lexer and without style storage: a lexer would
    // have to style everything before the caret on a jump to the end.
    static constexpr qint64 LexerSizeLimit = 16 * 1024 * 1024;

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

    void print(QPrinter* printer) override;
    int find(const QString& text, int start, int end, int options) override;
    void beginUndoGroup() override;
    void endUndoGroup() override;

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
    // Colours the text as the type of `path`, as a load of that file would.
    void colourAs(const QString& path);

private:
    long send(unsigned msg, unsigned long w = 0, long l = 0) const;
    static constexpr long CheckpointLines = 64;
    qint64 units(long from, long to) const; // UTF-16 units of the bytes [from, to)
    qint64 checkpoint(qsizetype k) const;   // units before line k * CheckpointLines
    void forgetCheckpointsAfter(long bytePos);
    // An edit inside one line moves the later checkpoints by its change in length.
    void shiftCheckpointsAfter(long line, qint64 delta);
    bool keepCheckpoints = false;           // the edit under way adjusts them itself
    qint64 lineStartIndex(long line) const; // control position of a line's start
    int toPosition(long bytePos) const;
    long toByte(int position) const;
    QByteArray toDocumentBytes(const QString& text) const; // UTF-8, the file's line breaks
    void applyLineEnding();
    void chooseLexer(const QString& path, bool allowed);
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

    QsciScintilla* editor;
    QsciLexer* lexer = nullptr;
    textcodec::Format format;
    textcodec::Encoding savedEncoding = textcodec::Encoding::Utf8;
    QFont font;
    QColor paper;
    QList<int> tabStops;
    int marginDigits = 0;
    bool loading = false;
    bool changePending = false;
    QList<QPair<long, long>> skipped; // stretches a jump left unstyled
    mutable QList<qint64> checkpoints;
    // Checkpoints from shiftFrom on are behind by shiftDelta: a run of replacements moving
    // forward shifts each checkpoint once, not once per replacement.
    qsizetype shiftFrom = 0;
    qint64 shiftDelta = 0;
    qint64 checkpointValue(qsizetype k) const {
        return checkpoints.at(k) + (shiftDelta != 0 && k >= shiftFrom ? shiftDelta : 0);
    }
    bool grouping = false; // in an undo group: the selection is kept here until its end
    long groupAnchor = 0, groupCaret = 0;
};

} // namespace richtext
