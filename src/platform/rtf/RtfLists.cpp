#include "platform/rtf/Rtf.h"

#include <QTextBlock>
#include <QTextList>

namespace rtf {

// The stored style counts only while the format's own style is undefined; a real style wins.
QTextListFormat::Style shownStyle(const QTextListFormat& format) {
    if (format.style() == QTextListFormat::ListStyleUndefined &&
        format.hasProperty(ListShownStyleProperty))
        return QTextListFormat::Style(format.intProperty(ListShownStyleProperty));
    return format.style();
}

QString numberText(QTextListFormat::Style style, int n) {
    // Numbers outside 1 to 3999 come out as digits in whatever style.
    if (n <= 0 || n > 3999 || style == QTextListFormat::ListDecimal) return QString::number(n);
    if (style == QTextListFormat::ListLowerAlpha || style == QTextListFormat::ListUpperAlpha) {
        QString s;
        // Letters have no zero, hence the v - 1: 28 gives b, then v becomes 1 and gives a, so
        // "ab".
        for (int v = n; v > 0; v = (v - 1) / 26)
            s.prepend(QChar('a' + (v - 1) % 26));
        return style == QTextListFormat::ListUpperAlpha ? s.toUpper() : s;
    }
    if (style != QTextListFormat::ListLowerRoman && style != QTextListFormat::ListUpperRoman)
        return QString::number(n);
    static const char* const numerals[] = {"m",  "cm", "d",  "cd", "c",  "xc", "l",
                                           "xl", "x",  "ix", "v",  "iv", "i"};
    // Must stay in step with numerals and in falling order, as the loop takes the largest value
    // that fits: 1994 becomes m, cm, xc, iv.
    static const int values[] = {1000, 900, 500, 400, 100, 90, 50, 40, 10, 9, 5, 4, 1};
    QString s;
    for (int i = 0, v = n; i < 13; ++i)
        for (; v >= values[i]; v -= values[i])
            s += QLatin1String(numerals[i]);
    return style == QTextListFormat::ListUpperRoman ? s.toUpper() : s;
}

QString ListNumbering::marker(const QTextBlock& block) {
    QTextList* list = block.textList();
    if (!list) return QString();
    const QTextListFormat lf = list->format();
    const QTextListFormat::Style style = shownStyle(lf);
    // Bullets and undefined styles return before any counter is touched, so they do not disturb
    // the numbering.
    if (style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
        style == QTextListFormat::ListSquare || style == QTextListFormat::ListStyleUndefined)
        return QString();
    // Indent 1 is level 0; the bounds keep the index within the nine counters.
    const int level = qBound(0, lf.indent() - 1, 8);
    // Lists from one source list share their counters; any other list counts alone.
    const qint64 key = lf.hasProperty(ListIdProperty) ? qint64(lf.intProperty(ListIdProperty))
                                                      : -qint64(quintptr(list) & 0x7FFFFFFFFFFF);
    Group& g = groups_[key];
    const int start = lf.hasProperty(ListStartProperty) ? lf.intProperty(ListStartProperty) : 1;
    // A zero counter means the level has not begun: with start 5 the items read 5, 6, 7.
    g.counters[level] = g.counters[level] == 0 ? start : g.counters[level] + 1;
    g.styles[level] = style;
    // An item restarts the levels below it, so after 1.2 and 2 comes 2.1.
    for (int k = level + 1; k < 9; ++k)
        g.counters[k] = 0;
    if (!lf.hasProperty(ListTemplateProperty))
        return lf.numberPrefix() + numberText(style, g.counters[level]) +
               (lf.hasProperty(QTextFormat::ListNumberSuffix) ? lf.numberSuffix()
                                                              : QStringLiteral("."));
    const QString t = lf.stringProperty(ListTemplateProperty);
    QString out;
    for (QChar c : t) {
        // Template characters 0 to 8 stand for the number of that level: code 0, a dot and code 1
        // with decimal counters 2 and 3 give "2.3".
        if (c.unicode() < 9) {
            const int k = c.unicode();
            // A level that has had no item yet shows as 1, in decimal if its style is unset.
            const int n = g.counters[k] == 0 ? 1 : g.counters[k];
            out += numberText(g.styles[k] ? g.styles[k] : QTextListFormat::ListDecimal, n);
        } else {
            out += c;
        }
    }
    return out;
}

QString plainText(const QTextDocument& document, int start, int end) {
    QString out;
    ListNumbering numbering;
    QTextBlock b = document.begin();
    // the items before the range count for the numbers of those in it
    for (; b.isValid() && b.position() + b.length() <= start; b = b.next())
        if (b.textList()) numbering.marker(b);
    for (; b.isValid() && b.position() < end; b = b.next()) {
        const int from = qMax(start, b.position());
        const int to = qMin(end, b.position() + b.length() - 1);
        if (QTextList* list = b.textList()) {
            QString marker = numbering.marker(b);
            if (marker.isEmpty()) {
                const QTextListFormat::Style style = shownStyle(list->format());
                marker = style == QTextListFormat::ListCircle   ? QStringLiteral("\u25E6")
                         : style == QTextListFormat::ListSquare ? QStringLiteral("\u25AA")
                                                                : QStringLiteral("\u2022");
            }
            if (from == b.position()) out += marker + QLatin1Char('\t');
        }
        QString text = b.text().mid(from - b.position(), qMax(0, to - from));
        text.remove(QChar::ObjectReplacementCharacter);
        text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        out += text;
        if (b.position() + b.length() - 1 < end) out += QLatin1Char('\n');
    }
    return out;
}

} // namespace rtf
