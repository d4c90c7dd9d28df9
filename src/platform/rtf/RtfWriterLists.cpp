// Lists: each list paragraph's marker and list words, and the list tables of the lists written.
#include "platform/rtf/RtfWriterImpl.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace rtf::writer {

namespace {

bool isBullet(QTextListFormat::Style s) {
    return s == QTextListFormat::ListDisc || s == QTextListFormat::ListCircle ||
           s == QTextListFormat::ListSquare;
}

int nfcOf(QTextListFormat::Style style) {
    switch (style) {
    case QTextListFormat::ListDecimal:
        return 0;
    case QTextListFormat::ListUpperRoman:
        return 1;
    case QTextListFormat::ListLowerRoman:
        return 2;
    case QTextListFormat::ListUpperAlpha:
        return 3;
    case QTextListFormat::ListLowerAlpha:
        return 4;
    default:
        return 23;
    }
}

} // namespace

void ListWriter::paragraph(Writer& w, const QTextBlock& b, QTextList* list) {
    const QTextListFormat lf = list->format();
    const QTextListFormat::Style style = shownStyle(lf);
    const int level = qBound(0, lf.indent() - 1, 8);
    auto found = listGroups_.constFind(list);
    int group;
    if (found != listGroups_.constEnd()) {
        group = found.value();
    } else {
        const bool sourced = lf.hasProperty(ListIdProperty);
        const int source = lf.intProperty(ListIdProperty);
        if (sourced && sourceGroups_.contains(source)) {
            group = sourceGroups_.value(source);
        } else {
            group = int(groups_.size());
            groups_.emplace_back();
            if (sourced) sourceGroups_.insert(source, group);
        }
        listGroups_.insert(list, group);
        Group& g = groups_[size_t(group)];
        if (!g.has[level]) {
            g.levels[level] = lf;
            g.has[level] = true;
        }
    }
    // The marker as text, for readers that know no lists.
    w.symbol("{\\listtext ");
    if (isBullet(style)) {
        w.text(QString(style == QTextListFormat::ListCircle   ? QChar(0x25E6)
                       : style == QTextListFormat::ListSquare ? QChar(0x25AA)
                                                              : QChar(0x2022)),
               0, 1);
    } else {
        const QString marker = numbering_.marker(b);
        w.text(marker, 0, int(marker.size()));
    }
    w.word("tab");
    w.symbol("}");
    // The same list in the older form that simple word processors read.
    if (isBullet(style)) {
        w.symbol("{\\*\\pn\\pnlvlblt");
        w.word("pnf", w.fontId(QStringLiteral("Symbol")));
        w.symbol("\\pnindent0{\\pntxtb\\'b7}}");
    } else {
        const char* kind = style == QTextListFormat::ListLowerAlpha   ? "pnlcltr"
                           : style == QTextListFormat::ListUpperAlpha ? "pnucltr"
                           : style == QTextListFormat::ListLowerRoman ? "pnlcrm"
                           : style == QTextListFormat::ListUpperRoman ? "pnucrm"
                                                                      : "pndec";
        w.symbol("{\\*\\pn\\pnlvlbody\\pnindent0");
        w.word("pnstart",
               lf.hasProperty(ListStartProperty) ? lf.intProperty(ListStartProperty) : 1);
        w.word(kind);
        w.symbol("{\\pntxta .}}");
    }
    w.word("ls", group + 1);
    w.word("ilvl", level);
}

void ListWriter::tables(QByteArray& out_) const {
    out_ += "{\\*\\listtable";
    for (size_t k = 0; k < groups_.size(); ++k) {
        const Group& g = groups_[k];
        int first = 0;
        while (first < 8 && !g.has[first])
            ++first;
        const QByteArray id = QByteArray::number(int(k + 1));
        out_ += "\r\n{\\list\\listtemplateid" + id;
        for (int level = 0; level < 9; ++level) {
            // Levels the document does not use continue the style of the first one used.
            const QTextListFormat& lf = g.levels[g.has[level] ? level : first];
            const QTextListFormat::Style style = shownStyle(lf);
            int nfc = nfcOf(style);
            // What was read goes back as it was while the list shows the kind it had
            // (formats Qt cannot show were read as decimal).
            const int readNfc = lf.intProperty(ListNfcProperty);
            const bool readBullet = readNfc == 23 || readNfc == 255;
            const bool asRead =
                g.has[level] && lf.hasProperty(ListNfcProperty) &&
                (nfc == 23 ? readBullet
                           : !readBullet && (readNfc == nfc || (nfc == 0 && readNfc > 4)));
            if (asRead) nfc = readNfc;
            const QByteArray n = QByteArray::number(nfc);
            const int start = g.has[level] && lf.hasProperty(ListStartProperty)
                                  ? lf.intProperty(ListStartProperty)
                                  : 1;
            out_ += "{\\listlevel\\levelnfc" + n + "\\levelnfcn" + n +
                    "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat" + QByteArray::number(start);
            if (asRead && lf.hasProperty(ListLevelTextProperty)) {
                out_ += lf.property(ListLevelTextProperty).toByteArray();
                out_ += lf.hasProperty(ListLevelNumbersProperty)
                            ? lf.property(ListLevelNumbersProperty).toByteArray()
                            : QByteArray("{\\levelnumbers;}");
            } else if (nfc == 23) {
                const int m = style == QTextListFormat::ListCircle   ? 9702
                              : style == QTextListFormat::ListSquare ? 9642
                                                                     : 8226;
                out_ += "{\\leveltext\\'01\\u" + QByteArray::number(m) + " ?;}{\\levelnumbers;}";
            } else {
                out_ += "{\\leveltext\\'02\\'0" + QByteArray::number(level) +
                        ".;}{\\levelnumbers\\'01;}";
            }
            out_ += "\\fi-360\\li" + QByteArray::number(720 * (level + 1)) + "}";
        }
        out_ += "\\listid" + id + "}";
    }
    out_ += "}\r\n{\\*\\listoverridetable";
    for (size_t k = 0; k < groups_.size(); ++k) {
        const QByteArray id = QByteArray::number(int(k + 1));
        out_ += "{\\listoverride\\listid" + id + "\\listoverridecount0\\ls" + id + "}";
    }
    out_ += "}\r\n";
}

} // namespace rtf::writer
