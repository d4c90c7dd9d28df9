#pragma once
// Maps byte offsets of a UTF-8 document onto the control's positions (UTF-16 units, every
// line break counting two, whatever its bytes: CR LF, LF or CR, mixed in one file).
//
// Every CheckpointLines lines the position of that line's start is kept; a position is found
// from the nearest checkpoint by counting the bytes in between. Checkpoints are counted as
// far as they are needed, forgotten after an edit, and moved lazily by edits inside a line.

#include <QList>
#include <QtGlobal>

namespace richtext {

// What the index reads of a document.
class LineSource {
public:
    virtual ~LineSource() = default;
    virtual long lineCount() const = 0;          // at least 1
    virtual long lineStart(long line) const = 0; // byte offset
    virtual long lineEnd(long line) const = 0;   // where its break begins (or the end)
    virtual long lineOf(long byte) const = 0;
    virtual qint64 units(long from, long to) const = 0; // UTF-16 units of [from, to)
    // The bytes of the breaks ending lines [first, last), one or two each.
    virtual long breakBytes(long first, long last) const;
    // How many of the lines [first, last) end in a break of the text; a break shown only to
    // split a very long line into rows counts no position.
    virtual long hardBreaks(long first, long last) const { return last - first; }
    // The bytes [from, to) in one piece.
    virtual const char* bytes(long from, long to) const = 0;
};

class PositionIndex {
public:
    static constexpr long CheckpointLines = 16;

    explicit PositionIndex(const LineSource& source) : source(source) {}

    int toPosition(long byte) const;
    // The byte of a position; positions inside a break or past the text of the last line
    // give the end of that line's text.
    long toByte(int position) const;
    qint64 lineStartPosition(long line) const;

    void clear();
    // Before an edit at the byte: the checkpoints after its line are counted again.
    void forgetAfter(long byte);
    // After an edit inside one line that changed its length by delta units (editAt came
    // before it): the later checkpoints move. A run of such edits moving forward moves each
    // checkpoint once.
    void shiftAfter(long line, qint64 delta);

    // Before any edit at the byte, even one that keeps the checkpoints: positions remembered
    // after it are dropped.
    void editAt(long byte);

    qsizetype countedCheckpoints() const { return checkpoints.size(); }

private:
    qint64 checkpoint(qsizetype k) const; // position of line k * CheckpointLines
    qint64 value(qsizetype k) const {
        return checkpoints.at(k) + (shiftDelta != 0 && k >= shiftFrom ? shiftDelta : 0);
    }
    // Position units of whole lines [first, last): their text and two per break.
    qint64 lineUnits(long first, long last) const;

    // The last places looked up, exact: a run of lookups moving forward (a Replace All, or
    // edits along a line of megabytes) counts from the nearest one instead of from a
    // checkpoint or from the start of the line.
    struct Known {
        long byte = -1; // -1: nothing known
        long line = 0;
        qint64 position = 0;
    };
    // The known place nearest before the byte (or position) at or after line `from`.
    const Known* knownBefore(long byte, qint64 position, long from) const;
    void remember(const Known* used, long byte, long line, qint64 position) const;
    mutable Known known[2];
    mutable int lastRemembered = 0;

    const LineSource& source;
    mutable QList<qint64> checkpoints;
    // Checkpoints from shiftFrom on are behind by shiftDelta.
    qsizetype shiftFrom = 0;
    qint64 shiftDelta = 0;
    int backwardRun = 0; // shifts in a row, each starting before the last
};

} // namespace richtext
