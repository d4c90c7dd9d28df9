#include "platform/TextCodec.h"

#include <QHash>
#include <algorithm>
#include <cstdint>
#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SCRIVLET_X86 1
#endif

namespace textcodec {

namespace {

// A file's whole text goes through these two on every open: 32 or 16 bytes at a time.
#ifdef SCRIVLET_X86
const bool hasAvx2 = __builtin_cpu_supports("avx2");

__attribute__((target("avx2"))) qsizetype asciiPrefixAvx2(const unsigned char* p, qsizetype n) {
    qsizetype i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        if (_mm256_movemask_epi8(v)) break;
    }
    return i;
}

__attribute__((target("avx2,popcnt"))) qsizetype countAvx2(const unsigned char* p, qsizetype n,
                                                           unsigned char c, qsizetype* done) {
    const __m256i wanted = _mm256_set1_epi8(char(c));
    qsizetype count = 0, i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        count += __builtin_popcount(unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, wanted))));
    }
    *done = i;
    return count;
}
#endif

// How many bytes at the start are ASCII, give or take the last few of a block.
qsizetype asciiPrefix(const unsigned char* p, qsizetype n) {
    qsizetype i = 0;
#ifdef SCRIVLET_X86
    if (hasAvx2) {
        i = asciiPrefixAvx2(p, n);
    } else {
        for (; i + 16 <= n; i += 16)
            if (_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)))) break;
    }
#endif
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        if (word & 0x8080808080808080ull) break;
    }
    return i;
}

qsizetype countByte(const char* data, qsizetype n, char c) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    qsizetype count = 0, i = 0;
#ifdef SCRIVLET_X86
    if (hasAvx2) {
        count = countAvx2(p, n, static_cast<unsigned char>(c), &i);
    } else {
        const __m128i wanted = _mm_set1_epi8(c);
        for (; i + 16 <= n; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            count += __builtin_popcount(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, wanted))));
        }
    }
#endif
    return count + std::count(data + i, data + n, c);
}

// Windows-1252 differs from Latin-1 only in 0x80..0x9F. The five unassigned bytes map to the
// C1 controls of the same value so that every byte survives a load and a save.
constexpr char16_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The byte for a character, or -1 when Windows-1252 has none.
int cp1252Byte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    // Built from cp1252High on first use, so both directions share one table: U+20AC gives 0x80,
    // while U+0080 is not in the table and gives -1.
    static const QHash<char16_t, int> reverse = [] {
        QHash<char16_t, int> map;
        for (int i = 0; i < 32; ++i)
            map.insert(cp1252High[i], 0x80 + i);
        return map;
    }();
    return reverse.value(c, -1);
}

} // namespace

bool isUtf16(Encoding encoding) {
    return encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE ||
           encoding == Encoding::Utf16LENoBom || encoding == Encoding::Utf16BENoBom;
}

// False also for encodings that are not UTF-16, so decode and encode ask only inside their UTF-16
// branches.
static bool isLittleEndian(Encoding encoding) {
    return encoding == Encoding::Utf16LE || encoding == Encoding::Utf16LENoBom;
}

// The marks must match those in encodingFromMark, because decodeFile skips as many bytes as this
// returns.
QByteArray byteOrderMark(Encoding encoding) {
    switch (encoding) {
    case Encoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF", 3);
    case Encoding::Utf16LE:
        return QByteArray("\xFF\xFE", 2);
    case Encoding::Utf16BE:
        return QByteArray("\xFE\xFF", 2);
    default:
        return {};
    }
}

// *encoding is written only on success; decodeFile relies on that to keep its UTF-8 default. Each
// size test comes before the bytes are read, so short or empty data is simply unmarked.
bool encodingFromMark(const char* data, qsizetype size, Encoding* encoding) {
    const auto* u = reinterpret_cast<const unsigned char*>(data);
    if (size >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF) {
        *encoding = Encoding::Utf8Bom;
        return true;
    }
    if (size >= 2 && u[0] == 0xFF && u[1] == 0xFE) {
        *encoding = Encoding::Utf16LE;
        return true;
    }
    if (size >= 2 && u[0] == 0xFE && u[1] == 0xFF) {
        *encoding = Encoding::Utf16BE;
        return true;
    }
    return false;
}

