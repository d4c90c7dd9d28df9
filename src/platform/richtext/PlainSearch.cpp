#include "platform/richtext/PlainSearch.h"

#include "platform/RichTextBox.h"
#include "platform/TextCodec.h"
#include "platform/richtext/LongLineRows.h"

#include <QString>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

namespace richtext {

namespace {

bool isWordByte(unsigned char c) {
    return std::isalnum(c) || c == '_' || c >= 0x80;
}

// The first match of needle in hay[from, to) as a byte offset, or -1. The needle is ASCII
// when case is ignored; whole words have no word character on either side.
qsizetype scanBytes(const char* hay, qsizetype size, qsizetype from, qsizetype to,
                    const QByteArray& needle, bool matchCase, bool wholeWord) {
    const qsizetype n = needle.size();
    const auto* h = reinterpret_cast<const unsigned char*>(hay);
    const auto* w = reinterpret_cast<const unsigned char*>(needle.constData());
    auto fits = [&](qsizetype at) {
        if (!wholeWord) return true;
        return (at == 0 || !isWordByte(h[at - 1])) && (at + n >= size || !isWordByte(h[at + n]));
    };
    if (matchCase) {
        const std::string_view all(hay, size_t(to));
        const std::string_view what(needle.constData(), size_t(n));
        for (size_t at = all.find(what, size_t(from)); at != std::string_view::npos;
             at = all.find(what, at + 1))
            if (fits(qsizetype(at))) return qsizetype(at);
        return -1;
    }
    // Either case of the first byte, each looked for window by window and remembered: a case
    // that does not occur must not cost a look through the rest of the document each time.
    // Windows start small and grow, so a near match (a run of Replace All) looks at little.
    constexpr qsizetype FirstWindow = 1024, MaxWindow = 64 * 1024;
    qsizetype window[2] = {FirstWindow, FirstWindow};
    const int cases[2] = {std::tolower(w[0]), std::toupper(w[0])};
    const int caseCount = cases[0] == cases[1] ? 1 : 2;
    qsizetype found[2] = {-1, -1}; // where the case was last found
    qsizetype clearTo[2] = {0, 0}; // without a find: none of the case before this
    const qsizetype last = to - n; // the last place a match can start
    for (qsizetype at = from; at <= last;) {
        qsizetype best = PTRDIFF_MAX;
        qsizetype horizon = PTRDIFF_MAX;
        for (int c = 0; c < caseCount; ++c) {
            if (found[c] < at && clearTo[c] <= at) {
                const qsizetype limit = std::min(last + 1, at + window[c]);
                window[c] = std::min(MaxWindow, window[c] * 2);
                const void* p = std::memchr(h + at, cases[c], size_t(limit - at));
                found[c] = p ? static_cast<const unsigned char*>(p) - h : -1;
                clearTo[c] = p ? found[c] : limit;
            }
            if (found[c] >= at)
                best = std::min(best, found[c]);
            else
                horizon = std::min(horizon, clearTo[c]);
        }
        if (best >= horizon) {
            at = horizon;
            continue;
        }
        at = best;
        qsizetype k = 1;
        while (k < n && std::tolower(h[at + k]) == std::tolower(w[k]))
            ++k;
        if (k == n && fits(at)) return at;
        ++at;
    }
    return -1;
}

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
            at = scanBytes(hay.constData(), hay.size(), lead, limit, needle, matchCase, wholeWord);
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
// search, which folds case character by character.
long PlainSearch::findInPlace(const QByteArray& needle, long from, long to, int options,
                              long* stop) const {
    const long size = send(QsciScintillaBase::SCI_GETLENGTH);
    const long extent = qMin(size, to + 1); // one byte more for the whole-word check
    const long first = qMax(0L, from - 1);
    const auto* data = reinterpret_cast<const char*>(
        send(QsciScintillaBase::SCI_GETRANGEPOINTER, first, extent - first));
    const qsizetype at = scanBytes(data, extent - first, from - first, to - first, needle,
                                   options & MatchCase, options & WholeWord);
    if (at < 0) return -1;
    *stop = first + long(at) + long(needle.size());
    return first + long(at);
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
