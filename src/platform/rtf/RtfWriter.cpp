#include "platform/rtf/Rtf.h"
#include "platform/rtf/RtfCodePage.h"
#include "platform/rtf/RtfReaderState.h"
#include "platform/rtf/RtfWriterImpl.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <iterator>

namespace rtf::writer {

namespace {

// Prefers the family list and falls back to the single-family property. The result can be empty,
// so callers check before taking the first entry.
QStringList familiesOf(const QTextCharFormat& f) {
    QStringList families = f.fontFamilies().toStringList();
    if (families.isEmpty() && f.hasProperty(QTextFormat::FontFamily))
        families << f.property(QTextFormat::FontFamily).toString();
    return families;
}

const char kHex[] = "0123456789abcdef";

// An "automatic" entry of a colour table as read (no valid colour has alpha 0).
constexpr QRgb kAutoColor = 0x00000001u;

} // namespace

// Leaves the delimiter open, since what follows decides whether a space is needed.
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

// Copies its text unchanged and clears the owed space. When the text ends in a bare control word
// and plain text or hex digits could follow, the caller has to set needSpace_ again.
void Writer::symbol(const char* s) {
    out_ += s;
    needSpace_ = false;
}

void Writer::bytes(const QByteArray& rtf) {
    if (rtf.isEmpty()) return;
    out_ += rtf;
    // after a control word, text needs a delimiter; after a group or symbol it does not
    const char last = rtf.back();
    needSpace_ = (last >= '0' && last <= '9') || (last >= 'a' && last <= 'z') ||
                 (last >= 'A' && last <= 'Z');
}

void Writer::hex(const QByteArray& data) {
    out_ += "\r\n";
    const char* p = data.constData();
    const int n = int(data.size());
    for (int i = 0; i < n; ++i) {
        const uchar b = uchar(p[i]);
        out_ += kHex[b >> 4];
        out_ += kHex[b & 15];
        if ((i & 63) == 63) out_ += "\r\n";
    }
    needSpace_ = false;
}

int Writer::fontId(const QString& family) {
    auto it = fontIds_.constFind(family);
    if (it != fontIds_.constEnd()) return it.value();
    // the lowest number the file's fonts leave free
    while (usedFontIds_.contains(nextFontId_))
        ++nextFontId_;
    const int id = nextFontId_++;
    fonts_.emplace_back(id, family);
    fontIds_.insert(family, id);
    return id;
}

int Writer::colorId(const QColor& c) {
    // Opaque alpha is forced so that a real colour cannot equal kAutoColor, and so that shades
    // differing just in alpha share an entry.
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
    s.hidden = f.boolProperty(HiddenProperty);
    // the dotted line that marks hidden text is not the text's own underline
    s.underline = f.underlineStyle() != QTextCharFormat::NoUnderline &&
                  !(s.hidden && f.underlineStyle() == QTextCharFormat::DotLine);
    // right-to-left letters show the emphasis of \ab and \ai
    const bool rtl = f.boolProperty(RtlRunProperty);
    s.abold = rtl ? s.bold : f.boolProperty(AssocBoldProperty);
    s.aitalic = rtl ? s.italic : f.boolProperty(AssocItalicProperty);
    if (f.hasProperty(CharSpacingProperty))
        s.spacing = qBound(-31680, f.intProperty(CharSpacingProperty), 31680);
    else if (f.fontLetterSpacingType() == QFont::AbsoluteSpacing && f.fontLetterSpacing() != 0)
        s.spacing = qBound(-31680, qRound(f.fontLetterSpacing() * 15), 31680);
    if (hasStyles() && f.hasProperty(CharStyleProperty)) s.style = f.intProperty(CharStyleProperty);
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
    if (n.hidden != c.hidden) n.hidden ? word("v") : word("v", 0);
    if (n.abold != c.abold) n.abold ? word("ab") : word("ab", 0);
    if (n.aitalic != c.aitalic) n.aitalic ? word("ai") : word("ai", 0);
    if (n.spacing != c.spacing) {
        word("expnd", n.spacing / 5); // quarter points, for readers that know no twips
        word("expndtw", n.spacing);
    }
    const QString link = c.link;
    const int af = c.af, afs = c.afs, style = c.style;
    c = n;
    c.link = link;
    c.af = af;
    c.afs = afs;
    c.style = style; // the style's group says which it is
}

// Properties switched on are switched off again before a paragraph mark: readers that give
// the mark the formatting of the text before it drop a raised mark's paragraph, or lower the
// rest of the document. The font and size stay: they are the mark's own.
void Writer::closeToggles() {
    CharState n = cur_;
    n.bold = n.italic = n.underline = n.strike = n.protect = n.caps = n.scaps = false;
    n.hidden = n.abold = n.aitalic = false;
    n.fg = n.bg = 0;
    n.script = 0;
    n.offset = 0;
    n.spacing = 0;
    charDelta(n);
}

// A run of a character style stands in a group of its own: the style ends with it.
void Writer::setCharStyle(int style) {
    if (style == charStyle_) return;
    if (charStyle_ >= 0) {
        symbol("}");
        cur_ = beforeStyle_;
    }
    charStyle_ = style;
    if (style < 0) return;
    beforeStyle_ = cur_;
    symbol("{");
    word("cs", style);
}

void Writer::closeGroups() {
    setCharStyle(-1);
    setLink(QString());
    setField(QTextCharFormat());
}

// Moves from the current link to href, closing the open hyperlink field first if there is one. An
// empty href just closes. Call it before charDelta, so that formatting words land inside the new
// group.
void Writer::setLink(const QString& href) {
    if (href == link_ && inLink_ == !href.isEmpty()) return;
    if (inLink_) {
        // Closes the inner result group, \fldrslt and \field. A reader drops the formatting set
        // inside them, hence the restored cur_.
        symbol("}}}");
        cur_ = beforeLink_;
        inLink_ = false;
    }
    link_ = href;
    if (href.isEmpty()) return;
    beforeLink_ = cur_;
    symbol("{\\field{\\*\\fldinst{HYPERLINK \"");
    QString escaped = href;
    // A bare quote would end the quoted target in the field instruction. Backslashes and braces
    // are escaped by text().
    escaped.replace(QLatin1Char('"'), QLatin1String("%22"));
    text(escaped, 0, int(escaped.size()));
    symbol("\"}}{\\fldrslt{");
    inLink_ = true;
}

// Works like setLink for fields that are not hyperlinks, told apart by their id, with -1 for none.
// A link still open inside the field must be closed first, or the three braces would close the
// wrong groups.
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
    // Keeps the field well formed when no instruction was stored.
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
            // In a symbol font the character goes back as its byte in that font. A negative result
            // means there is none, and the character takes the ordinary path below.
            const int b = symbolByte(symbolPage_, c);
            if (b >= 0x80 || (b >= 0 && b < 0x20)) {
                out_ += "\\'";
                out_ += kHex[b >> 4];
                out_ += kHex[b & 15];
                // The hex form begins with a backslash and has a fixed length, so it needs no
                // delimiter on either side.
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
            // A reader swallows one space after a control word. Without this one, the text would
            // run into the word or lose its own leading space.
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
        // The remaining control characters have no place in RTF text and are dropped.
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
            // A fallback that is itself RTF syntax gets its backslash put in front after the fact.
            if (fb == '\\' || fb == '{' || fb == '}') out_.insert(out_.size() - 1, '\\');
        }
        needSpace_ = false;
    }
}