bool Utf8Validator::feed(const char* data, qsizetype size) {
    if (!valid) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const auto* end = p + size;
    while (p < end) {
        if (pending == 0) {
            // Plain ASCII runs dominate.
            p += asciiPrefix(p, end - p);
            if (p == end) break;
            const unsigned b = *p++;
            if (b < 0x80) continue;
            lower = 0x80;
            upper = 0xBF;
            if (b >= 0xC2 && b <= 0xDF) {
                pending = 1;
            } else if (b >= 0xE0 && b <= 0xEF) {
                pending = 2;
                if (b == 0xE0) lower = 0xA0;
                if (b == 0xED) upper = 0x9F; // no surrogates
            } else if (b >= 0xF0 && b <= 0xF4) {
                pending = 3;
                if (b == 0xF0) lower = 0x90;
                if (b == 0xF4) upper = 0x8F;
            } else {
                return valid = false;
            }
        } else {
            const unsigned b = *p++;
            if (b < lower || b > upper) return valid = false;
            lower = 0x80;
            upper = 0xBF;
            --pending;
        }
    }
    return true;
}

bool isValidUtf8(const char* data, qsizetype size) {
    Utf8Validator v;
    // The result of feed can be ignored because complete() covers it and also rejects a sequence
    // cut off at the end. Empty data is valid.
    v.feed(data, size);
    return v.complete();
}

bool looksLikeUtf16(const char* data, qsizetype size, Encoding* encoding) {
    const auto* u = reinterpret_cast<const unsigned char*>(data);
    // Whole pairs only, so an odd last byte is not looked at.
    const qsizetype pairs = qMin<qsizetype>(size, 64 * 1024) / 2;
    if (pairs == 0) return false;
    qsizetype nulAt[2] = {0, 0};
    for (qsizetype i = 0; i < pairs; ++i) {
        nulAt[0] += u[2 * i] == 0;
        nulAt[1] += u[2 * i + 1] == 0;
    }
    // Mostly characters below U+0100, and never a NUL character.
    for (int odd = 0; odd < 2; ++odd) {
        // The bytes 48 00 69 00 are two pairs with nulAt = {0, 2}: the even pass stops at
        // nulAt[1], the odd pass finds 2 * 2 >= 2 and reports little-endian.
        if (nulAt[1 - odd] != 0 || nulAt[odd] * 2 < pairs) continue;
        *encoding = odd ? Encoding::Utf16LENoBom : Encoding::Utf16BENoBom;
        return true;
    }
    return false;
}

bool looksBinary(const char* data, qsizetype size) {
    size = qMin<qsizetype>(size, 64 * 1024);
    Encoding utf16;
    // UTF-16 must be ruled out first, as its NUL bytes would end the loop below with "binary". The
    // encoding found is not needed here.
    if (encodingFromMark(data, size, &utf16) || looksLikeUtf16(data, size, &utf16)) return false;
    qsizetype controls = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        if (b == 0) return true;
        // Tab, line breaks, form feed, escape (terminal colours) and the DOS end-of-file mark
        // occur in text files.
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\v' && b != '\f' && b != '\r' &&
            b != 0x1A && b != 0x1B)
            ++controls;
    }
    // The limit is one percent: in 200 bytes two controls pass and a third makes the data binary.
    // Empty data is not binary.
    return controls * 100 > size; // a few stray ones are still text
}

qsizetype utf16Length(const char* data, qsizetype size) {
    // Every byte but a continuation byte (10xxxxxx) starts a character; a four-byte lead
    // (11110xxx) starts two units. Eight bytes at a time.
    constexpr std::uint64_t High = 0x8080808080808080ull;
    qsizetype continuation = 0;
    qsizetype fourByte = 0;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, data + i, 8);
        if (!(w & High)) continue;
        // Each shift brings a lower bit of a byte up to its top bit, and High discards whatever
        // crossed over from the neighbouring byte. This one keeps bytes with bit 7 set and bit 6
        // clear; the next keeps those with the top four bits set.
        continuation += __builtin_popcountll(w & ~(w << 1) & High);
        fourByte += __builtin_popcountll(w & (w << 1) & (w << 2) & (w << 3) & High);
    }
    for (; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        continuation += (b & 0xC0) == 0x80;
        fourByte += b >= 0xF0;
    }
    // For a two-byte and a four-byte character: 6 bytes - 4 continuation bytes + 1 four-byte lead
    // = 3 units.
    return size - continuation + fourByte;
}

qsizetype utf8BytesForUnits(const char* data, qsizetype size, qint64 units) {
    qsizetype i = 0;
    while (i < size && units > 0) {
        const auto b = static_cast<unsigned char>(data[i]);
        const int len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        const int need = b >= 0xF0 ? 2 : 1;
        // Stops before a character that does not fit whole. With "a" and a four-byte character,
        // units = 2 leaves one unit after the "a", so the result is 1.
        if (need > units || i + len > size) break;
        units -= need;
        i += len;
    }
    return i;
}

