#pragma once
// The lexer: splits RTF bytes into group marks, control words and symbols, hex bytes, binary
// data and runs of text, and hands each to its sink as it comes (nothing is stored).
//
// The sink has: bool done(); openGroup(int at); closeGroup(int at); controlWord(name,
// hasParam, param); binary(const char*, int); hexByte(int byte) (-1: "\'" without hex digits);
// lineEndSymbol() ("\" before a line end); controlSymbol(char); text(const char*, int).

#include <QByteArray>
#include <string_view>

namespace rtf::reader {

int hexValue(char c);

inline bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

template <class Sink> void lex(const QByteArray& data, Sink& sink) {
    const char* const begin = data.constData();
    const char* p = begin;
    const char* end = p + data.size();
    while (p < end && !sink.done()) {
        const char c = *p;
        if (c == '{') {
            sink.openGroup(int(p - begin));
            ++p;
        } else if (c == '}') {
            sink.closeGroup(int(p - begin));
            ++p;
        } else if (c == '\\') {
            ++p;
            if (p >= end) break;
            if (isAsciiLetter(*p)) {
                const char* name = p;
                while (p < end && isAsciiLetter(*p))
                    ++p;
                // Over-long words are kept whole but cannot match any known word.
                std::string_view word(name, size_t(p - name));
                bool hasParam = false;
                bool negative = false;
                long long value = 0;
                if (p < end && *p == '-' && p + 1 < end && *(p + 1) >= '0' && *(p + 1) <= '9') {
                    negative = true;
                    ++p;
                }
                while (p < end && *p >= '0' && *p <= '9') {
                    if (value < 100000000000LL) value = value * 10 + (*p - '0');
                    hasParam = true;
                    ++p;
                }
                if (p < end && *p == ' ') ++p;
                if (value > 2147483647LL) value = 2147483647LL;
                const int param = int(negative ? -value : value);
                if (word == "bin" && hasParam) {
                    const long long avail = end - p;
                    const int n = int(param < 0 ? 0 : (param > avail ? avail : param));
                    sink.binary(p, n);
                    p += n;
                    continue;
                }
                sink.controlWord(word, hasParam, param);
            } else if (*p == '\'') {
                ++p;
                const int hi = p < end ? hexValue(*p) : -1;
                if (hi >= 0) ++p;
                const int lo = (hi >= 0 && p < end) ? hexValue(*p) : -1;
                if (lo >= 0) ++p;
                sink.hexByte(hi < 0 ? -1 : lo >= 0 ? hi * 16 + lo : hi);
            } else {
                const char s = *p++;
                if (s == '\r' || s == '\n')
                    sink.lineEndSymbol();
                else
                    sink.controlSymbol(s);
            }
        } else if (c == '\r' || c == '\n') {
            ++p;
        } else {
            const char* start = p;
            while (p < end && *p != '{' && *p != '}' && *p != '\\' && *p != '\r' && *p != '\n')
                ++p;
            sink.text(start, int(p - start));
        }
    }
}

} // namespace rtf::reader
