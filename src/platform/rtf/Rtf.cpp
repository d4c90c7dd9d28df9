#include "platform/rtf/Rtf.h"
#include "platform/rtf/RtfCodePage.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <algorithm>
#include <atomic>

namespace rtf {

bool looksLikeRtf(const QByteArray& data) {
    // Empty or blank data leaves mid nothing to return, so the answer is false.
    int i = 0;
    while (i < data.size() &&
           (data[i] == ' ' || data[i] == '\r' || data[i] == '\n' || data[i] == '\t'))
        ++i;
    return data.mid(i, 5) == "{\\rtf";
}

namespace {

// The headers and footers among the outermost groups of kept bytes, added to out.
void addHeadersAndFooters(const QByteArray& kept, const QByteArray& fonts, QStringList& out) {
    // A group that is not closed adds nothing, and a stray closing brace at depth 0 is passed
    // over. The limit of eight counts the lines earlier calls put into out.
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
            // In "{\headerl Title}" word stops at 9, so bytes 1 to 8 go and "{ Title}" is left,
            // which reads as ordinary text.
            group.remove(1, word - 1);
            QTextDocument text;
            // The font table goes in front because the group names its fonts by number.
            read("{\\rtf1\\ansi" + fonts + group + "}", text);
            QString shown = text.toPlainText();
            // Object characters stand for pictures and anchors; a header holding nothing else must
            // count as empty.
            shown.remove(QChar::ObjectReplacementCharacter);
            shown = shown.simplified();
            if (!shown.isEmpty())
                out << (header ? QStringLiteral("Header: ") : QStringLiteral("Footer: ")) + shown;
        }
    }
}

// Whether any format of the document passes the test; a document keeps every format it has
// had, so this says whether the text may hold one, without a walk over all of it.
template <typename Test> bool anyFormat(const QTextDocument& document, Test test) {
    const QList<QTextFormat> formats = document.allFormats();
    return std::any_of(formats.begin(), formats.end(), test);
}

bool isFootnoteMark(const QTextFormat& f) {
    return f.intProperty(SpecialCharProperty) == 2 &&
           !f.stringProperty(QTextFormat::TextToolTip).isEmpty();
}

bool isHeaderOrFooter(const QTextFormat& f) {
    if (f.objectType() != KeptObjectType) return false;
    const QString kept = f.stringProperty(KeptRtfProperty);
    return kept.startsWith(QLatin1String("{\\header")) ||
           kept.startsWith(QLatin1String("{\\footer"));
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
    const bool mayBeInText = anyFormat(document, isHeaderOrFooter);
    for (QTextBlock b = document.begin(); mayBeInText && b.isValid() && out.size() < 8;
         b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!isHeaderOrFooter(f)) continue;
            if (inText) *inText = true;
            addHeadersAndFooters(keptRtf(f), fonts, out);
        }
    // Sections often repeat a header. This runs after the limit of eight, so fewer lines may
    // remain.
    out.removeDuplicates();
    return out;
}

QStringList footnotes(const QTextDocument& document) {
    QStringList out;
    if (!anyFormat(document, isFootnoteMark)) return out;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // Mark "2" with the tooltip "See above" gives "2 See above".
            if (isFootnoteMark(f)) out << it.fragment().text() + QLatin1Char(' ') + f.toolTip();
        }
    return out;
}

namespace {
std::atomic<bool> hiddenShown{false};
} // namespace

void setShowHiddenByDefault(bool show) {
    hiddenShown = show;
}

bool showHiddenByDefault() {
    return hiddenShown;
}

QByteArray escapedText(const QString& text) {
    static const char hex[] = "0123456789abcdef";
    QByteArray out;
    out.reserve(text.size() + 8);
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c >= 0x20 && c < 0x80) {
            if (c == '\\' || c == '{' || c == '}') out += '\\';
            out += char(c);
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c == 0x2028) {
            out += "\\line ";
        } else if (c >= 0x20) {
            out += "\\u" + QByteArray::number(c > 32767 ? int(c) - 65536 : int(c));
            const unsigned char fallback = toCp1252(c);
            if (fallback >= 0x80) {
                out += "\\'";
                out += hex[fallback >> 4];
                out += hex[fallback & 15];
            } else {
                out += fallback > 0x20 && fallback != '\\' && fallback != '{' && fallback != '}'
                           ? char(fallback)
                           : '?';
            }
        }
    }
    return out;
}

QByteArray keptRtf(const QTextFormat& format, int property) {
    return format.stringProperty(property).toLatin1();
}

void setKeptRtf(QTextFormat& format, const QByteArray& bytes, int property) {
    // Latin-1 gives each byte one character of the same value, so keptRtf gets the same bytes
    // back: 0xE9 is stored as U+00E9.
    format.setProperty(property, QString::fromLatin1(bytes));
}

} // namespace rtf
