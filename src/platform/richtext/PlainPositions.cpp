#include "platform/richtext/PlainPositions.h"

#include <Qsci/qsciscintilla.h>
#include <cstring>

namespace richtext {

using textcodec::LineEnding;

namespace {

constexpr long MaxInLineEdit = 64 * 1024;

bool holdsBreak(const char* bytes, long length) {
    return std::memchr(bytes, '\n', size_t(length)) || std::memchr(bytes, '\r', size_t(length));
}

// True when every line break in the text is of the given kind.
bool hasOnlyBreaksOf(LineEnding ending, const char* text, qsizetype size) {
    const char* end = text + size;
    for (const char* p = text; p < end; ++p) {
        if (*p != '\r' && *p != '\n') continue;
        const bool crlf = *p == '\r' && p + 1 < end && p[1] == '\n';
        const LineEnding kind = crlf         ? LineEnding::CRLF
                                : *p == '\r' ? LineEnding::CR
                                             : LineEnding::LF;
        if (kind != ending) return false;
        if (crlf) ++p;
    }
    return true;
}

} // namespace

int PlainPositions::toPosition(long byte) const {
    settle();
    return index.toPosition(byte);
}

long PlainPositions::toByte(int position) const {
    settle();
    return index.toByte(position);
}

int PlainPositions::length() const {
    settle();
    if (known < 0)
        known = index.toPosition(editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    return int(known);
}

void PlainPositions::reset(qint64 length) {
    index.clear();
    known = length;
    pending.pos = -1;
}

// Text put between the CR and the LF of a break, or taken from between a CR and an LF, makes
// two breaks of one or one of two.
bool PlainPositions::betweenCrAndLf(long before, long after) const {
    return before >= 0 && editor->SendScintilla(QsciScintillaBase::SCI_GETCHARAT, before) == '\r' &&
           editor->SendScintilla(QsciScintillaBase::SCI_GETCHARAT, after) == '\n';
}

void PlainPositions::beforeInsertion(long pos, long length) {
    settle();
    if (length <= 0) return;
    pending = {pos, length, lines.lineOf(pos), betweenCrAndLf(pos - 1, pos)};
}

void PlainPositions::beforeDeletion(long pos, long length) {
    settle();
    if (length <= 0) return;
    index.editAt(pos);
    const char* bytes = length <= MaxInLineEdit ? lines.bytes(pos, pos + length) : nullptr;
    if (!bytes || holdsBreak(bytes, length) || betweenCrAndLf(pos - 1, pos + length)) {
        index.forgetAfter(pos);
        known = -1;
        return;
    }
    const qint64 units = textcodec::utf16Length(bytes, length);
    index.shiftAfter(lines.lineOf(pos), -units);
    if (known >= 0) known -= units;
}

void PlainPositions::settle() const {
    if (pending.pos < 0) return;
    const Insertion in = pending;
    pending.pos = -1;
    index.editAt(in.pos);
    // Asked for now, the inserted bytes end where the editor's gap begins: they lie whole.
    const char* bytes = lines.bytes(in.pos, in.pos + in.length);
    const bool breaks = holdsBreak(bytes, in.length);
    if (breaks && !hasOnlyBreaksOf(format.lineEnding, bytes, in.length)) lines.setBreakWidth(0);
    if (breaks || in.splitsBreak || in.length > MaxInLineEdit) {
        index.forgetAfter(in.pos);
        known = -1;
        return;
    }
    const qint64 units = textcodec::utf16Length(bytes, in.length);
    index.shiftAfter(in.line, units);
    if (known >= 0) known += units;
}

} // namespace richtext
