#include "platform/rtf/RtfKeptGroups.h"
#include "platform/rtf/Rtf.h"
#include "platform/rtf/RtfDocumentBuilder.h"
#include "platform/rtf/RtfDocumentTables.h"

#include <QStringList>
#include <QTextDocument>
#include <QVariantList>

namespace rtf::reader {

void KeptGroups::addWord(std::string_view name, bool hasParam, int param) {
    any_ = true;
    header_ += '\\';
    header_.append(name.data(), int(name.size()));
    if (hasParam) header_ += QByteArray::number(param);
}

void KeptGroups::store(DocumentBuilder& builder, const FontTable& fonts, const ColorTable& colors,
                       const QByteArray& styleSheet) const {
    // Kept groups may name fonts and colours by their numbers in this file.
    builder.keepDocumentProperty(KeptHeaderProperty, header_);
    builder.keepDocumentProperty(KeptFontTableProperty, fonts.rtf());
    QStringList names;
    for (const auto& f : fonts.all())
        names << QString::number(f.first) + QLatin1Char('\t') + f.second.name;
    builder.keepDocumentProperty(KeptFontsProperty, names);
    QVariantList list;
    const std::vector<QColor>& table = colors.all();
    for (size_t i = 1; i < table.size(); ++i)
        list << (table[i].isValid() ? QVariant(table[i].rgb()) : QVariant());
    builder.keepDocumentProperty(KeptColorsProperty, list);
    if (!styleSheet.isEmpty()) builder.keepDocumentProperty(KeptStyleSheetProperty, styleSheet);
}

namespace {

// The end of the group that opens at data[at] ('{'), or -1.
int groupEnd(const QByteArray& data, int at) {
    int depth = 0;
    for (int i = at; i < data.size(); ++i) {
        const char c = data[i];
        if (c == '\\')
            ++i; // an escaped brace or backslash
        else if (c == '{')
            ++depth;
        else if (c == '}' && --depth == 0)
            return i;
    }
    return -1;
}

// Whether the group is a shape (\shp) or an old drawing object (\do).
bool isShape(const QByteArray& group) {
    int at = 1;
    if (group.startsWith("{\\*")) at = 3;
    while (at < group.size() && (group[at] == ' ' || group[at] == '\r' || group[at] == '\n'))
        ++at;
    const QByteArray word = group.mid(at, 5);
    if (word.startsWith("\\shp")) return word.size() == 4 || !QChar::isLetter(word[4]);
    return word.startsWith("\\do") && (word.size() == 3 || !QChar::isLetter(word[3]));
}

// The plain text of an RTF body read on its own, with the file's code page and fonts.
QString textOf(const QByteArray& body, int ansiCp, const QByteArray& fontTable) {
    QTextDocument doc;
    read("{\\rtf1\\ansi\\ansicpg" + QByteArray::number(ansiCp) + fontTable + body + "}", doc);
    return doc.toPlainText();
}

} // namespace

QString KeptGroups::shapeText(const QByteArray& group, int ansiCp, const QByteArray& fontTable) {
    if (group.size() > 65536 || !isShape(group)) return {};
    // The shape's own text; an old drawing object's (also a shape's fallback) otherwise.
    int word = group.indexOf("\\shptxt");
    int wordLength = 7;
    if (word < 0) {
        word = group.indexOf("\\dptxbxtext");
        wordLength = 11;
    }
    if (word < 0) return {};
    const int open = group.lastIndexOf('{', word);
    const int close = open < 0 ? -1 : groupEnd(group, open);
    if (close < 0) return {};
    QByteArray body = group.mid(open, close + 1 - open);
    body.remove(word - open, wordLength);
    QString text = textOf(body, ansiCp, fontTable);
    text.remove(QChar::ObjectReplacementCharacter);
    return text.trimmed();
}

QString KeptGroups::footnoteText(const QByteArray& group, int ansiCp, const QByteArray& fontTable) {
    if (group.size() > 65536) return {};
    // The footnote's text, read on its own (its own footnotes inside are left out).
    QByteArray body = group;
    const int word = body.indexOf("\\footnote");
    if (word >= 0) body.remove(word, 9);
    // its own mark is the one in the text
    for (int at = body.indexOf("\\chftn"); at >= 0; at = body.indexOf("\\chftn", at)) {
        if (at + 6 < body.size() && QChar::isLetter(body[at + 6]))
            ++at;
        else
            body.remove(at, 6);
    }
    QString text = textOf(body, ansiCp, fontTable).simplified();
    text.remove(QChar::ObjectReplacementCharacter);
    return text;
}

} // namespace rtf::reader
