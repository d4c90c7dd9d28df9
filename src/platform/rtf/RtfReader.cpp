#include "platform/rtf/Rtf.h"
#include "platform/rtf/RtfCodePage.h"
#include "platform/rtf/RtfKeywords.h"
#include "platform/rtf/RtfProperties.h"
#include "platform/rtf/RtfReaderImpl.h"

#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace rtf::reader {

// The -1 for other characters lets picture data skip anything that is not hex and lets a \' escape
// end early.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void Reader::run() {
    stack_.reserve(64);
    stack_.push_back(State());
    builder_.begin();
    lex(data_, *this);
    finish();
    builder_.end();
}

void Reader::binary(const char* p, int n) {
    if (overflowSkip_) return;
    // a \bin inside the fallback of \u counts as one character
    if (ucSkip_ > 0) --ucSkip_;
    if (st().dest == Dest::Pict) pictures_.binary(p, n);
    star_ = false;
}

void Reader::lineEndSymbol() {
    // "\" before a line end is a paragraph mark
    star_ = false;
    if (overflowSkip_) return;
    if (ucSkip_ > 0)
        --ucSkip_;
    else
        controlWord("par", false, 0);
}

void Reader::openGroup(int at) {
    groupAt_ = at;
    flushBytes();
    star_ = false;
    ucSkip_ = 0;
    if (overflow_ > 0 || int(stack_.size()) >= kMaxDepth) {
        // Deeper groups are read into the deepest state kept, which gets back what it had
        // when they have all closed.
        if (overflow_++ == 0) overflowSaved_ = stack_.back();
        return;
    }
    State s = stack_.back();
    s.openAt = groupAt_;
    s.keep = false;
    stack_.push_back(std::move(s));
}

void Reader::closeGroup(int at) {
    closeAt_ = at;
    flushBytes();
    star_ = false;
    ucSkip_ = 0;
    if (overflow_ > 0) {
        if (overflow_ == overflowSkip_) overflowSkip_ = 0;
        if (--overflow_ == 0) {
            stack_.back() = overflowSaved_;
            updateCodePage();
        }
        return;
    }
    if (stack_.size() <= 1) {
        // The outermost group closed: anything after it is not part of the document.
        done_ = true;
        return;
    }
    State closing = std::move(stack_.back());
    stack_.pop_back();
    if (stack_.size() == 1) done_ = true; // the outermost group closed
    State& parent = stack_.back();
    const auto group = [&] { return data_.mid(closing.openAt, closeAt_ + 1 - closing.openAt); };
    if (closing.keep && parent.dest == Dest::Normal) {
        keepGroup(closing.openAt);
        if (closing.footnote && para_.footnoteMark >= 0 &&
            para_.footnoteMark < int(para_.runs.size()) && closeAt_ + 1 - closing.openAt <= 65536) {
            Run& mark = para_.runs[size_t(para_.footnoteMark)];
            para_.footnoteMark = -1;
            if (mark.format >= 0) {
                const QString text = KeptGroups::footnoteText(group(), fonts_, ansiCp_);
                if (!text.isEmpty()) {
                    QTextCharFormat f = formats_.at(mark.format);
                    f.setToolTip(text);
                    mark.format = formats_.add(f);
                }
            }
        }
    }
    if (closing.dest == Dest::FieldInst && parent.dest == Dest::Normal && closing.field >= 0)
        fields_.at(closing.field).instRtf = group();
    if (closing.field >= 0 && closing.field != parent.field && parent.dest == Dest::Normal)
        endField(closing);
    switch (closing.dest) {
    case Dest::Pict:
        if (parent.dest == Dest::Normal) {
            const int f = formatIndex();
            para_.addObject(pictures_.image(formats_.at(f), builder_), f);
        }
        break;
    case Dest::Pn:
        if (parent.dest != Dest::Pn) {
            parent.para.pnKind = closing.para.pnKind;
            parent.para.pnStart = closing.para.pnStart;
            parent.para.pnLevel = closing.para.pnLevel;
        }
        break;
    case Dest::FontTable:
        fonts_.endEntryGroup(ansiCp_);
        if (parent.dest != Dest::FontTable) fonts_.setRtf(group());
        break;
    case Dest::StyleEntry:
        if (parent.dest != Dest::StyleEntry) styles_.endEntry();
        break;
    case Dest::StyleSheet:
        if (parent.dest != Dest::StyleSheet && parent.dest != Dest::StyleEntry) {
            // written back as read: the paragraphs keep their styles' numbers
            styles_.setRtf(group());
            kept_.markKept();
        }
        break;
    case Dest::Object:
        if (parent.dest == Dest::Normal) endObject(closing);
        break;
    case Dest::LevelText:
    case Dest::LevelNumbers:
    case Dest::ListOverrideTable:
        lists_.closeGroup(closing.dest, parent.dest, data_, closeAt_);
        break;
    default:
        break;
    }
    if (closing.chr.font != parent.chr.font) updateCodePage();
}

