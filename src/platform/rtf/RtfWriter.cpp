#include "platform/rtf/Rtf.h"
#include "platform/rtf/RtfCodePage.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <vector>

namespace rtf {

namespace {

struct CharState {
    int font = 0;
    int size = 24; // half-points
    int fg = 0, bg = 0;
    int offset = 0; // half-points
    int af = -1;    // associated font and size of double-byte text, as last written
    int afs = -1;
    bool bold = false, italic = false, underline = false, strike = false;
    bool protect = false, caps = false, scaps = false;
    unsigned char script = 0;
    QString link;
    // What the format's text is, looked at once for each format rather than each run.
    enum class Kind : unsigned char { Text, Kept, Special, Image } kind = Kind::Text;
    bool pageNumber = false; // a special character that is the page number, not a note mark
    int field = -1;          // the field the text belongs to
    int symbolPage = 0;      // the symbol font's code page, 0 for other fonts
};

QStringList familiesOf(const QTextCharFormat& f) {
    QStringList families = f.fontFamilies().toStringList();
    if (families.isEmpty() && f.hasProperty(QTextFormat::FontFamily))
        families << f.property(QTextFormat::FontFamily).toString();
    return families;
}

class Writer {
public:
    Writer(const QTextDocument& doc, int start, int end) : doc_(doc), start_(start), end_(end) {}
    QByteArray run();

private:
    void block(const QTextBlock& b, const char* mark = "\\par\r\n", bool inTable = false);
    void paragraphProps(const QTextBlock& b, bool inTable);
    void table(const QTextTable* t);
    void listText(const QTextBlock& b, QTextList* list);
    void charDelta(const CharState& next);
    void text(const QString& s, int from, int to);
    void picture(const QTextImageFormat& f);
    void word(const char* w);
    void word(const char* w, int param);
    void symbol(const char* s); // a control symbol or word that needs no delimiter after it
    void setLink(const QString& href);
    void setField(const QTextCharFormat& f);
    int fontId(const QString& family);
    int colorId(const QColor& c);
    const CharState& stateOf(const QTextCharFormat& f, int index);
    const CharState& stateOf(const QTextFragment& frag); // without a copy of a known format

    const QTextDocument& doc_;
    int start_, end_;
    QByteArray out_;
    bool needSpace_ = false;
    CharState cur_;
    CharState beforeLink_;
    bool inLink_ = false;
    QString link_;
    int field_ = -1;     // the field whose result is being written
    int symbolPage_ = 0; // of the text being written in a symbol font: its bytes go back
    CharState beforeField_;

