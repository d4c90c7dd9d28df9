#include "platform/richtext/PlainSearch.h"

#include "platform/RichTextBox.h"
#include "platform/TextCodec.h"
#include "platform/richtext/ByteSearch.h"
#include "platform/richtext/LongLineRows.h"

#include <QString>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <cstring>

namespace richtext {

namespace {

bool isAscii(const QByteArray& bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

} // namespace

// The text as the file has it, searched in windows copied without their soft breaks: small
// at first, so that a near match (a run of Replace All) copies little, then growing.
long PlainSearch::findInRows(const QByteArray& needle, long from, long to, int options,
                             long* stop) const {
    const long size = send(QsciScintillaBase::SCI_GETLENGTH);
    const bool matchCase = options & MatchCase;
    const bool wholeWord = options & WholeWord;
    const bool bytewise = matchCase || isAscii(needle);
    const QString wanted = bytewise ? QString() : QString::fromUtf8(needle);
    const long n = needle.size();
    // A case-folded match may take more bytes than the needle.
    const long reach = bytewise ? n : 4 * n;
    auto isWord = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    long window = 1024;
    for (long start = from; start < to;) {
        const long end = std::min(to, start + window);
        window = std::min(window * 2, 1L << 20);
        long before = start - 1; // one byte of text before, for the whole-word check
        while (before >= 0 && rows.breaks().isSoft(before))
            --before;
        if (before < 0) before = start;
        long after = end; // and enough after the window for a match starting in it
        for (long need = reach + 1; need > 0 && after < size; ++after)
            if (!rows.breaks().isSoft(after)) --need;
        if (!bytewise)
            while (after < size &&
                   (static_cast<unsigned char>(send(QsciScintillaBase::SCI_GETCHARAT, after)) &
                    0xC0) == 0x80)
                ++after;
        const QByteArray hay = rows.fileBytes(before, after);
        const auto offsetOf = [&](long byte) {
            return byte - before - rows.breaks().countIn(before, byte);
        };
        const qsizetype lead = offsetOf(start);
        const qsizetype limit =
            std::min<qsizetype>(to <= after ? offsetOf(to) : hay.size(), offsetOf(end) + reach);
        qsizetype at = -1, length = n;
        if (bytewise) {
            at = findBytes(hay.constData(), hay.size(), lead, limit,
                           {needle.constData(), needle.size(), matchCase, wholeWord});
        } else {
            const QString h = QString::fromUtf8(hay);
            const qsizetype leadUnits = textcodec::utf16Length(hay.constData(), lead);
            const qsizetype limitUnits = textcodec::utf16Length(hay.constData(), limit);
            for (qsizetype i = h.indexOf(wanted, leadUnits, Qt::CaseInsensitive);
                 i >= 0 && i + wanted.size() <= limitUnits;
                 i = h.indexOf(wanted, i + 1, Qt::CaseInsensitive)) {
                const qsizetype e = i + wanted.size();
                if (wholeWord &&
                    ((i > 0 && isWord(h.at(i - 1))) || (e < h.size() && isWord(h.at(e)))))
                    continue;
                at = qsizetype(textcodec::utf8BytesForUnits(hay.constData(), hay.size(), i));
                length = qsizetype(textcodec::utf8BytesForUnits(hay.constData() + at,
                                                                hay.size() - at, wanted.size()));
                break;
            }
        }
        if (at >= 0) {
            *stop = rows.breaks().byteAfter(before, long(at + length - 1)) + 1;
            return rows.breaks().byteAfter(before, long(at));
        }
        start = end;
    }
    return -1;
}

long PlainSearch::send(unsigned msg, unsigned long w, long l) const {
    return editor->SendScintilla(msg, w, l);
}

long PlainSearch::find(const QByteArray& needle, long from, long to, int options,
                       long* stop) const {
    if (!rows.isEmpty()) return findInRows(needle, from, to, options, stop);
    if ((options & MatchCase) || isAscii(needle))
        return findInPlace(needle, from, to, options, stop);
    return findByEditor(needle, from, to, options, stop);
}

// The document's own bytes, scanned in place: several times faster than the editor's
// search, which folds case character by character. The editor's text lies in two pieces
// around its gap; each is searched where it lies, and the few bytes where they meet are
// searched in a copy, for asking the editor for both at once would move the gap: a copy of
// all the text between the two.
long PlainSearch::findInPlace(const QByteArray& needle, long from, long to, int options,
                              long* stop) const {
    const long size = send(QsciScintillaBase::SCI_GETLENGTH);
    const long n = needle.size();
    const ByteNeedle wanted{needle.constData(), n, bool(options & MatchCase),
                            bool(options & WholeWord)};
    // Matches starting in [begin, end) of the bytes [lo, hi), which hold a byte on either
    // side of each such match as far as the text goes.
    const auto within = [&](const char* bytes, long lo, long hi, long begin, long end) -> long {
        const long last = qMin(to, end + n - 1); // where such a match may end
        if (end <= begin || last - begin < n) return -1;
        const qsizetype at = findBytes(bytes, hi - lo, begin - lo, last - lo, wanted);
        return at < 0 ? -1 : lo + long(at);
    };
    const auto piece = [this](long lo, long hi) {
        return reinterpret_cast<const char*>(
            send(QsciScintillaBase::SCI_GETRANGEPOINTER, lo, hi - lo));
    };
    const long lo = qMax(0L, from - 1);
    const long hi = qMin(size, to + 1);
    const long gap = send(QsciScintillaBase::SCI_GETGAPPOSITION);
    long found = -1;
    if (gap <= lo || gap >= hi) {
        found = within(piece(lo, hi), lo, hi, from, to);
    } else {
        // Before the gap: matches with the byte after them there too.
        found = within(piece(lo, gap), lo, gap, from, gap - n);
        if (found < 0) {
            const long seamLo = qMax(lo, gap - n - 1);
            const long seamHi = qMin(hi, gap + n + 1);
            QByteArray seam = QByteArray(piece(seamLo, gap), gap - seamLo);
            seam.append(piece(gap, seamHi), seamHi - gap);
            found = within(seam.constData(), seamLo, seamHi, qMax(from, gap - n), gap + 1);
        }
        if (found < 0) found = within(piece(gap, hi), gap, hi, qMax(from, gap + 1), to);
    }
    if (found < 0) return -1;
    *stop = found + n;
    return found;
}

long PlainSearch::findByEditor(const QByteArray& needle, long from, long to, int options,
                               long* stop) const {
    int flags = 0;
    if (options & WholeWord) flags |= QsciScintillaBase::SCFIND_WHOLEWORD;
    send(QsciScintillaBase::SCI_SETTARGETRANGE, from, to);
    send(QsciScintillaBase::SCI_SETSEARCHFLAGS, flags);
    const long pos = editor->SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET,
                                           uintptr_t(needle.size()), needle.constData());
    *stop = send(QsciScintillaBase::SCI_GETTARGETEND);
    return pos;
}

} // namespace richtext