void Reader::text(const char* p, int n) {
    star_ = false;
    if (overflowSkip_) return;
    State& s = st();
    while (ucSkip_ > 0 && n > 0) {
        --ucSkip_;
        ++p;
        --n;
    }
    if (n <= 0) return;
    switch (s.dest) {
    case Dest::Normal:
        break;
    case Dest::FontTable:
        fonts_.text(p, n, ansiCp_);
        return;
    case Dest::ColorTable:
        colors_.text(p, n);
        return;
    case Dest::LevelText:
        lists_.levelText(p, n);
        return;
    case Dest::FieldInst:
        fields_.instText(s.field, p, n);
        return;
    case Dest::Pict:
        pictures_.hexText(p, n);
        return;
    default:
        return;
    }
    int i = 0;
    if (cpFont_ != s.chr.font || !cp_) updateCodePage();
    if (cp_->doubleByte()) {
        pendingBytes_.append(p + i, n - i);
        return;
    }
    flushBytes();
    if ((s.chr.dbch && s.chr.dbFont >= 0) || s.chr.hidden ||
        ((s.chr.abold != s.chr.bold || s.chr.aitalic != s.chr.italic) && cp_->rightToLeft())) {
        // text among double-byte characters, right-to-left text of its own emphasis, hidden
        // text: putChar decides per character where it goes
        putChars(p, n);
        return;
    }
    if (!hiddenText_.isEmpty()) flushHidden();
    lastWide_ = false;
    if (s.chr.field >= 0) fields_.at(s.chr.field).shown = true;
    para_.setFormat(formatIndex());
    const bool mapAscii = cp_->symbol();
    // Written in place: appending character by character costs more than the rest of this.
    QString& out = para_.text;
    const qsizetype at = out.size();
    out.resize(at + n - i);
    QChar* o = out.data() + at;
    for (; i < n; ++i) {
        const uchar b = uchar(p[i]);
        if (b == '\t')
            *o++ = QChar(u'\t');
        else if (b >= 0x20)
            *o++ = QChar(b < 0x80 && !mapAscii ? char16_t(b) : cp_->map(b));
    }
    out.truncate(o - out.constData());
}

void Reader::hexByte(int byte) {
    star_ = false;
    if (overflowSkip_) return;
    if (ucSkip_ > 0) {
        --ucSkip_;
        return;
    }
    if (byte < 0) return;
    const uchar b = uchar(byte);
    State& s = st();
    switch (s.dest) {
    case Dest::Normal:
        putByte(b);
        return;
    case Dest::FontTable:
        fonts_.hexByte(b);
        return;
    case Dest::LevelText:
        lists_.levelTextByte(b);
        return;
    case Dest::FieldInst:
        fields_.instByte(s.field, b, ansiCp_);
        return;
    case Dest::Pict:
        // not hex text, but some writers put \'hh in pictures: take the byte as data
        pictures_.byte(b);
        return;
    default:
        return;
    }
}

void Reader::controlSymbol(char c) {
    star_ = c == '*';
    if (star_ || overflowSkip_) return;
    State& s = st();
    if (ucSkip_ > 0 && s.dest != Dest::Skip) {
        --ucSkip_;
        return;
    }
    char16_t ch = 0;
    switch (c) {
    case '\\':
    case '{':
    case '}': {
        const char lit = c;
        text(&lit, 1);
        return;
    }
    case '~':
        ch = 0x00A0;
        break;
    case '-':
        ch = 0x00AD;
        break;
    case '_':
        ch = 0x2011;
        break;
    case '\t':
        ch = u'\t';
        break;
    default:
        return; // \| \: and unknown symbols
    }
    if (s.dest == Dest::Normal) putChar(ch);
}

