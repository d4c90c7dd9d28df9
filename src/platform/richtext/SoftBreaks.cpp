#include "platform/richtext/SoftBreaks.h"

#include <algorithm>

namespace richtext {

namespace {

bool continuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// How good a place is to end a row after this byte: a tag's end, then a space, then other
// punctuation.
int rank(char c) {
    switch (c) {
    case '>':
        return 3;
    case ' ':
    case '\t':
        return 2;
    case ';':
    case ',':
    case '}':
    case ')':
        return 1;
    default:
        return 0;
    }
}

} // namespace

std::vector<long> SoftBreaks::splitPoints(const char* line, long size, long row) {
    std::vector<long> points;
    // With at least 8 bytes a row, the quarter searched below is never empty.
    if (row < 8) row = 8;
    long start = 0;
    while (size - start > row) {
        long end = start + row;
        // The best place in the row's last quarter, the latest of the best kind.
        long best = -1;
        int bestRank = 0;
        // For a row of 100 starting at 0, p runs from 100 down to 76. Only a strictly better rank
        // replaces the best, so among equals the latest wins.
        for (long p = end; p > end - row / 4; --p) {
            const int r = rank(line[p - 1]);
            if (r > bestRank) {
                bestRank = r;
                best = p;
                if (r == 3) break;
            }
        }
        if (best > 0) end = best;
        // Stopping at start + 1 keeps every row at least one byte long, so the outer loop ends
        // even on a run of continuation bytes.
        while (end > start + 1 && continuationByte(line[end])) // not inside a character
            --end;
        points.push_back(end);
        start = end;
    }
    return points;
}

long SoftBreaks::lowerBound(long byte) const {
    long low = 0, high = count();
    while (low < high) {
        const long mid = (low + high) / 2;
        if (at(mid) < byte)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

bool SoftBreaks::isSoft(long byte) const {
    const long i = lowerBound(byte);
    return i < count() && at(i) == byte;
}

void SoftBreaks::settle() {
    if (shiftDelta != 0)
        for (size_t i = size_t(shiftFrom); i < marks.size(); ++i)
            marks[i] += shiftDelta;
    shiftFrom = long(marks.size());
    shiftDelta = 0;
}

void SoftBreaks::shiftFrom_(long from, long delta) {
    if (delta == 0 || from >= count()) return;
    // One pending shift can only cover a tail of the vector. An earlier start settles it; a later
    // one settles just the marks in between: with +3 pending from index 2, a shift of +5 from
    // index 4 adds 3 to marks 2 and 3 and leaves +8 pending from 4.
    if (shiftDelta != 0 && from < shiftFrom) settle();
    if (shiftDelta != 0)
        for (long i = shiftFrom; i < from; ++i)
            marks[size_t(i)] += shiftDelta;
    shiftFrom = from;
    shiftDelta += delta;
}

long SoftBreaks::countIn(long from, long to) const {
    if (to <= from) return 0;
    return lowerBound(to) - lowerBound(from);
}

long SoftBreaks::byteAfter(long from, long offset) const {
    long byte = from + offset;
    // Each soft break passed pushes the target on, which may bring in another: from 10, offset 5,
    // breaks at 12 and 16 give 15, then 16, then 17.
    for (long i = lowerBound(from); i < count() && at(i) <= byte; ++i)
        ++byte;
    return byte;
}

void SoftBreaks::reset(std::vector<long> positions) {
    marks = std::move(positions);
    shiftFrom = long(marks.size());
    shiftDelta = 0;
    // The memory of a long history goes too.
    done = {};
    undone = {};
    stepMarks = {};
}

SoftBreaks::Step SoftBreaks::stepFor(long pos, long length, bool insert,
                                     const std::vector<long>& offsets) {
    // A step refers to its offsets by index, so it stays valid when stepMarks grows.
    Step step{pos, length, int(stepMarks.size()), int(offsets.size()), insert};
    stepMarks.insert(stepMarks.end(), offsets.begin(), offsets.end());
    return step;
}

void SoftBreaks::insertMarks(long pos, long length, const Step* with) {
    // A mark exactly at pos moves too. Inserting 30 bytes at 20 with offset 12 turns marks 10, 50
    // into 10, 32, 80.
    const long index = lowerBound(pos);
    shiftFrom_(index, length);
    if (!with || with->markCount == 0) return;
    settle(); // soft breaks come and go seldom; the vector then holds plain offsets
    const auto first = marks.begin() + index;
    std::vector<long> added;
    added.reserve(size_t(with->markCount));
    for (int k = 0; k < with->markCount; ++k)
        added.push_back(pos + stepMarks[size_t(with->firstMark + k)]);
    marks.insert(first, added.begin(), added.end());
    shiftFrom = long(marks.size());
}

SoftBreaks::Step SoftBreaks::removeMarks(long pos, long length, bool insert) {
    const long first = lowerBound(pos);
    const long last = lowerBound(pos + length);
    std::vector<long> offsets;
    if (last > first) {
        settle();
        // Offsets are taken relative to pos before the erase, so the step can put the marks back
        // later.
        for (long i = first; i < last; ++i)
            offsets.push_back(marks[size_t(i)] - pos);
        marks.erase(marks.begin() + first, marks.begin() + last);
        shiftFrom = long(marks.size());
    }
    shiftFrom_(first, -length);
    return stepFor(pos, length, insert, offsets);
}

bool SoftBreaks::takeMatching(std::vector<Step>& from, long pos, long length, bool insert,
                              Step& step) {
    if (from.empty()) return false;
    const Step& top = from.back();
    if (top.pos != pos || top.length != length || top.insert != insert) {
        // Not the edit the history says comes next: what is recorded no longer holds.
        from.clear();
        return false;
    }
    step = top;
    from.pop_back();
    return true;
}

void SoftBreaks::beforeInsert(long pos, long length, Origin origin,
                              const std::vector<long>* softOffsets) {
    if (length <= 0) return;
    switch (origin) {
    case Origin::User: {
        // A new edit ends the chance to redo.
        undone.clear();
        const Step step =
            stepFor(pos, length, true, softOffsets ? *softOffsets : std::vector<long>{});
        insertMarks(pos, length, &step);
        done.push_back(step);
        break;
    }
    case Origin::Undo: // a deletion taken back: its soft breaks return
        replayInsert(done, undone, pos, length, false);
        break;
    case Origin::Redo: // an insertion made again: one of the program's splits splits again
        replayInsert(undone, done, pos, length, true);
        break;
    }
}

void SoftBreaks::replayInsert(std::vector<Step>& from, std::vector<Step>& to, long pos, long length,
                              bool stepInserted) {
    Step step{};
    // Without a matching step, the text goes in with no soft breaks and only later marks move.
    if (!takeMatching(from, pos, length, stepInserted, step))
        step = stepFor(pos, length, stepInserted, {});
    insertMarks(pos, length, &step);
    to.push_back(step);
}

void SoftBreaks::beforeDelete(long pos, long length, Origin origin) {
    if (length <= 0) return;
    switch (origin) {
    case Origin::User:
        undone.clear();
        done.push_back(removeMarks(pos, length, false));
        break;
    case Origin::Undo: { // an insertion taken back
        Step step{};
        const bool known = takeMatching(done, pos, length, true, step);
        const Step removed = removeMarks(pos, length, true);
        // The recorded step is kept when it matches; otherwise the marks just removed serve a
        // later redo.
        undone.push_back(known ? step : removed);
        break;
    }
    case Origin::Redo: { // a deletion made again
        Step step{};
        // Called only to take the step off the redo stack; the deletion is recorded afresh from
        // the current marks.
        takeMatching(undone, pos, length, false, step);
        done.push_back(removeMarks(pos, length, false));
        break;
    }
    }
}

} // namespace richtext
