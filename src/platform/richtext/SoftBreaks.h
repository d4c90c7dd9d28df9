#pragma once
// A line of megabytes is shown as rows: the editor holds an LF byte at each place the line is
// split that the file does not have (a soft break). This keeps where those bytes are while the
// text is edited, undone and redone, so that they never reach the file, the clipboard or a
// search.
//
// The editor's undo puts text back, not marks. Every edit is mirrored here as a step, so an
// undo that puts a soft break back marks it again, and a redo of the program's own split
// splits again.

#include <QByteArray>
#include <vector>

namespace richtext {

class SoftBreaks {
public:
    enum class Origin { User, Undo, Redo };

    // Where a line of `size` bytes is split into rows of at most `row` bytes: the offsets in
    // the line at which new rows start, ascending. A row ends after a '>', a space or a
    // punctuation mark when one is in its last quarter, never inside a UTF-8 sequence.
    static std::vector<long> splitPoints(const char* line, long size, long row);

    bool isEmpty() const { return marks.empty(); }
    long count() const { return long(marks.size()); }
    long at(long index) const {
        return marks[size_t(index)] + (index >= shiftFrom ? shiftDelta : 0);
    }
    // Index of the first soft break at or after the byte.
    long lowerBound(long byte) const;
    bool isSoft(long byte) const;
    long countIn(long from, long to) const; // soft breaks in [from, to)

    // Takes the soft breaks of a document just loaded (ascending byte offsets) and forgets
    // the steps recorded before.
    void reset(std::vector<long> positions = {});

    // Before the editor inserts `length` bytes at `pos` or deletes [pos, pos + length). The
    // program's own insertion of a line split into rows passes the offsets of its soft
    // breaks in the inserted text.
    void beforeInsert(long pos, long length, Origin origin,
                      const std::vector<long>* softOffsets = nullptr);
    void beforeDelete(long pos, long length, Origin origin);

    // Appends the bytes [from, to) of the document without its soft breaks; bytes(a, b)
    // gives the document's bytes [a, b) in one piece.
    template <typename Bytes>
    void appendWithout(long from, long to, Bytes bytes, QByteArray& out) const {
        long at = from;
        for (long i = lowerBound(from); i < count() && this->at(i) < to; ++i) {
            const long m = this->at(i);
            if (m > at) out.append(bytes(at, m), m - at);
            at = m + 1;
        }
        if (to > at) out.append(bytes(at, to), to - at);
    }
    // Calls piece(a, b) for each stretch of [from, to) between soft breaks, in order.
    template <typename Piece> void forEachPiece(long from, long to, Piece piece) const {
        long at = from;
        for (long i = lowerBound(from); i < count() && this->at(i) < to; ++i) {
            const long m = this->at(i);
            if (m > at) piece(at, m);
            at = m + 1;
        }
        if (to > at) piece(at, to);
    }
    // The document byte of the `offset`-th byte after `from` that is not a soft break.
    long byteAfter(long from, long offset) const;

    qsizetype recordedSteps() const { return qsizetype(done.size() + undone.size()); }

private:
    struct Step {
        long pos;
        long length;
        int firstMark; // into stepMarks: offsets from pos of the soft breaks it held
        int markCount;
        bool insert;
    };
    void insertMarks(long pos, long length, const Step* with);
    Step removeMarks(long pos, long length, bool insert);
    Step stepFor(long pos, long length, bool insert, const std::vector<long>& offsets);
    // An undo or redo inserting: the step it replays moves from one history to the other.
    void replayInsert(std::vector<Step>& from, std::vector<Step>& to, long pos, long length,
                      bool stepInserted);
    // The step an undo or redo replays: the top of `from`, when it is that edit.
    bool takeMatching(std::vector<Step>& from, long pos, long length, bool insert, Step& step);

    // Moves the soft breaks from index `from` on by delta. A run of edits moving forward (a
    // Replace All) moves each soft break once: the move is kept pending from an index on.
    void shiftFrom_(long from, long delta);
    void settle(); // makes the pending move

    std::vector<long> marks; // ascending byte offsets of the soft breaks
    long shiftFrom = 0;      // marks from this index on are behind by shiftDelta
    long shiftDelta = 0;
    std::vector<Step> done;   // the editor's undo history, mirrored
    std::vector<Step> undone; // its redo history
    std::vector<long> stepMarks;
};

} // namespace richtext
