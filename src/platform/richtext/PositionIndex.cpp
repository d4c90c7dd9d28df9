#include "platform/richtext/PositionIndex.h"

#include "platform/TextCodec.h"

#include <climits>
#include <cstdint>

namespace richtext {

void PositionIndex::clear() {
    for (Known& k : known)
        k.byte = -1;
    checkpoints = {}; // a big file's go with it
    backwardRun = 0;
    shiftFrom = 0;
    shiftDelta = 0;
}

void PositionIndex::editAt(long byte) {
    // Text up to the edit keeps its bytes and positions.
    for (Known& k : known)
        if (k.byte > byte) k.byte = -1;
}

const PositionIndex::Known* PositionIndex::knownBefore(long byte, qint64 position,
                                                       long from) const {
    const Known* best = nullptr;
    for (const Known& k : known)
        if (k.byte >= 0 && k.line >= from && k.byte <= byte && k.position <= position &&
            (!best || k.byte > best->byte))
            best = &k;
    return best;
}

void PositionIndex::remember(const Known* used, long byte, long line, qint64 position) const {
    // The place counted from moves on; otherwise the older of the two makes way.
    const int slot = used ? int(used - known) : 1 - lastRemembered;
    known[slot] = {byte, line, position};
    lastRemembered = slot;
}

void PositionIndex::forgetAfter(long byte) {
    editAt(byte);
    const long line = source.lineOf(byte);
    checkpoints.resize(qMin<qsizetype>(checkpoints.size(), line / CheckpointLines + 1));
    if (shiftFrom >= checkpoints.size()) shiftDelta = 0;
}

void PositionIndex::shiftAfter(long line, qint64 delta) {
    for (Known& k : known)
        if (k.line > line) k.byte = -1;
    const qsizetype first = line / CheckpointLines + 1;
    if (delta == 0 || first >= checkpoints.size()) return;
    // A run of edits moving backward (an undo of Replace All) would move every checkpoint
    // after each: from its second edit on, the later checkpoints are counted again instead.
    if (shiftDelta == 0 || first > shiftFrom)
        backwardRun = 0;
    else if (first < shiftFrom)
        ++backwardRun;
    if (backwardRun > 1) {
        checkpoints.resize(first);
        shiftDelta = 0;
        return;
    }
    if (shiftDelta != 0) {
        // Settle the pending shift up to where the new one starts (or everywhere, when the
        // new one starts earlier).
        const qsizetype settleTo = first >= shiftFrom ? first : checkpoints.size();
        qint64* values = checkpoints.data();
        for (qsizetype k = shiftFrom; k < settleTo; ++k)
            values[k] += shiftDelta;
        if (first < shiftFrom) shiftDelta = 0;
    }
    shiftFrom = first;
    shiftDelta += delta;
}

long LineSource::breakBytes(long first, long last) const {
    long bytes = 0;
    for (long line = first; line < last; ++line)
        bytes += lineStart(line + 1) - lineEnd(line);
    return bytes;
}

qint64 PositionIndex::lineUnits(long first, long last) const {
    if (last <= first) return 0;
    // The breaks' bytes count two each.
    return source.units(source.lineStart(first), source.lineStart(last)) -
           source.breakBytes(first, last) + 2 * qint64(source.hardBreaks(first, last));
}

qint64 PositionIndex::checkpoint(qsizetype k) const {
    if (checkpoints.isEmpty()) checkpoints.append(0);
    while (checkpoints.size() <= k) {
        const qsizetype j = checkpoints.size();
        const qint64 v =
            value(j - 1) + lineUnits(long(j - 1) * CheckpointLines, long(j) * CheckpointLines);
        checkpoints.append(shiftDelta != 0 && j >= shiftFrom ? v - shiftDelta : v);
    }
    return value(k);
}

qint64 PositionIndex::lineStartPosition(long line) const {
    const long base = line - line % CheckpointLines;
    return checkpoint(line / CheckpointLines) + lineUnits(base, line);
}

int PositionIndex::toPosition(long byte) const {
    const long line = source.lineOf(byte);
    const long lineStart = source.lineStart(line);
    const Known* from = knownBefore(byte, PTRDIFF_MAX, line - line % CheckpointLines);
    qint64 position;
    if (from)
        position = from->position + source.units(from->byte, byte) -
                   source.breakBytes(from->line, line) +
                   2 * qint64(source.hardBreaks(from->line, line));
    else
        // Between the CR and the LF of a break, the CR counts one: half of the break.
        position = lineStartPosition(line) + source.units(lineStart, byte);
    if (byte <= source.lineEnd(line)) remember(from, byte, line, position);
    return int(position);
}

long PositionIndex::toByte(int position) const {
    if (position <= 0) return 0;
    const long lineCount = source.lineCount();
    // The last checkpoint at or before the position, then line by line. Checkpoints are
    // counted as far as needed, and searched by halves among those already counted.
    const qsizetype lastK = (lineCount - 1) / CheckpointLines;
    checkpoint(0);
    while (checkpoints.size() - 1 < lastK && value(checkpoints.size() - 1) <= qint64(position))
        checkpoint(checkpoints.size());
    qsizetype low = 0, high = qMin<qsizetype>(lastK, checkpoints.size() - 1);
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (value(mid) <= qint64(position))
            low = mid;
        else
            high = mid - 1;
    }
    // From there (or from a place known since) line by line; `at` is the position of the
    // byte `byteAt` on `line`, its start or a known place inside it.
    long line = long(low) * CheckpointLines;
    qint64 at = value(low);
    long byteAt = source.lineStart(line);
    const Known* from = knownBefore(LONG_MAX, position, line);
    if (from) {
        line = from->line;
        at = from->position;
        byteAt = from->byte;
    }
    while (line + 1 < lineCount) {
        const long next = source.lineStart(line + 1);
        const qint64 nextStart = at + source.units(byteAt, next) -
                                 source.breakBytes(line, line + 1) +
                                 2 * source.hardBreaks(line, line + 1);
        if (nextStart > position) break;
        ++line;
        at = nextStart;
        byteAt = next;
    }
    const long end = source.lineEnd(line);
    const char* p = source.bytes(byteAt, end);
    const long byte = byteAt + long(textcodec::utf8BytesForUnits(p, end - byteAt, position - at));
    remember(from, byte, line, at + source.units(byteAt, byte));
    return byte;
}

} // namespace richtext