// Takes one UTF-16 unit, so a character outside the basic plane arrives as two calls. Values are
// written as signed 16-bit numbers: -3913 + 65536 = 61623, which is 0xF0B7, and with a symbol font
// that is looked up as byte 0xB7.
void Reader::unicodeChar(int value) {
    State& s = st();
    const int v = value < 0 ? value + 65536 : value;
    // Set before the range checks, so the fallback is skipped even when the value itself is
    // rejected.
    ucSkip_ = s.uc;
    if (v < 0 || v > 0xFFFF) return;
    if (v < 0x20 && v != '\t') return;
    if (v >= 0xF020 && v <= 0xF0FF) {
        // a symbol font's character by its private-use code: the font's mapping shows it
        if (cpFont_ != s.chr.font || !cp_) updateCodePage();
        if (cp_->symbol()) {
            putChar(cp_->map(uchar(v - 0xF000)));
            return;
        }
    }
    putChar(char16_t(v));
}

void Reader::updateCodePage() {
    flushBytes();
    const int font = st().chr.font;
    cpFont_ = font;
    const int cp = codePageOf(fonts_, font, ansiCp_);
    if (!cp_ || cp_->number() != cp) cp_ = &codePage(cp);
}

void Reader::putByte(unsigned char b) {
    if (cpFont_ != st().chr.font || !cp_) updateCodePage();
    if (cp_->doubleByte()) {
        // Beyond 1 MiB without a flush, further bytes are dropped to bound the memory used.
        if (pendingBytes_.size() < (1 << 20)) pendingBytes_.append(char(b));
        return;
    }
    if (b < 0x20 && b != '\t') return;
    putChar(b < 0x80 && !cp_->symbol() ? char16_t(b) : cp_->map(b));
}

void Reader::flushBytes() {
    if (pendingBytes_.isEmpty()) return;
    QString decoded;
    cp_->decode(pendingBytes_, decoded);
    // Must be cleared before the loop: putChar() flushes whenever bytes are pending and would
    // otherwise decode the same ones again without end.
    pendingBytes_.clear();
    for (QChar ch : decoded)
        if (ch.unicode() >= 0x20 || ch == QLatin1Char('\t')) putChar(ch.unicode());
}

void Reader::putChars(const char* p, int n) {
    for (int i = 0; i < n; ++i) {
        const uchar b = uchar(p[i]);
        if (b == '\t' || b >= 0x20) putChar(b < 0x80 && !cp_->symbol() ? char16_t(b) : cp_->map(b));
    }
}

namespace {

// Letters of the right-to-left scripts (Hebrew, Arabic, Syriac, Thaana ...).
bool isRtlLetter(char16_t c) {
    return (c >= 0x0590 && c < 0x0900) || (c >= 0xFB1D && c < 0xFE00) ||
           (c >= 0xFE70 && c < 0xFF00);
}

} // namespace

