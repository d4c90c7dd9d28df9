#include "platform/rtf/Rtf.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>

namespace rtf {

bool looksLikeRtf(const QByteArray& data) {
    int i = 0;
    while (i < data.size() &&
           (data[i] == ' ' || data[i] == '\r' || data[i] == '\n' || data[i] == '\t'))
        ++i;
    return data.mid(i, 5) == "{\\rtf";
}

namespace {

// The headers and footers among the outermost groups of kept bytes, added to out.
void addHeadersAndFooters(const QByteArray& kept, const QByteArray& fonts, QStringList& out) {
    int depth = 0, start = -1;
    for (int i = 0; i < kept.size() && out.size() < 8; ++i) {
        const char c = kept[i];
        if (c == '\\') {
            ++i; // an escaped brace is no group
        } else if (c == '{') {
            if (depth++ == 0) start = i;
        } else if (c == '}' && depth > 0 && --depth == 0) {
            QByteArray group = kept.mid(start, i + 1 - start);
            const bool header = group.startsWith("{\\header");
            if (!header && !group.startsWith("{\\footer")) continue;
            int word = 2; // the destination word goes, its text stays
            while (word < group.size() && QChar::isLetter(group[word]))
                ++word;
            group.remove(1, word - 1);
            QTextDocument text;
            read("{\\rtf1\\ansi" + fonts + group + "}", text);
            QString shown = text.toPlainText();
            shown.remove(QChar::ObjectReplacementCharacter);
            shown = shown.simplified();
            if (!shown.isEmpty())
                out << (header ? QStringLiteral("Header: ") : QStringLiteral("Footer: ")) + shown;
        }
    }
}

} // namespace

QStringList headersAndFooters(const QTextDocument& document, bool* inText) {
    if (inText) *inText = false;
    const QTextFrameFormat root = document.rootFrame()->frameFormat();
    if (!root.hasProperty(KeptHeaderProperty)) return {}; // nothing was kept
    const QByteArray fonts = root.property(KeptFontTableProperty).toByteArray();
    QStringList out;
    addHeadersAndFooters(root.property(KeptHeaderProperty).toByteArray(), fonts, out);
    // Those of later sections stand in the text.
    for (QTextBlock b = document.begin(); b.isValid() && out.size() < 8; b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.objectType() != KeptObjectType) continue;
            const QString kept = f.stringProperty(KeptRtfProperty);
            if (!kept.startsWith(QLatin1String("{\\header")) &&
                !kept.startsWith(QLatin1String("{\\footer")))
                continue;
            if (inText) *inText = true;
            addHeadersAndFooters(kept.toLatin1(), fonts, out);
        }
    out.removeDuplicates();
    return out;
}

QStringList footnotes(const QTextDocument& document) {
    QStringList out;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.intProperty(SpecialCharProperty) == 2 && !f.toolTip().isEmpty())
                out << it.fragment().text() + QLatin1Char(' ') + f.toolTip();
        }
    return out;
}

QByteArray keptRtf(const QTextFormat& format, int property) {
    return format.stringProperty(property).toLatin1();
}

void setKeptRtf(QTextFormat& format, const QByteArray& bytes, int property) {
    format.setProperty(property, QString::fromLatin1(bytes));
}

} // namespace rtf