void LineEndingScanner::note(LineEnding kind, qsizetype count) {
    // feed passes a count of zero for a piece without breaks; it must not set seen or first.
    if (count <= 0) return;
    counts[int(kind)] += count;
    if (!seen) {
        seen = true;
        first = kind;
    } else if (kind != first) {
        isMixed = true;
    }
}

LineEnding LineEndingScanner::convention() const {
    // Starting from the first kind and replacing it only for a strictly larger count lets that
    // kind win a tie.
    LineEnding best = first;
    for (LineEnding kind : {LineEnding::LF, LineEnding::CRLF, LineEnding::CR})
        if (counts[int(kind)] > counts[int(best)]) best = kind;
    return best;
}

void LineEndingScanner::feed(const char* data, qsizetype size) {
    if (size <= 0) return;
    const char* p = data;
    const char* end = data + size;
    if (lastWasCR) {
        note(*p == '\n' ? LineEnding::CRLF : LineEnding::CR);
        if (*p == '\n') ++p;
        lastWasCR = false;
    }
    if (!std::memchr(p, '\r', end - p)) {
        // Only LF breaks here: counted in one pass.
        note(LineEnding::LF, countByte(p, end - p, '\n'));
        return;
    }
    while (p < end) {
        const void* lf = std::memchr(p, '\n', end - p);
        const void* cr = std::memchr(p, '\r', end - p);
        const char* next = nullptr;
        if (lf && cr)
            next = std::min(static_cast<const char*>(lf), static_cast<const char*>(cr));
        else
            next = static_cast<const char*>(lf ? lf : cr);
        if (!next) break;
        if (*next == '\n') {
            note(LineEnding::LF);
            p = next + 1;
        } else if (next + 1 == end) {
            lastWasCR = true;
            p = end;
        } else if (next[1] == '\n') {
            note(LineEnding::CRLF);
            p = next + 2;
        } else {
            note(LineEnding::CR);
            p = next + 1;
        }
    }
}

void LineEndingScanner::finish() {
    if (lastWasCR) note(LineEnding::CR);
    // Cleared so that a second finish() adds nothing.
    lastWasCR = false;
}

QString decode(const char* data, qsizetype size, Encoding encoding) {
    switch (encoding) {
    case Encoding::Utf8:
    case Encoding::Utf8Bom:
        return QString::fromUtf8(data, size);
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
    case Encoding::Utf16LENoBom:
    case Encoding::Utf16BENoBom: {
        QString out(size / 2, Qt::Uninitialized);
        auto* d = reinterpret_cast<char16_t*>(out.data());
        const auto* u = reinterpret_cast<const unsigned char*>(data);
        const bool le = isLittleEndian(encoding);
        for (qsizetype i = 0; i < size / 2; ++i)
            d[i] = le ? char16_t(u[2 * i] | (u[2 * i + 1] << 8))
                      : char16_t((u[2 * i] << 8) | u[2 * i + 1]);
        // An odd last byte cannot be a character; keep it visible rather than drop it.
        if (size % 2) out.append(QChar(0xFFFD));
        return out;
    }
    case Encoding::Windows1252: {
        // One byte gives exactly one unit, so the length is known beforehand and no input fails.
        QString out(size, Qt::Uninitialized);
        auto* d = reinterpret_cast<char16_t*>(out.data());
        const auto* u = reinterpret_cast<const unsigned char*>(data);
        for (qsizetype i = 0; i < size; ++i)
            d[i] = (u[i] >= 0x80 && u[i] < 0xA0) ? cp1252High[u[i] - 0x80] : char16_t(u[i]);
        return out;
    }
    }
    return {};
}

bool fitsWindows1252(QStringView text) {
    for (QChar c : text)
        if (c.unicode() >= 0x80 && cp1252Byte(c.unicode()) < 0) return false;
    return true;
}

QByteArray encode(QStringView text, Encoding encoding, bool* lossless) {
    if (lossless) *lossless = true;
    switch (encoding) {
    case Encoding::Utf8:
    case Encoding::Utf8Bom:
        return text.toUtf8();
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
    case Encoding::Utf16LENoBom:
    case Encoding::Utf16BENoBom: {
        QByteArray out(text.size() * 2, Qt::Uninitialized);
        const bool le = isLittleEndian(encoding);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            // U+20AC is written as AC 20 in little-endian order and as 20 AC in big-endian order.
            out[2 * i + (le ? 0 : 1)] = char(c & 0xFF);
            out[2 * i + (le ? 1 : 0)] = char(c >> 8);
        }
        return out;
    }
    case Encoding::Windows1252: {
        QByteArray out(text.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const int b = cp1252Byte(text[i].unicode());
            if (b < 0 && lossless) *lossless = false;
            out[i] = b < 0 ? '?' : char(b);
        }
        return out;
    }
    }
    return {};
}

