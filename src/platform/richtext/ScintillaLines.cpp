#include "platform/richtext/ScintillaLines.h"

#include "platform/TextCodec.h"
#include "platform/richtext/SoftBreaks.h"

#include <Qsci/qsciscintilla.h>

namespace richtext {

long ScintillaLines::lineCount() const {
    return editor->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
}
long ScintillaLines::lineStart(long line) const {
    return editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
}
long ScintillaLines::lineEnd(long line) const {
    return editor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
}
long ScintillaLines::lineOf(long byte) const {
    return editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, byte);
}
qint64 ScintillaLines::units(long from, long to) const {
    if (to <= from) return 0;
    // Asking for a range across the gap would move the gap.
    const long gap = editor->SendScintilla(QsciScintillaBase::SCI_GETGAPPOSITION);
    if (from < gap && gap < to) return units(from, gap) + units(gap, to);
    return textcodec::utf16Length(bytes(from, to), to - from);
}
long ScintillaLines::breakBytes(long first, long last) const {
    return breakWidth > 0 ? (last - first) * breakWidth : LineSource::breakBytes(first, last);
}
long ScintillaLines::hardBreaks(long first, long last) const {
    if (last <= first) return 0;
    if (soft.isEmpty()) return last - first;
    return (last - first) - softRowEnds(lineStart(first), lineStart(last));
}

long ScintillaLines::softRowEnds(long from, long to) const {
    // Every break one byte in a document with soft breaks: LF alone, no CR anywhere.
    if (breakWidth == 1) return soft.countIn(from, to);
    // A soft break right after a CR of the text ends its row with that CR's break.
    long n = 0;
    for (long i = soft.lowerBound(from); i < soft.count() && soft.at(i) < to; ++i) {
        const long at = soft.at(i);
        if (at == 0 || editor->SendScintilla(QsciScintillaBase::SCI_GETCHARAT, at - 1) != '\r') ++n;
    }
    return n;
}

const char* ScintillaLines::bytes(long from, long to) const {
    return reinterpret_cast<const char*>(
        editor->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, from, to - from));
}

} // namespace richtext
