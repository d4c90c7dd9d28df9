/*
 * Functions on strings without shared state: three build a new text and leave their argument as it
 * is, and leadingNumber reads a value. joinLines and squeezeBlanks follow one scheme, in which i
 * marks the start of the text not yet handled and each turn copies up to the next separator.
 */
#include "editor/TextTransforms.h"

#include <cmath>

namespace transforms {

namespace {
const QString CRLF = QStringLiteral("\r\n");
const QChar Space = QLatin1Char(' ');
} // namespace

QString joinLines(const QString& t) {
    QString r;
    r.reserve(t.size());
    int i = 0;
    for (;;) {
        const int p = t.indexOf(CRLF, i);
        if (p < 0) break;
        // A pair found right at i is an empty line. "a\r\nb\r\n\r\nc" gives "a ", then "b ", then
        // the pair itself, then "c".
        if (p > i) {
            r += QStringView(t).mid(i, p - i);
            // A pair at the very end is followed by nothing, so it still gives a space.
            if (p + 2 >= t.size() || t.at(p + 2) != Space) r += Space;
        } else {
            r += CRLF;
        }
        i = p + 2;
    }
    if (i < t.size()) r += QStringView(t).mid(i);
    return r;
}

QString squeezeBlanks(const QString& t) {
    QString r;
    r.reserve(t.size());
    int i = 0;
    auto skipSpaces = [&] {
        while (i < t.size() && t.at(i) == Space)
            ++i;
    };
    skipSpaces();
    for (;;) {
        const int p = t.indexOf(Space, i);
        if (p < 0) break;
        r += QStringView(t).mid(i, p - i + 1);
        // For "a.   b" the copy above ends with one space, this adds the second, and skipSpaces
        // drops the rest of the run.
        if (p > 0 && t.at(p - 1) == QLatin1Char('.')) r += Space;
        i = p + 1;
        skipSpaces();
    }
    if (i < t.size()) r += QStringView(t).mid(i);
    return r;
}

QString stripCharacter(const QString& text, QChar c) {
    QString r = text;
    r.remove(c, Qt::CaseSensitive);
    return r;
}

double leadingNumber(const QString& text) {
    int i = 0;
    const int n = text.size();
    while (i < n && (text.at(i) == Space || text.at(i) == QLatin1Char('\t')))
        ++i;
    const int start = i;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) ++i;
    auto isDigit = [&](int k) {
        return k < n && text.at(k) >= QLatin1Char('0') && text.at(k) <= QLatin1Char('9');
    };
    int digits = 0;
    while (isDigit(i))
        ++i, ++digits;
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (isDigit(i))
            ++i, ++digits;
    }
    // Digits on both sides of the point count together, so ".5" is a number while "-" and "." give
    // 0.
    if (digits == 0) return 0;
    int end = i;
    // An exponent counts only when digits follow it.
    if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        int k = i + 1;
        if (k < n && (text.at(k) == QLatin1Char('+') || text.at(k) == QLatin1Char('-'))) ++k;
        if (isDigit(k)) {
            while (isDigit(k))
                ++k;
            // The end moves past a complete exponent alone: "2e3x" gives 2000, "2e+" gives 2.
            end = k;
        }
    }
    bool ok = false;
    const double value = text.mid(start, end - start).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

} // namespace transforms