void Reader::putChar(char16_t c) {
    if (!pendingBytes_.isEmpty()) flushBytes();
    const CharProps& props = st().chr;
    if (props.field >= 0) fields_.at(props.field).shown = true;
    if (props.hidden && !options_.showHidden) {
        hiddenChar(c);
        return;
    }
    if (!hiddenText_.isEmpty()) flushHidden();
    int f;
    // Spaces and punctuation between wide characters belong to them.
    const bool weak =
        c < 0x80 && !((c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'));
    const bool wide = c >= 0x2E80 || (c >= 0xD800 && c < 0xE000) || (weak && lastWide_);
    lastWide_ = wide;
    if (props.dbch && props.dbFont >= 0 && wide && fonts_.has(props.dbFont)) {
        // CJK and other wide characters in a \dbch run take its associated font
        CharProps wide = props;
        wide.font = props.dbFont;
        if (props.dbSize > 0) wide.size = props.dbSize;
        f = formats_.index(wide);
    } else if ((props.abold != props.bold || props.aitalic != props.italic) && isRtlLetter(c)) {
        // right-to-left letters show the emphasis of \ab and \ai
        CharProps rtl = props;
        rtl.rtl = true;
        f = formats_.index(rtl);
    } else {
        f = formatIndex();
    }
    para_.setFormat(f);
    para_.text += QChar(c);
}

void Reader::hiddenChar(char16_t c) {
    CharProps props = st().chr;
    props.hidden = false;
    if (!hiddenText_.isEmpty() && !(props == hiddenProps_)) flushHidden();
    hiddenProps_ = props;
    if (hiddenText_.size() < (1 << 20)) hiddenText_ += QChar(c);
}

void Reader::flushHidden() {
    // Hidden text stands in the text as a group of its own, in the formatting it has.
    QTextCharFormat f = formats_.at(formats_.index(hiddenProps_));
    f.setObjectType(KeptObjectType);
    setKeptRtf(f, "{\\v " + escapedText(hiddenText_) + "}");
    f.setProperty(HiddenTextProperty, hiddenText_);
    hiddenText_.clear();
    kept_.markKept();
    para_.addObject(f, -1);
}

void Reader::endParagraph() {
    flushBytes();
    emitParagraph(st().para, true);
}

void Reader::emitParagraph(const ParaProps& para, bool terminated) {
    if (!hiddenText_.isEmpty()) flushHidden();
    emitted_ = true;
    ++paragraphs_;
    para_.footnoteMark = -1;
    para_.closeText();
    // \ls0 is a list only where the override table defines it (some writers mean "none").
    const int ls = para.ls > 0 || (para.ls == 0 && lists_.defines(0)) ? para.ls : -1;
    const bool inList = ls >= 0 || para.pnKind != PnNone;

    // Styles and kept words name the file's style sheet and colours: a whole document keeps
    // them, text inserted into another does not.
    const bool whole = builder_.wholeDocument();
    const int listLevel = !inList ? -1 : ls >= 0 ? para.ilvl : para.pnLevel;
    QTextBlockFormat bf = blockFormat(para, colors_, listLevel, builder_.indentWidth(), whole);
    if (!para.kept.isEmpty() && whole) kept_.markKept(); // border colours are the file's
    if (pendingPageBreak_) bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    pendingPageBreak_ = false;

    const QTextCharFormat& cf = formats_.at(formatIndex());
    ListPlacement list;
    list.ls = ls;
    list.ilvl = para.ilvl;
    list.pnKind = para.pnKind;
    list.pnLevel = para.pnLevel;
    if (inList) list.format = lists_.format(para);
    const int depth = endingCell_ ? cellDepth_ : para.tableDepth();
    if (depth > 0) {
        CellParagraph p{bf, cf, std::move(para_.runs), std::move(para_.images), list, nullptr};
        tables_.addParagraph(depth, std::move(p));
        para_.clear();
        return;
    }
    if (tables_.pending()) flushTable();
    builder_.paragraph(bf, cf, terminated, list, para_.runs, formats_.all(), para_.images);
    para_.clear();
}

void Reader::finish() {
    flushBytes();
    if (!hiddenText_.isEmpty()) flushHidden();
    const bool pending = !para_.empty();
    if (pending) emitParagraph(st().para, false);
    if (tables_.pending()) flushTable();
    if (!pending) builder_.finish(lastWasPar_);
    if (tables_.keptAny()) kept_.markKept(); // kept table words name the file's colours
    if (kept_.any() && builder_.wholeDocument())
        kept_.store(builder_, fonts_, colors_, styles_.rtf());
}

bool Reader::inHeader() const {
    return !emitted_ && !sawPard_ && para_.empty() && stack_.size() <= 2;
}

void Reader::keepGroup(int openAt) {
    flushBytes();
    if (!hiddenText_.isEmpty()) flushHidden();
    const QByteArray bytes = data_.mid(openAt, closeAt_ + 1 - openAt);
    if (inHeader()) {
        kept_.addToHeader(bytes);
        return;
    }
    kept_.markKept();
    // An anchor in the text: an object character that carries the group.
    QTextCharFormat f = formats_.at(formatIndex());
    f.setObjectType(KeptObjectType);
    setKeptRtf(f, bytes);
    const QString shown = KeptGroups::shapeText(bytes, fonts_, ansiCp_);
    if (!shown.isEmpty()) f.setProperty(KeptTextProperty, shown);
    para_.addObject(f, -1);
}

void Reader::endField(const State& closing) {
    Field& field = fields_.at(closing.field);
    if (field.hyperlink || field.shown) return;
    const QString inst = field.inst.trimmed().toUpper();
    if (inst.startsWith(QLatin1String("PAGE")) || inst.startsWith(QLatin1String("NUMPAGES")) ||
        inst.startsWith(QLatin1String("SECTIONPAGES"))) {
        // A page number without a stored result: "1", as the field's result
        State& s = st();
        const int outer = s.chr.field;
        s.chr.field = closing.field;
        putChar(u'1');
        s.chr.field = outer;
    } else if (closing.openAt >= 0) {
        // Nothing to show (an equation, a field of a kind we cannot compute): keep it whole.
        keepGroup(closing.openAt);
    }
}

void Reader::endObject(const State& closing) {
    // The object's result (its picture, mostly) shows it; the whole group goes back on saving.
    flushBytes();
    if (!hiddenText_.isEmpty()) flushHidden();
    para_.closeText();
    if (closing.objectParagraph != paragraphs_ || closing.objectRun < 0 ||
        closing.objectRun > int(para_.runs.size()))
        return; // a result of paragraphs: shown, the object's data is not kept
    const QByteArray group = data_.mid(closing.openAt, closeAt_ + 1 - closing.openAt);
    const auto first = para_.runs.begin() + closing.objectRun;
    auto picture = std::find_if(first, para_.runs.end(), [&](const Run& r) {
        return r.image >= 0 && para_.images[size_t(r.image)].isImageFormat();
    });
    kept_.markKept();
    if (picture != para_.runs.end()) {
        QTextCharFormat& image = para_.images[size_t(picture->image)];
        setKeptRtf(image, group, ObjectRtfProperty);
        const Run carrier = *picture;
        para_.runs.erase(first, para_.runs.end());
        para_.runs.push_back(carrier);
        return;
    }
    QString shown;
    for (auto r = first; r != para_.runs.end(); ++r)
        shown += r->text;
    para_.runs.erase(first, para_.runs.end());
    QTextCharFormat f = formats_.at(formatIndex());
    f.setObjectType(KeptObjectType);
    setKeptRtf(f, group);
    shown = shown.trimmed();
    if (!shown.isEmpty()) f.setProperty(KeptTextProperty, shown);
    para_.addObject(f, -1);
}

void Reader::endRow(int depth) {
    flushBytes();
    if (!hiddenText_.isEmpty()) flushHidden();
    CellParagraph* last =
        para_.text.isEmpty() && !para_.runs.empty() ? tables_.lastEndedParagraph(depth) : nullptr;
    bool anchorsOnly = last != nullptr;
    for (const Run& r : para_.runs)
        anchorsOnly = anchorsOnly && r.image >= 0 && !para_.images[size_t(r.image)].isImageFormat();
    if (anchorsOnly) {
        // groups kept between the last cell and the row's end stay with the last cell
        for (Run& r : para_.runs) {
            last->images.push_back(para_.images[size_t(r.image)]);
            r.image = int(last->images.size()) - 1;
            last->runs.push_back(std::move(r));
        }
        para_.clear();
    }
    if (!para_.empty()) {
        endingCell_ = true;
        cellDepth_ = depth;
        endParagraph();
        endingCell_ = false;
        lastWasPar_ = true;
    }
    if (tables_.endRow(depth)) flushTable();
}

void Reader::flushTable() {
    std::vector<TableRow> rows = tables_.finish();
    builder_.table(rows, formats_.all(), colors_);
}

} // namespace rtf::reader

namespace rtf {

void read(const QByteArray& data, QTextDocument& document, const ReadOptions& options) {
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    QTextCursor cursor(&document);
    reader::Reader reader(data, cursor, true, options);
    reader.run();
    document.setUndoRedoEnabled(undo);
}

void insert(const QByteArray& data, QTextCursor& cursor, const ReadOptions& options) {
    if (cursor.isNull()) return;
    reader::Reader reader(data, cursor, false, options);
    reader.run();
}

} // namespace rtf
