#pragma once
// A line of megabytes is shown as rows, each ended by a soft break: an LF that the file does
// not have. This puts the soft breaks into the editor's text (when a file loads, when a text
// is set as a whole, when one is pasted), follows them through every edit (SoftBreaks), and
// gives the text as the file has it.

#include "platform/TextCodec.h"
#include "platform/richtext/ScintillaLines.h"
#include "platform/richtext/SoftBreaks.h"

#include <QByteArray>
#include <vector>

class QsciScintilla;

namespace richtext {

class LongLineRows {
public:
    // A line longer than this is shown as rows of at most RowBytes: each keystroke on a line
    // lays out all of it, a millisecond for every 20 KB.
    static constexpr long SplitLineBytes = 256 * 1024;
    static constexpr long RowBytes = 1024;

    explicit LongLineRows(QsciScintilla* editor) : editor(editor), lines(editor, soft) {}

    const SoftBreaks& breaks() const { return soft; }
    // The editor's lines as the position index counts them: rows ended softly count none.
    ScintillaLines& fileLines() { return lines; }
    const ScintillaLines& fileLines() const { return lines; }
    bool isEmpty() const { return soft.isEmpty(); }
    bool isSoft(long byte) const { return soft.isSoft(byte); }
    int linesShownAsRows() const { return splitLineCount; }

    void reset();          // a new document: no rows
    void forgetLineCount() // the whole text is about to be replaced
    {
        splitLineCount = 0;
    }
    // Before the editor inserts or deletes: the soft breaks follow the edit.
    void beforeInsert(long pos, long length, SoftBreaks::Origin origin);
    void beforeDelete(long pos, long length, SoftBreaks::Origin origin);

    // Splits every line of over SplitLineBytes into rows. While a file loads (no notices,
    // nothing recorded) the breaks go in place; otherwise each line is replaced by its rows.
    void splitLongLines(bool loading);
    // Text about to be pasted or dropped into a document of the given line breaks: its lines
    // of over SplitLineBytes get soft breaks, which its insertion marks. endPaste() ends what
    // a paste that inserted nothing left.
    void splitPasted(QByteArray& bytes, textcodec::LineEnding ending);
    void endPaste();

    // The bytes [from, to) as the file has them: without the soft breaks.
    QByteArray fileBytes(long from, long to) const;
    // The margin numbers the lines of the file on their first rows, for the rows shown.
    void labelShownRows();
    // The editor's row where a line of the file starts.
    int rowOfLine(int line) const;

private:
    long send(unsigned msg, unsigned long w = 0, long l = 0) const;

    QsciScintilla* editor;
    SoftBreaks soft;
    ScintillaLines lines;
    std::vector<long> pendingSoftOffsets; // of the program's own split being inserted
    bool pasteSplit = false;              // a pasted text with soft breaks is on its way
    int splitLineCount = 0;
};

} // namespace richtext