void Writer::paragraphProps(const QTextBlock& b, int tableDepth) {
    const QTextBlockFormat bf = b.blockFormat();
    symbol("\\pard");
    needSpace_ = true;
    if (hasStyles() && bf.hasProperty(StyleProperty)) word("s", bf.intProperty(StyleProperty));
    if (tableDepth > 0) word("intbl");
    if (tableDepth > 1) word("itap", tableDepth);
    QTextList* list = b.textList();
    if (list) lists_.paragraph(*this, b, list);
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
    switch (bf.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        if (bf.lineHeight() > 0 && qAbs(bf.lineHeight() - 100) > 0.01) {
            word("sl", qRound(bf.lineHeight() * 240 / 100));
            word("slmult", 1);
        }
        break;
    case QTextBlockFormat::MinimumHeight:
        word("sl", qRound(bf.lineHeight() * 15));
        word("slmult", 0);
        break;
    case QTextBlockFormat::FixedHeight:
        word("sl", -qRound(bf.lineHeight() * 15));
        word("slmult", 0);
        break;
    default:
        break;
    }
    const QList<QTextOption::Tab> tabs = bf.tabPositions();
    const QString leaders = bf.stringProperty(TabLeadersProperty);
    for (int i = 0; i < tabs.size(); ++i) {
        const QTextOption::Tab& t = tabs[i];
        const int leader = leaders.size() == tabs.size() ? leaders[i].unicode() - u'0' : 0;
        if (leader > 0 && leader <= int(std::size(reader::kTabLeaders)))
            word(reader::kTabLeaders[leader - 1]);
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
    if (bf.hasProperty(KeptParaProperty)) bytes(keptRtf(bf, KeptParaProperty));
}

void Writer::block(const QTextBlock& b, const char* mark, int tableDepth) {
    paragraphProps(b, tableDepth);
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
        // fields hold links, links hold character styles: the inner one closes first
        if (st.field != field_) {
            setCharStyle(-1);
            setLink(QString());
            setField(frag.charFormat());
        }
        if (st.link != link_ || inLink_ == st.link.isEmpty()) setCharStyle(-1);
        setLink(st.link);
        setCharStyle(st.style);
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
                writePicture(*this, image);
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
    closeGroups();
    if (sep >= start_ && sep < end_) {
        if (!wroteText) charDelta(stateOf(b.charFormat(), -1 - b.charFormatIndex()));
        closeToggles();
        symbol(mark);
    }
}

namespace {

// The table of a block that lies directly in the document's top frame, if any.
const QTextTable* topTable(const QTextDocument& doc, const QTextBlock& b) {
    QTextFrame* root = doc.rootFrame();
    QTextFrame* f = doc.frameAt(b.position());
    if (f == root) return nullptr;
    // Climbs to the frame directly below the root, so a block in a nested table yields the
    // outermost table. A frame that is not a table gives null.
    while (f && f->parentFrame() != root)
        f = f->parentFrame();
    return qobject_cast<const QTextTable*>(f);
}

} // namespace

void Writer::body() {
    if (start_ >= end_) return;
    for (QTextBlock b = doc_.findBlock(start_); b.isValid() && b.position() < end_;) {
        // A table wholly in the range is written as one; of a table partly in it, the
        // paragraphs in range are written as paragraphs.
        const QTextTable* t = topTable(doc_, b);
        const auto whole = [&](const QTextTable* table) {
            return table && table->firstPosition() >= start_ && table->lastPosition() < end_;
        };
        if (whole(t)) {
            writeTable(*this, t, 1);
            b = doc_.findBlock(t->lastPosition() + 1);
            continue;
        }
        // Qt puts an empty block before a table that begins the document: not the file's
        if (b.position() == 0 && b.length() == 1 && start_ == 0 &&
            whole(topTable(doc_, b.next()))) {
            b = b.next();
            continue;
        }
        block(b, "\\par\r\n");
        b = b.next();
    }
}

QByteArray Writer::header(int defaultFont, const QByteArray& keptHeader) {
    QByteArray out;
    out.reserve(512 + int(fonts_.size()) * 40 + keptHeader.size() + keptFontTable_.size() +
                styleSheet_.size());
    const QByteArray deff = QByteArray::number(defaultFont);
    out += "{\\rtf1\\ansi\\ansicpg1252\\deff" + deff + "\\uc1";
    if (keptFontTable_.endsWith('}'))
        out += keptFontTable_.chopped(1); // the file's fonts, then ours
    else
        out += "{\\fonttbl";
    for (const auto& [id, family] : fonts_) {
        out += "{\\f" + QByteArray::number(id) +
               (symbolPageOf(family, -1) ? "\\ftech\\fcharset2 " : "\\fnil\\fcharset0 ");
        out += escapedText(family);
        out += ";}";
    }
    out += "}\r\n{\\colortbl ;";
    for (QRgb c : colors_) {
        if (c != kAutoColor)
            out += "\\red" + QByteArray::number(qRed(c)) + "\\green" +
                   QByteArray::number(qGreen(c)) + "\\blue" + QByteArray::number(qBlue(c));
        out += ';';
    }
    out += "}\r\n";
    if (!styleSheet_.isEmpty()) out += styleSheet_ + "\r\n";
    if (!lists_.empty()) lists_.tables(out);
    // Naming the producer also tells LibreOffice to take runs of spaces as they are.
    out += "{\\*\\generator Scrivlet;}";
    out += keptHeader;
    out += "\\viewkind4\\f" + deff + "\\fs" + QByteArray::number(defaultSize_) + "\r\n";
    return out;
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
    styleSheet_ = root.property(KeptStyleSheetProperty).toByteArray();
    if (!keptFontTable_.isEmpty()) {
        for (const QString& f : root.property(KeptFontsProperty).toStringList()) {
            const int id = f.section(QLatin1Char('\t'), 0, 0).toInt();
            const QString family = f.section(QLatin1Char('\t'), 1);
            if (!fontIds_.contains(family)) fontIds_.insert(family, id);
            usedFontIds_.insert(id);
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
    body();
    QByteArray out = header(defaultFont, keptHeader);
    out += out_;
    out += "}\r\n";
    return out;
}

} // namespace rtf::writer

namespace rtf {

QByteArray write(const QTextDocument& document) {
    // The character count includes the final paragraph separator, so the last paragraph gets its
    // \par.
    return write(document, 0, document.characterCount());
}

QByteArray write(const QTextDocument& document, int start, int end) {
    start = qBound(0, start, document.characterCount());
    end = qBound(start, end, document.characterCount());
    writer::Writer w(document, start, end);
    return w.run();
}

} // namespace rtf