QString decodeFile(const QByteArray& bytes, Format* format) {
    Format found;
    qsizetype skip = 0;
    // UTF-16 is tried before UTF-8 because NUL is a valid UTF-8 byte: unmarked UTF-16 holding only
    // ASCII would pass isValidUtf8. When no branch assigns an encoding, the UTF-8 default of
    // Format stands.
    if (encodingFromMark(bytes.constData(), bytes.size(), &found.encoding))
        skip = byteOrderMark(found.encoding).size();
    else if (!looksLikeUtf16(bytes.constData(), bytes.size(), &found.encoding) &&
             !isValidUtf8(bytes.constData(), bytes.size()))
        found.encoding = Encoding::Windows1252;
    const QString text = decode(bytes.constData() + skip, bytes.size() - skip, found.encoding);
    LineEndingScanner breaks;
    // The scanner works on bytes, and in UTF-8 the bytes of CR and LF occur only as those
    // characters, whatever the encoding of the file.
    const QByteArray ascii = text.left(64 * 1024).toUtf8(); // the most frequent break decides
    breaks.feed(ascii.constData(), ascii.size());
    breaks.finish();
    // A text without breaks keeps the LF default.
    if (breaks.found()) found.lineEnding = breaks.convention();
    if (format) *format = found;
    return text;
}

const char* lineBreak(LineEnding ending) {
    switch (ending) {
    case LineEnding::CRLF:
        return "\r\n";
    case LineEnding::CR:
        return "\r";
    default:
        return "\n";
    }
}

// Copies the runs between breaks whole and puts the new break after each. One body serves both
// overloads: "a\r\nb\rc" to LF becomes "a\nb\nc".
template <typename Str, typename View> static Str convertBreaks(View text, LineEnding to) {
    const char* brk = lineBreak(to);
    const qsizetype brkLen = qsizetype(std::strlen(brk));
    Str out;
    out.reserve(text.size() + text.size() / 16);
    const qsizetype n = text.size();
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = text[i];
        if (c != '\r' && c != '\n') continue;
        out.append(text.sliced(runStart, i - runStart));
        for (qsizetype k = 0; k < brkLen; ++k)
            out.append(typename Str::value_type(brk[k]));
        // Steps over the LF of a CR LF pair, which would otherwise be written as a second break.
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
        runStart = i + 1;
    }
    out.append(text.sliced(runStart));
    return out;
}

QString convertLineBreaks(QStringView text, LineEnding to) {
    return convertBreaks<QString, QStringView>(text, to);
}

QByteArray convertLineBreaks(const QByteArray& text, LineEnding to) {
    return convertBreaks<QByteArray, QByteArrayView>(QByteArrayView(text), to);
}

// Unlike decodeFile, it does not look for UTF-16. begin and size move past the mark together, so
// the data is not copied for that.
QString decodeNarrow(const QByteArray& data) {
    const char* begin = data.constData();
    qsizetype size = data.size();
    if (data.startsWith("\xEF\xBB\xBF")) {
        begin += 3;
        size -= 3;
    }
    return isValidUtf8(begin, size) ? QString::fromUtf8(begin, size)
                                    : decode(begin, size, Encoding::Windows1252);
}

QStringList listLines(const QString& text, qsizetype maxLength, qsizetype maxLines, int* leftOut) {
    QStringList lines;
    int left = 0;
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    qsizetype start = 0;
    auto take = [&](qsizetype end) {
        const qsizetype length = end - start;
        if (length == 0) return; // empty lines are no entries
        // Only lines kept count towards maxLines; an overlong line takes no place. With maxLines =
        // 2, "a\n\nb\nc" gives "a" and "b" and leaves one out.
        if (length > maxLength || lines.size() >= maxLines)
            ++left;
        else
            lines << QString(p + start, length);
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = p[i];
        if (c != u'\r' && c != u'\n') continue;
        take(i);
        if (c == u'\r' && i + 1 < n && p[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    take(n); // a last line without its line end
    if (leftOut) *leftOut = left;
    return lines;
}

} // namespace textcodec
