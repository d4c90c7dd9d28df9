#include "platform/richtext/PositionIndex.h"

#include "platform/TextCodec.h"

namespace richtext {

void PositionIndex::clear() {
    checkpoints.clear();
    shiftFrom = 0;
    shiftDelta = 0;
}

void PositionIndex::forgetAfter(long byte) {
    const long line = source.lineOf(byte);
    checkpoints.resize(qMin<qsizetype>(checkpoints.size(), line / CheckpointLines + 1));
    if (shiftFrom >= checkpoints.size()) shiftDelta = 0;
}

void PositionIndex::shiftAfter(long line, qint64 delta) {
    const qsizetype first = line / CheckpointLines + 1;
    if (delta == 0 || first >= checkpoints.size()) return;
    if (shiftDelta != 0) {
        // Settle the pending shift up to where the new one starts (or everywhere, when the
        // new one starts earlier).
        const qsizetype settleTo = first >= shiftFrom ? first : checkpoints.size();
        for (qsizetype k = shiftFrom; k < settleTo; ++k)
            checkpoints[k] += shiftDelta;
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
           source.breakBytes(first, last) + 2 * qint64(last - first);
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
    // Between the CR and the LF of a break, the CR counts one: half of the break.
    return int(lineStartPosition(line) + source.units(source.lineStart(line), byte));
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
    long line = long(low) * CheckpointLines;
    qint64 lineStart = value(low);
    long byteStart = source.lineStart(line);
    while (line + 1 < lineCount) {
        const long next = source.lineStart(line + 1);
        const qint64 nextStart =
            lineStart + source.units(byteStart, next) - source.breakBytes(line, line + 1) + 2;
        if (nextStart > position) break;
        ++line;
        lineStart = nextStart;
        byteStart = next;
    }
    const long end = source.lineEnd(line);
    const qint64 offset = position - lineStart;
    const char* p = source.bytes(byteStart, end);
    return byteStart + long(textcodec::utf8BytesForUnits(p, end - byteStart, offset));
}

} // namespace richtext