    std::vector<std::pair<int, QString>> fonts_; // fonts the file did not have, by number
    QHash<QString, int> fontIds_;
    int nextFontId_ = 0;
    QByteArray keptFontTable_; // the font table as read, when kept groups refer to it
    std::vector<QRgb> colors_;
    QHash<QRgb, int> colorIds_;
    // Lists written: the levels of one source list (ListIdProperty) make one RTF list.
    struct ListGroup {
        QTextListFormat levels[9];
        bool has[9] = {};
    };
    std::vector<ListGroup> groups_;
    QHash<QTextList*, int> listGroups_; // list -> index into groups_
    QHash<int, int> sourceGroups_;      // source list id -> index into groups_
    ListNumbering numbering_;
    void listTable();
    QHash<int, CharState> states_;
    QString defaultFamily_;
    int defaultSize_ = 24;
};

const char kHex[] = "0123456789abcdef";

// An "automatic" entry of a colour table as read (no valid colour has alpha 0).
constexpr QRgb kAutoColor = 0x00000001u;

void Writer::word(const char* w) {
    out_ += '\\';
    out_ += w;
    needSpace_ = true;
}

void Writer::word(const char* w, int param) {
    out_ += '\\';
    out_ += w;
    out_ += QByteArray::number(param);
    needSpace_ = true;
}

void Writer::symbol(const char* s) {
    out_ += s;
    needSpace_ = false;
}

int Writer::fontId(const QString& family) {
    auto it = fontIds_.constFind(family);
    if (it != fontIds_.constEnd()) return it.value();
    const int id = nextFontId_++;
    fonts_.emplace_back(id, family);
    fontIds_.insert(family, id);
    return id;
}

int Writer::colorId(const QColor& c) {
    const QRgb rgb = c.rgb() | 0xFF000000u;
    auto it = colorIds_.constFind(rgb);
    if (it != colorIds_.constEnd()) return it.value();
    colors_.push_back(rgb);
    const int id = int(colors_.size()); // index 0 of the table is "automatic"
    if (rgb == kAutoColor) return id;
    colorIds_.insert(rgb, id);
    return id;
}

const CharState& Writer::stateOf(const QTextFragment& frag) {
    const int index = frag.charFormatIndex();
    const auto it = states_.constFind(index);
    return it != states_.constEnd() ? it.value() : stateOf(frag.charFormat(), index);
}

const CharState& Writer::stateOf(const QTextCharFormat& f, int index) {
    auto it = states_.constFind(index);
    if (it != states_.constEnd()) return it.value();
    CharState s;
    const QStringList families = familiesOf(f);
    s.font = fontId(families.isEmpty() || families.first().isEmpty() ? defaultFamily_
                                                                     : families.first());
    if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0)
        s.size = qBound(1, qRound(f.fontPointSize() * 2), 3276);
    else
        s.size = defaultSize_;
    s.bold = f.fontWeight() >= QFont::DemiBold;
    s.italic = f.fontItalic();
    s.underline = f.fontUnderline();
    s.strike = f.fontStrikeOut();
    s.caps = f.fontCapitalization() == QFont::AllUppercase;
    s.scaps = f.fontCapitalization() == QFont::SmallCaps;
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        s.fg = colorId(f.foreground().color());
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        s.bg = colorId(f.background().color());
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        s.script = 1;
    else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        s.script = 2;
    if (f.hasProperty(CharOffsetProperty))
        s.offset = qBound(-3276, qRound(f.intProperty(CharOffsetProperty) / 10.0), 3276);
    else if (f.baselineOffset() != 0)
        s.offset = qBound(-3276, qRound(f.baselineOffset() / 100.0 * s.size), 3276);
    s.protect = f.boolProperty(ProtectedProperty);
    if (f.isAnchor()) s.link = f.anchorHref();
    if (f.objectType() == KeptObjectType) {
        s.kind = CharState::Kind::Kept;
    } else if (f.hasProperty(SpecialCharProperty)) {
        s.kind = CharState::Kind::Special;
        s.pageNumber = f.intProperty(SpecialCharProperty) == 1;
    } else if (f.isImageFormat()) {
        s.kind = CharState::Kind::Image;
    }
    if (f.hasProperty(FieldIdProperty)) s.field = f.intProperty(FieldIdProperty);
    s.symbolPage = families.isEmpty() ? 0 : symbolPageOf(families.first(), -1);
    return states_.insert(index, s).value();
}

void Writer::charDelta(const CharState& n) {
    CharState& c = cur_;
    if (n.font != c.font) word("f", n.font);
    if (n.size != c.size) word("fs", n.size);
    if (n.bold != c.bold) n.bold ? word("b") : word("b", 0);
    if (n.italic != c.italic) n.italic ? word("i") : word("i", 0);
    if (n.underline != c.underline) n.underline ? word("ul") : word("ulnone");
    if (n.strike != c.strike) n.strike ? word("strike") : word("strike", 0);
    if (n.caps != c.caps) n.caps ? word("caps") : word("caps", 0);
    if (n.scaps != c.scaps) n.scaps ? word("scaps") : word("scaps", 0);
    if (n.fg != c.fg) word("cf", n.fg);
    if (n.bg != c.bg) word("highlight", n.bg);
    if (n.script != c.script) {
        if (n.script == 1)
            word("super");
        else if (n.script == 2)
            word("sub");
        else {
            word("nosupersub"); // also ends a raised or lowered baseline
            c.offset = 0;
        }
    }
    if (n.offset != c.offset) n.offset >= 0 ? word("up", n.offset) : word("dn", -n.offset);
    if (n.protect != c.protect) n.protect ? word("protect") : word("protect", 0);
    const QString link = c.link;
    const int af = c.af, afs = c.afs;
    c = n;
    c.link = link;
    c.af = af;
    c.afs = afs;
}

void Writer::setLink(const QString& href) {
    if (href == link_ && inLink_ == !href.isEmpty()) return;
    if (inLink_) {
        symbol("}}}");
        cur_ = beforeLink_;
        inLink_ = false;
    }
    link_ = href;
    if (href.isEmpty()) return;
    beforeLink_ = cur_;
    symbol("{\\field{\\*\\fldinst{HYPERLINK \"");
    QString escaped = href;
    escaped.replace(QLatin1Char('"'), QLatin1String("%22"));
    text(escaped, 0, int(escaped.size()));
    symbol("\"}}{\\fldrslt{");
    inLink_ = true;
}

void Writer::setField(const QTextCharFormat& f) {
    const int id = f.hasProperty(FieldIdProperty) ? f.intProperty(FieldIdProperty) : -1;
    if (id == field_) return;
    if (field_ >= 0) {
        symbol("}}}");
        cur_ = beforeField_;
    }
    field_ = id;
    if (id < 0) return;
    beforeField_ = cur_;
    QByteArray inst = keptRtf(f, FieldInstProperty);
    if (inst.isEmpty()) inst = "{\\*\\fldinst }";
    symbol("{\\field");
    out_ += inst;
    symbol("{\\fldrslt{");
}

void Writer::text(const QString& s, int from, int to) {
    const QChar* d = s.constData();
    for (int i = from; i < to; ++i) {
        const char16_t c = d[i].unicode();
        if (symbolPage_) {
            const int b = symbolByte(symbolPage_, c);
            if (b >= 0x80 || (b >= 0 && b < 0x20)) {
                out_ += "\\'";
                out_ += kHex[b >> 4];
                out_ += kHex[b & 15];
                needSpace_ = false;
                continue;
            }
            if (b >= 0x20 && c >= 0x80) {
                if (needSpace_) {
                    out_ += ' ';
                    needSpace_ = false;
                }
                if (b == '\\' || b == '{' || b == '}') out_ += '\\';
                out_ += char(b);
                continue;
            }
        }
        if (c >= 0x20 && c < 0x80) {
            if (needSpace_) {
                out_ += ' ';
                needSpace_ = false;
            }
            if (c == '\\' || c == '{' || c == '}') out_ += '\\';
            out_ += char(c);
            continue;
        }
        switch (c) {
        case u'\t':
            word("tab");
            continue;
        case 0x2028:
        case 0x2029:
            word("line");
            continue;
        case 0x00A0:
            symbol("\\~");
            continue;
        case 0x00AD:
            symbol("\\-");
            continue;
        case 0x2011:
            symbol("\\_");
            continue;
        case 0xFFFC:
            continue; // an object that is not a picture
        default:
            break;
        }
        if (c < 0x20) continue;
        // \uN with a cp1252 byte (or "?") for readers that do not know \u.
        out_ += "\\u";
        out_ += QByteArray::number(c > 32767 ? int(c) - 65536 : int(c));
        const unsigned char fb = toCp1252(c);
        if (fb >= 0x80) {
            out_ += "\\'";
            out_ += kHex[fb >> 4];
            out_ += kHex[fb & 15];
        } else {
            out_ += fb ? char(fb) : '?';
            if (fb == '\\' || fb == '{' || fb == '}') out_.insert(out_.size() - 1, '\\');
        }
        needSpace_ = false;
    }
}

QSize pngSize(const QByteArray& png) {
    if (png.size() < 24) return QSize();
    auto be32 = [&](int at) {
        return int(quint32(uchar(png[at])) << 24 | quint32(uchar(png[at + 1])) << 16 |
                   quint32(uchar(png[at + 2])) << 8 | quint32(uchar(png[at + 3])));
    };
    return QSize(be32(16), be32(20));
}

void Writer::picture(const QTextImageFormat& f) {
    QByteArray header;
    QByteArray data;
    int pixW = 0, pixH = 0;
    if (f.hasProperty(PictHeaderProperty)) {
        header = f.property(PictHeaderProperty).toByteArray();
        data = f.property(PictDataProperty).toByteArray();
    } else {
        const QVariant res = doc_.resource(QTextDocument::ImageResource, QUrl(f.name()));
        static const QByteArray pngMagic("\x89PNG\r\n\x1a\n", 8);
        QImage image;
        if (res.userType() == QMetaType::QByteArray) {
            const QByteArray bytes = res.toByteArray();
            if (bytes.startsWith(pngMagic)) {
                data = bytes;
                const QSize sz = pngSize(bytes);
                pixW = sz.width();
                pixH = sz.height();
            } else {
                image.loadFromData(bytes);
            }
        } else if (res.userType() == QMetaType::QImage) {
            image = res.value<QImage>();
        } else if (res.userType() == QMetaType::QPixmap) {
            image = res.value<QPixmap>().toImage();
        }
        if (data.isEmpty()) {
            if (image.isNull()) return; // nothing to show, nothing to keep
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            pixW = image.width();
            pixH = image.height();
        }
        header = "\\pngblip\\picw" + QByteArray::number(pixW) + "\\pich" + QByteArray::number(pixH);
    }
    qreal w = f.width(), h = f.height();
    if (w <= 0 && h <= 0) {
        w = pixW;
        h = pixH;
    } else if (w <= 0) {
        w = pixH > 0 ? h * pixW / pixH : h;
    } else if (h <= 0) {
        h = pixW > 0 ? w * pixH / pixW : w;
    }
    symbol("{\\pict");
    out_ += header;
    word("picwgoal", qRound(w * 15));
    word("pichgoal", qRound(h * 15));
    out_ += "\r\n";
    const char* p = data.constData();
    const int n = int(data.size());
    for (int i = 0; i < n; ++i) {
        const uchar b = uchar(p[i]);
        out_ += kHex[b >> 4];
        out_ += kHex[b & 15];
        if ((i & 63) == 63) out_ += "\r\n";
    }
    symbol("}");
}

void Writer::paragraphProps(const QTextBlock& b, bool inTable) {
    const QTextBlockFormat bf = b.blockFormat();
    symbol("\\pard");
    needSpace_ = true;
    if (inTable) word("intbl");
    QTextList* list = b.textList();
    if (list) listText(b, list);
    const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        word("qc");
    else if (a & Qt::AlignJustify)
        word("qj");
    else if (a & (Qt::AlignRight | Qt::AlignTrailing))
        word("qr");
    int li = qRound(bf.leftMargin() * 15), fi = qRound(bf.textIndent() * 15);
    if (list) {
        // The marker sits in the list's indent, left of the text: in RTF it hangs in the
        // first line's indent.
        const qreal listIndent = list->format().indent() * doc_.indentWidth();
        const int readLi = bf.intProperty(ListParaLeftProperty);
        if (bf.hasProperty(ListParaLeftProperty) && bf.textIndent() == 0 &&
            qAbs(bf.leftMargin() - qMax(0.0, readLi / 15.0 - listIndent)) < 0.5) {
            li = readLi; // unchanged since read
            fi = bf.intProperty(ListParaFirstProperty);
        } else {
            li = qRound((bf.leftMargin() + listIndent) * 15);
            fi = qRound((bf.textIndent() - listIndent) * 15);
        }
    }
    if (li) word("li", li);
    if (const int v = qRound(bf.rightMargin() * 15)) word("ri", v);
    if (fi) word("fi", fi);
    if (const int v = qRound(bf.topMargin() * 15)) word("sb", v);
    if (const int v = qRound(bf.bottomMargin() * 15)) word("sa", v);
    for (const QTextOption::Tab& t : bf.tabPositions()) {
        if (t.type == QTextOption::CenterTab)
            word("tqc");
        else if (t.type == QTextOption::RightTab)
            word("tqr");
        else if (t.type == QTextOption::DelimiterTab)
            word("tqdec");
        word("tx", qRound(t.position * 15));
    }
    if (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) word("pagebb");
    if (bf.hasProperty(QTextFormat::BackgroundBrush) && bf.background().style() != Qt::NoBrush)
        word("cbpat", colorId(bf.background().color()));
    if (bf.layoutDirection() == Qt::RightToLeft) word("rtlpar");
}

bool isBullet(QTextListFormat::Style s) {
    return s == QTextListFormat::ListDisc || s == QTextListFormat::ListCircle ||
           s == QTextListFormat::ListSquare;
}

void Writer::listText(const QTextBlock& b, QTextList* list) {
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
        ListGroup& g = groups_[size_t(group)];
        if (!g.has[level]) {
            g.levels[level] = lf;
            g.has[level] = true;
        }
    }
    // The marker as text, for readers that know no lists.
    symbol("{\\listtext");
    needSpace_ = true;
    if (isBullet(style)) {
        text(QString(style == QTextListFormat::ListCircle   ? QChar(0x25E6)
                     : style == QTextListFormat::ListSquare ? QChar(0x25AA)
                                                            : QChar(0x2022)),
             0, 1);
    } else {
        const QString marker = numbering_.marker(b);
        text(marker, 0, int(marker.size()));
    }
    word("tab");
    symbol("}");
    // The same list in the older form that simple word processors read.
    if (isBullet(style)) {
        symbol("{\\*\\pn\\pnlvlblt");
        word("pnf", fontId(QStringLiteral("Symbol")));
        symbol("\\pnindent0{\\pntxtb\\'b7}}");
    } else {
        const char* kind = style == QTextListFormat::ListLowerAlpha   ? "pnlcltr"
                           : style == QTextListFormat::ListUpperAlpha ? "pnucltr"
                           : style == QTextListFormat::ListLowerRoman ? "pnlcrm"
                           : style == QTextListFormat::ListUpperRoman ? "pnucrm"
                                                                      : "pndec";
        symbol("{\\*\\pn\\pnlvlbody\\pnindent0");
        word("pnstart", lf.hasProperty(ListStartProperty) ? lf.intProperty(ListStartProperty) : 1);
        word(kind);
        symbol("{\\pntxta .}}");
    }
    word("ls", group + 1);
    word("ilvl", level);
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

void Writer::listTable() {
    out_ += "{\\*\\listtable";
    for (size_t k = 0; k < groups_.size(); ++k) {
        const ListGroup& g = groups_[k];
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

void Writer::block(const QTextBlock& b, const char* mark, bool inTable) {
    paragraphProps(b, inTable);
    const int bStart = b.position();
    const int sep = bStart + b.length() - 1;
    bool wroteText = false;
    // A block's runs follow each other from its start: each one's place is counted here,
    // not looked up.
    int next = bStart;
    for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        const int fs = next, fe = fs + frag.length();
        next = fe;
        const int from = qMax(fs, start_), to = qMin(fe, end_);
        if (from >= to) continue;
        const CharState& st = stateOf(frag);
        if (st.field != field_) {
            setLink(QString()); // fields and links nest: the inner one closes first
            setField(frag.charFormat());
        }
        setLink(st.link);
        charDelta(st);
        if (st.kind == CharState::Kind::Kept) {
            const QByteArray kept = keptRtf(frag.charFormat());
            for (int i = from; i < to; ++i)
                out_ += kept;
            needSpace_ = false;
        } else if (st.kind == CharState::Kind::Special) {
            // a page number or footnote mark: the word, not the number we show
            word(st.pageNumber ? "chpgn" : "chftn");
        } else if (st.kind == CharState::Kind::Image) {
            const QTextImageFormat image = frag.charFormat().toImageFormat();
            for (int i = from; i < to; ++i)
                picture(image);
        } else {
            const QString t = frag.text();
            if (cur_.af != st.font || cur_.afs != st.size) {
                for (int i = from - fs; i < to - fs; ++i) {
                    if (t[i].unicode() >= 0x2E80) {
                        // Readers pick the font of CJK text from \dbch\af, not \f.
                        word("dbch");
                        word("af", st.font);
                        word("afs", st.size);
                        word("loch");
                        cur_.af = st.font;
                        cur_.afs = st.size;
                        break;
                    }
                }
            }
            symbolPage_ = st.symbolPage;
            text(t, from - fs, to - fs);
            symbolPage_ = 0;
        }
        wroteText = true;
    }
    setLink(QString());
    setField(QTextCharFormat());
    if (sep >= start_ && sep < end_) {
        if (!wroteText) charDelta(stateOf(b.charFormat(), -1 - b.charFormatIndex()));
        symbol(mark);
    }
}

// The table of a block that lies directly in the document's top frame, if any.
const QTextTable* topTable(const QTextDocument& doc, const QTextBlock& b) {
    QTextFrame* root = doc.rootFrame();
    QTextFrame* f = doc.frameAt(b.position());
    if (f == root) return nullptr;
    while (f && f->parentFrame() != root)
        f = f->parentFrame();
    return qobject_cast<const QTextTable*>(f);
}

void Writer::table(const QTextTable* t) {
    const QTextTableFormat tf = t->format();
    const int columns = t->columns();
    const QList<QTextLength> widths = tf.columnWidthConstraints();
    std::vector<int> edges{0};
    for (int c = 0; c < columns; ++c) {
        const QTextLength w = c < widths.size() ? widths[c] : QTextLength();
        const int twips = w.type() == QTextLength::FixedLength ? qRound(w.rawValue() * 15)
                          : w.type() == QTextLength::PercentageLength
                              ? qRound(w.rawValue() * 9000 / 100)
                              : 9000 / qMax(1, columns);
        edges.push_back(edges.back() + qMax(15, twips));
    }
    const bool borders = tf.border() > 0 && tf.borderStyle() != QTextFrameFormat::BorderStyle_None;
    for (int r = 0; r < t->rows(); ++r) {
        symbol("\\trowd");
        word("trgaph", 108);
        word("trleft", 0);
        // Cells of the row: each starts at its column; a cell covered from above continues a
        // vertical merge.
        std::vector<QTextTableCell> cells;
        for (int c = 0; c < columns;) {
            const QTextTableCell cell = t->cellAt(r, c);
            const int span = qMax(1, cell.columnSpan());
            if (cell.row() != r)
                word("clvmrg");
            else if (cell.rowSpan() > 1)
                word("clvmgf");
            if (borders) {
                for (const char* side : {"clbrdrt", "clbrdrl", "clbrdrb", "clbrdrr"}) {
                    word(side);
                    word("brdrs");
                    word("brdrw", 10);
                }
            }
            word("cellx", edges[size_t(qMin(columns, cell.column() + span))]);
            cells.push_back(cell);
            c = cell.column() + span;
        }
        out_ += "\r\n";
        for (const QTextTableCell& cell : cells) {
            if (cell.row() != r) {
                symbol("\\pard");
                word("intbl");
                symbol("\\cell\r\n");
                continue;
            }
            const int last = cell.lastPosition();
            for (QTextBlock b = doc_.findBlock(cell.firstPosition()); b.isValid(); b = b.next()) {
                const bool end = b.position() + b.length() - 1 >= last;
                block(b, end ? "\\cell\r\n" : "\\par\r\n", true);
                if (end) break;
            }
        }
        symbol("\\row\r\n");
    }
}

QByteArray Writer::run() {
    const QFont df = doc_.defaultFont();
    defaultFamily_ = df.family();
    defaultSize_ = df.pointSizeF() > 0 ? qRound(df.pointSizeF() * 2) : 24;
    // With groups kept from the file, its fonts and colours keep their numbers.
    const QTextFrameFormat root = doc_.rootFrame()->frameFormat();
    const bool whole = start_ == 0 && end_ >= doc_.characterCount() - 1;
    const QByteArray keptHeader =
        whole ? root.property(KeptHeaderProperty).toByteArray() : QByteArray();
    keptFontTable_ = root.property(KeptFontTableProperty).toByteArray();
    if (!keptFontTable_.isEmpty()) {
        for (const QString& f : root.property(KeptFontsProperty).toStringList()) {
            const int id = f.section(QLatin1Char('\t'), 0, 0).toInt();
            const QString family = f.section(QLatin1Char('\t'), 1);
            if (!fontIds_.contains(family)) fontIds_.insert(family, id);
            nextFontId_ = qMax(nextFontId_, id + 1);
        }
    }
    for (const QVariant& c : root.property(KeptColorsProperty).toList()) {
        if (c.isValid()) {
            const QRgb rgb = QRgb(c.toUInt()) | 0xFF000000u;
            colors_.push_back(rgb);
            if (!colorIds_.contains(rgb)) colorIds_.insert(rgb, int(colors_.size()));
        } else {
            colors_.push_back(kAutoColor);
        }
    }
    const int defaultFont = fontId(defaultFamily_);

    cur_.size = defaultSize_;
    cur_.font = defaultFont;
    out_.reserve(qMax(0, end_ - start_) * 2 + 256);

    if (start_ < end_) {
        for (QTextBlock b = doc_.findBlock(start_); b.isValid() && b.position() < end_;) {
            // A table wholly in the range is written as one; of a table partly in it, the
            // paragraphs in range are written as paragraphs.
            const QTextTable* t = topTable(doc_, b);
            if (t && t->firstPosition() >= start_ && t->lastPosition() < end_) {
                table(t);
                b = doc_.findBlock(t->lastPosition() + 1);
                continue;
            }
            block(b);
            b = b.next();
        }
    }
    const QByteArray body = out_;

    out_ = QByteArray();
    out_.reserve(body.size() + 512 + int(fonts_.size()) * 40 + keptHeader.size() +
                 keptFontTable_.size());
    const QByteArray deff = QByteArray::number(defaultFont);
    out_ += "{\\rtf1\\ansi\\ansicpg1252\\deff" + deff + "\\uc1";
    if (keptFontTable_.endsWith('}'))
        out_ += keptFontTable_.chopped(1); // the file's fonts, then ours
    else
        out_ += "{\\fonttbl";
    for (const auto& [id, family] : fonts_) {
        out_ += "{\\f" + QByteArray::number(id) +
                (symbolPageOf(family, -1) ? "\\ftech\\fcharset2" : "\\fnil\\fcharset0");
        needSpace_ = true;
        text(family, 0, int(family.size()));
        out_ += ";}";
    }
    out_ += "}\r\n{\\colortbl ;";
    for (QRgb c : colors_) {
        if (c != kAutoColor)
            out_ += "\\red" + QByteArray::number(qRed(c)) + "\\green" +
                    QByteArray::number(qGreen(c)) + "\\blue" + QByteArray::number(qBlue(c));
        out_ += ';';
    }
    out_ += "}\r\n";
    if (!groups_.empty()) listTable();
    // Naming the producer also tells LibreOffice to take runs of spaces as they are.
    out_ += "{\\*\\generator Scrivlet;}";
    out_ += keptHeader;
    out_ += "\\viewkind4\\f" + deff + "\\fs" + QByteArray::number(defaultSize_) + "\r\n";
    out_ += body;
    out_ += "}\r\n";
    return out_;
}

} // namespace

QByteArray write(const QTextDocument& document) {
    return write(document, 0, document.characterCount());
}

QByteArray write(const QTextDocument& document, int start, int end) {
    start = qBound(0, start, document.characterCount());
    end = qBound(start, end, document.characterCount());
    Writer w(document, start, end);
    return w.run();
}

} // namespace rtf
