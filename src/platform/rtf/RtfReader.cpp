/*
 * Reads RTF bytes in one forward pass and hands paragraphs, tables and pictures to a builder that
 * writes the Qt document. The parse loop splits the input into braces, control words, symbols and
 * plain text. Each group works on a copy of its parent's State, so properties end at the closing
 * brace, and the destination in the top State decides where bytes go. Body text gathers in
 * curText_, moves to runs_ when the format changes, and leaves at the paragraph's end for the
 * builder or for the cell, row and table buffers. Double-byte text waits undecoded in
 * pendingBytes_, so it must be flushed before the group, code page or paragraph changes.
 */
#include "platform/rtf/Rtf.h"
#include "platform/rtf/RtfCodePage.h"
#include "platform/rtf/RtfKeywords.h"
#include "platform/rtf/RtfReaderImpl.h"

#include <QTextCursor>
#include <QTextDocument>

namespace rtf::reader {

// The -1 for other characters lets picture data skip anything that is not hex and lets a \' escape
// end early.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

namespace {

// Tests ASCII ranges only, so a byte of 0x80 or above ends a control word whatever the locale.
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

void Reader::run() {
    stack_.reserve(64);
    // This base State lies below the document's own group, so st() is valid before the first
    // brace. Depth 1 therefore means outside the document and depth 2 directly inside its
    // outermost group.
    stack_.push_back(State());
    formats_.reserve(64);
    builder_.begin();
    parse();
    // Must come before the builder ends: text after the last paragraph mark and a table still
    // being collected are handed over here.
    finish();
    builder_.end();
}

void Reader::parse() {
    const char* p = data_.constData();
    const char* end = p + data_.size();
    while (p < end && !done_) {
        const char c = *p;
        if (c == '{') {
            // The offsets of the braces are recorded before the calls, because the group's bytes
            // are later cut out of data_ from openAt to closeAt_ inclusive.
            groupAt_ = int(p - data_.constData());
            openGroup();
            ++p;
        } else if (c == '}') {
            closeAt_ = int(p - data_.constData());
            closeGroup();
            ++p;
        } else if (c == '\\') {
            ++p;
            if (p >= end) break;
            if (isLetter(*p)) {
                const char* name = p;
                while (p < end && isLetter(*p))
                    ++p;
                // Over-long words are kept whole but cannot match any known word.
                std::string_view word(name, size_t(p - name));
                bool hasParam = false;
                bool negative = false;
                long long value = 0;
                // A minus belongs to the number only when a digit follows. In \b-x the word is b
                // without a parameter, and -x is text.
                if (p < end && *p == '-' && p + 1 < end && *(p + 1) >= '0' && *(p + 1) <= '9') {
                    negative = true;
                    ++p;
                }
                while (p < end && *p >= '0' && *p <= '9') {
                    // Further digits are still consumed but no longer added. The value stays below
                    // 10 to the power 12, so it cannot overflow before the clamp to the int range
                    // below.
                    if (value < 100000000000LL) value = value * 10 + (*p - '0');
                    hasParam = true;
                    ++p;
                }
                // One space after a control word is its delimiter and is swallowed; a second space
                // is text.
                if (p < end && *p == ' ') ++p;
                if (value > 2147483647LL) value = 2147483647LL;
                const int param = int(negative ? -value : value);
                if (word == "bin" && hasParam) {
                    if (ucSkip_ > 0) {
                        // a \bin inside the fallback of \u counts as one character
                        --ucSkip_;
                    }
                    const long long avail = end - p;
                    // The count is limited to the bytes left, and a negative one becomes 0. The
                    // bytes are stepped over by count because raw data may hold braces and
                    // backslashes that must not be parsed.
                    const int n = int(param < 0 ? 0 : (param > avail ? avail : param));
                    if (st().dest == Dest::Pict) picts_.back().data.append(p, n);
                    p += n;
                    star_ = false;
                    continue;
                }
                controlWord(word, hasParam, param);
            } else if (*p == '\'') {
                ++p;
                // Up to two digits are read. With only one, as in \'4 before a g, the byte is 4;
                // with none, no byte is produced.
                int hi = p < end ? hexValue(*p) : -1;
                if (hi >= 0) ++p;
                int lo = (hi >= 0 && p < end) ? hexValue(*p) : -1;
                if (lo >= 0) ++p;
                star_ = false;
                if (ucSkip_ > 0) {
                    // The whole escape counts as one fallback character, however many digits it
                    // had.
                    --ucSkip_;
                    continue;
                }
                if (hi >= 0) hexByte(uchar(lo >= 0 ? hi * 16 + lo : hi));
            } else {
                const char s = *p++;
                if (s == '\r' || s == '\n') {
                    // "\" before a line end is a paragraph mark
                    star_ = false;
                    if (ucSkip_ > 0)
                        --ucSkip_;
                    else
                        controlWord("par", false, 0);
                } else {
                    controlSymbol(s);
                }
            }
        } else if (c == '\r' || c == '\n') {
            // Line ends in the source are not text. They leave star_ and ucSkip_ alone, so a line
            // may break in the middle of either.
            ++p;
        } else {
            const char* start = p;
            while (p < end && *p != '{' && *p != '}' && *p != '\\' && *p != '\r' && *p != '\n')
                ++p;
            star_ = false;
            text(start, int(p - start));
        }
    }
}

// Pending bytes are decoded first, while the outer state is on top. Beyond kMaxDepth a group is
// only counted in overflow_, so its closing brace is matched without popping a State, and its
// contents act on the deepest real one.
void Reader::openGroup() {
    flushBytes();
    star_ = false;
    ucSkip_ = 0;
    if (overflow_ > 0 || int(stack_.size()) >= kMaxDepth) {
        ++overflow_;
        return;
    }
    State s = stack_.back();
    s.openAt = groupAt_;
    // The copy would otherwise inherit the flag, and an inner group would be kept a second time
    // inside its outer one.
    s.keep = false;
    stack_.push_back(std::move(s));
}

// Flushes under the closing state, pops it, then passes on what must outlive the group.
// Destinations are inherited by inner groups, so comparing the closing destination with the
// parent's finds the group where a destination really ends.
void Reader::closeGroup() {
    flushBytes();
    star_ = false;
    ucSkip_ = 0;
    if (overflow_ > 0) {
        --overflow_;
        return;
    }
    if (stack_.size() <= 1) {
        // The outermost group closed: anything after it is not part of the document.
        done_ = true;
        return;
    }
    State closing = std::move(stack_.back());
    stack_.pop_back();
    // Only stops the parse loop; the steps below still run for this last group.
    if (stack_.size() == 1) done_ = true; // the outermost group closed
    State& parent = stack_.back();
    // A kept group within another destination is left out here.
    if (closing.keep && parent.dest == Dest::Normal) {
        keepGroup(closing.openAt);
        if (closing.footnote)
            footnoteText(data_.mid(closing.openAt, closeAt_ + 1 - closing.openAt));
    }
    // The instruction's bytes are stored as soon as its group closes, because formatIndex() copies
    // them into the format of the field's result and caches that format.
    if (closing.dest == Dest::FieldInst && parent.dest == Dest::Normal && closing.field >= 0)
        fields_[size_t(closing.field)].instRtf =
            data_.mid(closing.openAt, closeAt_ + 1 - closing.openAt);
    // Inner groups inherit the field number, so it differs from the parent's only where the field
    // itself ends.
    if (closing.field >= 0 && closing.field != parent.field && parent.dest == Dest::Normal)
        endField(closing);
    switch (closing.dest) {
    case Dest::Pict:
        // Only the outermost group of a picture finishes it. A picture inside another destination
        // is popped without being shown.
        if (parent.dest != Dest::Pict && !picts_.empty()) {
            if (parent.dest == Dest::Normal) finishPict(picts_.back());
            picts_.pop_back();
        }
        break;
    case Dest::Pn:
        // The numbering read inside the group would vanish with its State, so it is copied to the
        // paragraph properties around it.
        if (parent.dest != Dest::Pn) {
            parent.para.pnKind = closing.para.pnKind;
            parent.para.pnStart = closing.para.pnStart;
            parent.para.pnLevel = closing.para.pnLevel;
        }
        break;
    // An inner group holds a font entry, and the outer one is the table. The first table's bytes
    // are kept so that footnote and shape text can later be read with the same font numbers.
    case Dest::FontTable:
        if (parent.dest == Dest::FontTable)
            fontEntry_ = -1;
        else if (fontTableRtf_.isEmpty())
            fontTableRtf_ = data_.mid(closing.openAt, closeAt_ + 1 - closing.openAt);
        break;
    case Dest::StyleEntry:
        if (parent.dest != Dest::StyleEntry) styleKey_ = -1;
        break;
    case Dest::LevelText:
    case Dest::LevelNumbers:
        if (parent.dest == Dest::ListLevel && !lists_.empty() && !lists_.back().levels.empty()) {
            ListLevelDef& level = lists_.back().levels.back();
            const QByteArray group = data_.mid(levelGroupAt_, closeAt_ + 1 - levelGroupAt_);
            if (closing.dest == Dest::LevelNumbers) {
                level.numbersRtf = group;
            } else {
                // The first character of the level text is its length; the rest is the text.
                level.textRtf = group;
                // For the characters 2, 0, full stop and semicolon, the length 2 keeps the 0 and
                // the full stop and drops the closing semicolon. An empty text gives an empty
                // result.
                level.text = levelText_.mid(1, levelText_.isEmpty() ? 0 : levelText_[0].unicode());
                levelText_.clear();
            }
        }
        break;
    default:
        break;
    }
    // Both destinations are the same when an inner entry closes, so this stores one override and
    // clears the pair for the next.
    if (closing.dest == Dest::ListOverrideTable && parent.dest == Dest::ListOverrideTable &&
        overrideLs_ > 0) {
        overrides_[overrideLs_] = overrideId_;
        overrideLs_ = overrideId_ = 0;
    }
    if (closing.chr.font != parent.chr.font) updateCodePage();
}

void Reader::text(const char* p, int n) {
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
        for (int i = 0; i < n; ++i) {
            // A semicolon ends the name, which may have arrived in several pieces. Resetting
            // fontEntry_ makes later characters go nowhere until another entry is chosen.
            if (p[i] == ';') {
                if (fonts_.count(fontEntry_)) {
                    FontEntry& f = fonts_[fontEntry_];
                    f.name = f.name.trimmed();
                }
                fontEntry_ = -1;
            } else if (fontEntry_ >= 0 && fonts_.count(fontEntry_)) {
                FontEntry& f = fonts_[fontEntry_];
                if (f.name.size() < 256) f.name += QChar(codePage(ansiCp_).map(uchar(p[i])));
            }
        }
        return;
    case Dest::ColorTable:
        for (int i = 0; i < n; ++i) {
            if (p[i] == ';') {
                // An entry with no component set is stored as an invalid colour, so that later
                // entries keep their numbers; formatting tests isValid() before using one.
                if (colors_.size() < 65536)
                    colors_.push_back(colorSet_ ? QColor(red_, green_, blue_) : QColor());
                red_ = green_ = blue_ = 0;
                colorSet_ = false;
            }
        }
        return;
    case Dest::LevelText:
        // Bytes are taken as plain numbers, not through a code page, because the first one serves
        // as a length.
        for (int i = 0; i < n && levelText_.size() < 256; ++i)
            levelText_ += QChar(uchar(p[i]));
        return;
    case Dest::FieldInst:
        // The limit is tested before appending, so the last piece may carry the text past it.
        if (fields_[size_t(s.field)].inst.size() < 4096)
            fields_[size_t(s.field)].inst += QString::fromLatin1(p, n);
        return;
    case Dest::Pict: {
        Pict& pict = picts_.back();
        for (int i = 0; i < n; ++i) {
            const int h = hexValue(p[i]);
            if (h < 0) continue;
            // The first half of a byte is kept in the picture, since its two digits may come in
            // separate calls when a line ends between them. A 4, then a D in the next call, give 4
            // * 16 + 13 = 77.
            if (pict.nibble < 0) {
                pict.nibble = h;
            } else {
                pict.data.append(char(pict.nibble * 16 + h));
                pict.nibble = -1;
            }
        }
        return;
    }
    default:
        return;
    }
    int i = 0;
    if (s.chr.hidden) return;
    // A font change may not have updated the code page yet, so it is checked before bytes are
    // interpreted.
    if (cpFont_ != s.chr.font || !cp_) updateCodePage();
    if (cp_->doubleByte()) {
        // A character's two bytes may come from different calls, one as \'hh and one as plain
        // text, so they are collected and decoded together by flushBytes().
        pendingBytes_.append(p + i, n - i);
        return;
    }
    flushBytes();
    if (s.chr.dbch && s.chr.dbFont >= 0) {
        // text among double-byte characters: let putChar choose the font per character
        for (; i < n; ++i) {
            const uchar b = uchar(p[i]);
            if (b == '\t' || b >= 0x20) putChar(b < 0x80 ? char16_t(b) : cp_->map(b));
        }
        return;
    }
    // From here on putChar() is bypassed for speed, so its bookkeeping is repeated: the wide flag,
    // the field's shown mark and the change of run. A change there must be made here too.
    lastWide_ = false;
    if (s.chr.field >= 0) fields_[size_t(s.chr.field)].shown = true;
    const int f = formatIndex();
    if (f != curFormat_) {
        if (!curText_.isEmpty()) runs_.push_back({std::move(curText_), curFormat_, -1});
        curText_.clear();
        curFormat_ = f;
    }
    // In a symbol font even the ASCII codes stand for other characters, so they go through the map
    // as well.
    const bool mapAscii = cp_->symbol();
    // Written in place: appending character by character costs more than the rest of this.
    const qsizetype at = curText_.size();
    curText_.resize(at + n - i);
    QChar* out = curText_.data() + at;
    for (; i < n; ++i) {
        const uchar b = uchar(p[i]);
        if (b == '\t')
            *out++ = QChar(u'\t');
        else if (b >= 0x20)
            *out++ = QChar(b < 0x80 && !mapAscii ? char16_t(b) : cp_->map(b));
    }
    // Control bytes other than tab were dropped, so fewer characters may have been written than
    // were reserved.
    curText_.truncate(out - curText_.constData());
}

// The counterpart of text() for one escaped byte. Field instructions go through the document's
// code page here, where text() takes them as Latin-1.
void Reader::hexByte(unsigned char b) {
    State& s = st();
    switch (s.dest) {
    case Dest::Normal:
        if (s.chr.hidden) return;
        putByte(b);
        return;
    case Dest::FontTable:
        if (fonts_.count(fontEntry_) && fonts_[fontEntry_].name.size() < 256)
            fonts_[fontEntry_].name += QChar(codePage(ansiCp_).map(b));
        return;
    case Dest::LevelText:
        if (levelText_.size() < 256) levelText_ += QChar(b);
        return;
    case Dest::FieldInst:
        fields_[size_t(s.field)].inst += QChar(codePage(ansiCp_).map(b));
        return;
    case Dest::Pict:
        // not hex text, but some writers put \'hh in pictures: take the byte as data
        picts_.back().data.append(char(b));
        return;
    default:
        return;
    }
}

void Reader::controlSymbol(char c) {
    // Remembers \* for the control word that follows; any other symbol clears it.
    star_ = c == '*';
    if (star_) return;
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
        // Goes through text() so that an escaped brace or backslash reaches the current
        // destination, or the double-byte buffer, like an ordinary byte.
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
    // The waiting bytes belong to the old code page and must be decoded before cp_ changes.
    flushBytes();
    const int font = st().chr.font;
    cpFont_ = font;
    int cp = ansiCp_;
    auto it = fonts_.find(font);
    if (it != fonts_.end()) {
        // A symbol font's page wins, then the font's own code page number, then its charset; with
        // none of these the document's code page stays.
        if (const int page = symbolPageOf(it->second.name, it->second.charset))
            cp = page;
        else if (it->second.cpg > 0)
            cp = it->second.cpg;
        else if (const int c = codePageForCharset(it->second.charset))
            cp = c;
    }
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

void Reader::putChar(char16_t c) {
    if (!pendingBytes_.isEmpty()) flushBytes();
    if (st().chr.hidden) return;
    const CharProps& props = st().chr;
    if (props.field >= 0) fields_[size_t(props.field)].shown = true;
    int f;
    // Spaces and punctuation between wide characters belong to them.
    const bool weak =
        c < 0x80 && !((c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'));
    // A full stop after a CJK character counts as wide and keeps its font; after a Latin letter it
    // does not. Letters and digits are not weak, so they return to the normal font.
    const bool wide = c >= 0x2E80 || (c >= 0xD800 && c < 0xE000) || (weak && lastWide_);
    lastWide_ = wide;
    if (props.dbch && props.dbFont >= 0 && wide && fonts_.count(props.dbFont)) {
        // CJK and other wide characters in a \dbch run take its associated font
        CharProps wide = props;
        wide.font = props.dbFont;
        if (props.dbSize > 0) wide.size = props.dbSize;
        f = formatIndex(wide);
    } else {
        f = formatIndex();
    }
    if (f != curFormat_) {
        if (!curText_.isEmpty()) runs_.push_back({std::move(curText_), curFormat_, -1});
        curText_.clear();
        curFormat_ = f;
    }
    curText_ += QChar(c);
}

int Reader::formatIndex() {
    return formatIndex(st().chr);
}

// Builds a format once for each distinct set of properties and returns its index in formats_. A
// cached format is not rebuilt, so fonts, colours, links and field instructions must be known
// before text first uses them.
int Reader::formatIndex(const CharProps& c) {
    auto it = formatIds_.find(c);
    if (it != formatIds_.end()) return it->second;
    QTextCharFormat f;
    auto font = fonts_.find(c.font);
    if (font != fonts_.end() && !font->second.name.isEmpty())
        f.setFontFamilies(QStringList{font->second.name});
    // Sizes are in half-points: 24 gives 12 points.
    f.setFontPointSize(c.size / 2.0);
    if (c.bold) f.setFontWeight(QFont::Bold);
    if (c.italic) f.setFontItalic(true);
    if (c.underline) f.setFontUnderline(true);
    if (c.strike) f.setFontStrikeOut(true);
    if (c.caps)
        f.setFontCapitalization(QFont::AllUppercase);
    else if (c.scaps)
        f.setFontCapitalization(QFont::SmallCaps);
    // Colour 0 means no colour of its own, and numbers beyond the table are ignored.
    if (c.fg > 0 && c.fg < int(colors_.size()) && colors_[size_t(c.fg)].isValid())
        f.setForeground(colors_[size_t(c.fg)]);
    if (c.bg > 0 && c.bg < int(colors_.size()) && colors_[size_t(c.bg)].isValid())
        f.setBackground(colors_[size_t(c.bg)]);
    if (c.script == 1)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (c.script == 2)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (c.offset != 0) {
        // The offset is in half-points, and the property stores it in twips, ten to a half-point.
        // Qt wants a percentage of the font size: an offset of 6 at size 24 gives 25.
        f.setProperty(CharOffsetProperty, c.offset * 10);
        f.setBaselineOffset(100.0 * c.offset / c.size);
    }
    if (c.link >= 0 && c.link < int(links_.size())) {
        f.setAnchor(true);
        f.setAnchorHref(links_[size_t(c.link)]);
    }
    if (c.protect) f.setProperty(ProtectedProperty, true);
    if (c.special) f.setProperty(SpecialCharProperty, int(c.special));
    if (c.field >= 0 && c.field < int(fields_.size())) {
        setKeptRtf(f, fields_[size_t(c.field)].instRtf, FieldInstProperty);
        // The number tells apart two fields whose instructions are the same bytes.
        f.setProperty(FieldIdProperty, c.field);
    }
    const int id = int(formats_.size());
    formats_.push_back(f);
    formatIds_.emplace(c, id);
    return id;
}

void Reader::endParagraph() {
    flushBytes();
    emitParagraph(st().para, true);
}

// Turns the collected runs into one paragraph, either stored in the current cell or sent to the
// builder. Measures are in twips, 15 to a pixel, so 720 becomes 48 pixels. The terminated flag is
// false only for text left at the end without a paragraph mark.
void Reader::emitParagraph(const ParaProps& para, bool terminated) {
    emitted_ = true;
    // The mark is an index into runs_, which is emptied below, so it must not survive the
    // paragraph.
    footnoteMark_ = -1;
    if (!curText_.isEmpty()) runs_.push_back({std::move(curText_), curFormat_, -1});
    curText_.clear();
    curFormat_ = -1;

    QTextBlockFormat bf;
    if (para.align == 1)
        bf.setAlignment(Qt::AlignHCenter);
    else if (para.align == 2)
        bf.setAlignment(Qt::AlignRight);
    else if (para.align == 3)
        bf.setAlignment(Qt::AlignJustify);
    else
        bf.setAlignment(Qt::AlignLeft);
    if (para.li) bf.setLeftMargin(para.li / 15.0);
    if (para.ri) bf.setRightMargin(para.ri / 15.0);
    if (para.fi) bf.setTextIndent(para.fi / 15.0);
    if ((para.ls > 0 || para.pnKind != PnNone) && !para.intbl) {
        // The list's indent holds the marker in the first line's hanging part: the text of
        // every line starts at the left indent, as where the file's tab after the marker goes.
        const int level = para.ls > 0 ? para.ilvl : para.pnLevel;
        // With li 1440 (96 px), level 1 and an indent width of 40 px, the margin is 96 - 2 * 40 =
        // 16 px. The file's own values go into the two properties, because the clamped result does
        // not allow them to be recovered.
        bf.setLeftMargin(qMax(0.0, para.li / 15.0 - (level + 1) * builder_.indentWidth()));
        bf.setTextIndent(0);
        bf.setProperty(ListParaLeftProperty, para.li);
        bf.setProperty(ListParaFirstProperty, para.fi);
    }
    if (para.sb) bf.setTopMargin(para.sb / 15.0);
    if (para.sa) bf.setBottomMargin(para.sa / 15.0);
    if (!para.tabs.empty()) {
        QList<QTextOption::Tab> tabs;
        for (const Tab& t : para.tabs) {
            QTextOption::Tab tab;
            tab.position = t.pos / 15.0;
            tab.type = t.kind == 1   ? QTextOption::CenterTab
                       : t.kind == 2 ? QTextOption::RightTab
                       : t.kind == 3 ? QTextOption::DelimiterTab
                                     : QTextOption::LeftTab;
            if (t.kind == 3) tab.delimiter = QLatin1Char('.');
            tabs.append(tab);
        }
        bf.setTabPositions(tabs);
    }
    if (para.pageBreak || pendingPageBreak_)
        bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    // A pending break is used up by one paragraph, even when that paragraph asked for a break
    // itself.
    pendingPageBreak_ = false;
    if (para.shading > 0 && para.shading < int(colors_.size()) &&
        colors_[size_t(para.shading)].isValid())
        bf.setBackground(colors_[size_t(para.shading)]);
    if (para.rtl) bf.setLayoutDirection(Qt::RightToLeft);

    const QTextCharFormat& cf = formats_[size_t(formatIndex())];
    // endingCell_ is set by endRow() to put leftover content into a cell even if the paragraph is
    // not marked as in a table.
    if (para.intbl || endingCell_) {
        cellParagraphs_.push_back({bf, cf, std::move(runs_), std::move(images_)});
        runs_.clear();
        images_.clear();
        if (cellParagraphs_.size() > 100000) endCell(); // cells hold a bounded number
        return;
    }
    // The table collected so far must reach the builder before this paragraph does, or the two
    // would change places.
    if (!tableRows_.empty() || !rowCells_.empty() || !cellParagraphs_.empty()) flushTable();
    ListPlacement list;
    list.ls = para.ls;
    list.ilvl = para.ilvl;
    list.pnKind = para.pnKind;
    list.pnLevel = para.pnLevel;
    if (list.inList()) list.format = listFormat(para);
    builder_.paragraph(bf, cf, terminated, list, runs_, formats_, images_);
    runs_.clear();
    images_.clear();
}

void Reader::finish() {
    flushBytes();
    const bool pending = !curText_.isEmpty() || !runs_.empty();
    if (pending) emitParagraph(st().para, false);
    if (!tableRows_.empty() || !rowCells_.empty() || !cellParagraphs_.empty()) flushTable();
    // With nothing pending, the builder is told whether the content ended with a paragraph mark.
    if (!pending) builder_.finish(lastWasPar_);
    if (keptAny_ && builder_.wholeDocument()) {
        // Kept groups may name fonts and colours by their numbers in this file.
        builder_.keepDocumentProperty(KeptHeaderProperty, headerKept_);
        builder_.keepDocumentProperty(KeptFontTableProperty, fontTableRtf_);
        QStringList fonts;
        for (const auto& f : fonts_)
            fonts << QString::number(f.first) + QLatin1Char('\t') + f.second.name;
        builder_.keepDocumentProperty(KeptFontsProperty, fonts);
        QVariantList colors;
        // Colour 0 is left out, so position 0 in the list holds colour 1. An invalid colour
        // becomes a null entry to keep the positions.
        for (size_t i = 1; i < colors_.size(); ++i)
            colors << (colors_[i].isValid() ? QVariant(colors_[i].rgb()) : QVariant());
        builder_.keepDocumentProperty(KeptColorsProperty, colors);
    }
}

// True until there is output or a \pard. The depth limit of 2 is the base State plus the
// document's outermost group, so nothing deeper counts as header.
bool Reader::inHeader() const {
    return !emitted_ && !sawPard_ && runs_.empty() && curText_.isEmpty() && stack_.size() <= 2;
}

// Must be called while closeAt_ is at the group's closing brace. Header groups are collected as
// bytes, and those in the body get an anchor in the text.
void Reader::keepGroup(int openAt) {
    flushBytes();
    const QByteArray bytes = data_.mid(openAt, closeAt_ + 1 - openAt);
    keptAny_ = true;
    if (inHeader()) {
        headerKept_ += bytes;
        return;
    }
    // An anchor in the text: an object character that carries the group.
    QTextCharFormat f = formats_[size_t(formatIndex())];
    f.setObjectType(KeptObjectType);
    setKeptRtf(f, bytes);
    const QString shown = shapeText(bytes);
    if (!shown.isEmpty()) f.setProperty(KeptTextProperty, shown);
    if (!curText_.isEmpty()) runs_.push_back({std::move(curText_), curFormat_, -1});
    curText_.clear();
    curFormat_ = -1;
    images_.push_back(f);
    // An anchor run has format -1 and an index into images_; text runs carry -1 as their image
    // instead.
    runs_.push_back({QString(), -1, int(images_.size()) - 1});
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
    // Five bytes are enough to see whether the word goes on: \shppict is refused because a letter
    // follows \shp.
    if (word.startsWith("\\shp")) return word.size() == 4 || !QChar::isLetter(word[4]);
    return word.startsWith("\\do") && (word.size() == 3 || !QChar::isLetter(word[3]));
}

} // namespace

// Cuts the text group out of the shape and reads it as a small document of its own, with this
// file's code page and font table in front so that font numbers still resolve. Gives an empty
// string for anything that is not a shape, has no text or is over the size limit.
QString Reader::shapeText(const QByteArray& group) {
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
    // Without its destination word the group reads as ordinary body text.
    body.remove(word - open, wordLength);
    QTextDocument box;
    read("{\\rtf1\\ansi\\ansicpg" + QByteArray::number(ansiCp_) + fontTableRtf_ + body + "}", box);
    QString text = box.toPlainText();
    text.remove(QChar::ObjectReplacementCharacter);
    return text.trimmed();
}

// Puts the note's text on the run of its mark as a tooltip. Does nothing when no mark is waiting
// in the current paragraph or the note is over the size limit.
void Reader::footnoteText(const QByteArray& group) {
    if (footnoteMark_ < 0 || footnoteMark_ >= int(runs_.size()) || group.size() > 65536) return;
    Run& mark = runs_[size_t(footnoteMark_)];
    footnoteMark_ = -1;
    if (mark.format < 0) return;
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
    QTextDocument note;
    read("{\\rtf1\\ansi\\ansicpg" + QByteArray::number(ansiCp_) + fontTableRtf_ + body + "}", note);
    QString text = note.toPlainText().simplified();
    text.remove(QChar::ObjectReplacementCharacter);
    if (text.isEmpty()) return;
    QTextCharFormat f = formats_[size_t(mark.format)];
    f.setToolTip(text);
    // The format is added without an entry in formatIds_, so other text with the same properties
    // does not pick up the tooltip.
    formats_.push_back(f);
    mark.format = int(formats_.size()) - 1;
}

// Acts only on fields that showed no result and are not links.
void Reader::endField(const State& closing) {
    Field& field = fields_[size_t(closing.field)];
    if (field.hyperlink || field.shown) return;
    const QString inst = field.inst.trimmed().toUpper();
    if (inst.startsWith(QLatin1String("PAGE")) || inst.startsWith(QLatin1String("NUMPAGES")) ||
        inst.startsWith(QLatin1String("SECTIONPAGES"))) {
        // A page number without a stored result: "1", as the field's result
        State& s = st();
        const int outer = s.chr.field;
        // The field's own State is already popped, so the parent borrows its number while the
        // digit is written and then gets its own back. Without this the 1 would be plain text.
        s.chr.field = closing.field;
        putChar(u'1');
        s.chr.field = outer;
    } else if (closing.openAt >= 0) {
        // Nothing to show (an equation, a field of a kind we cannot compute): keep it whole.
        keepGroup(closing.openAt);
    }
}

// Rebuilds the word from its parts. It needs no delimiter, because what this method and
// keepGroup() append next starts with a backslash or a brace.
void Reader::docWord(std::string_view name, bool hasParam, int param) {
    if (!inHeader()) return;
    keptAny_ = true;
    headerKept_ += '\\';
    headerKept_.append(name.data(), int(name.size()));
    if (hasParam) headerKept_ += QByteArray::number(param);
}

// Adds a cell even when no paragraphs were collected, so an empty one still holds its column.
void Reader::endCell() {
    rowCells_.push_back({std::move(cellParagraphs_)});
    cellParagraphs_.clear();
}

void Reader::endRow() {
    flushBytes();
    bool anchorsOnly = curText_.isEmpty() && !runs_.empty() && cellParagraphs_.empty() &&
                       !rowCells_.empty() && !rowCells_.back().paragraphs.empty();
    // Kept groups are told from real pictures by isImageFormat(); a single text run or picture
    // makes the result false. The image test comes first, so a negative index is not used.
    for (const Run& r : runs_)
        anchorsOnly = anchorsOnly && r.image >= 0 && !images_[size_t(r.image)].isImageFormat();
    if (anchorsOnly) {
        // groups kept between the last cell and the row's end stay with the last cell
        CellParagraph& last = rowCells_.back().paragraphs.back();
        for (Run& r : runs_) {
            last.images.push_back(images_[size_t(r.image)]);
            // Image indexes count within one paragraph, so they are renumbered: if the cell's
            // paragraph already had two images, the first one moved gets index 2.
            r.image = int(last.images.size()) - 1;
            last.runs.push_back(std::move(r));
        }
        runs_.clear();
        images_.clear();
    }
    if (!curText_.isEmpty() || !runs_.empty()) {
        endingCell_ = true;
        endParagraph();
        endingCell_ = false;
        lastWasPar_ = true;
    }
    if (!cellParagraphs_.empty()) endCell();
    // A row without cells is dropped.
    if (rowCells_.empty()) return;
    // rowDef_ is copied, not moved, so it remains available for the next row.
    tableRows_.push_back({rowDef_, std::move(rowCells_)});
    rowCells_.clear();
    if (tableRows_.size() >= 5000) flushTable(); // a very long table goes in as several
}

// Closes a cell and a row still open first, so nothing collected is left behind when the table
// goes to the builder.
void Reader::flushTable() {
    if (!cellParagraphs_.empty()) endCell();
    if (!rowCells_.empty()) {
        tableRows_.push_back({rowDef_, std::move(rowCells_)});
        rowCells_.clear();
    }
    builder_.table(tableRows_, formats_);
    tableRows_.clear();
}

} // namespace rtf::reader

namespace rtf {

void read(const QByteArray& data, QTextDocument& document) {
    // Undo recording is off while the document is replaced, and the caller's setting is restored
    // afterwards.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    QTextCursor cursor(&document);
    reader::Reader reader(data, cursor, true);
    reader.run();
    document.setUndoRedoEnabled(undo);
}

// Adds at the cursor without clearing the document or touching its undo setting; a null cursor has
// no document, so nothing is done.
void insert(const QByteArray& data, QTextCursor& cursor) {
    if (cursor.isNull()) return;
    reader::Reader reader(data, cursor, false);
    reader.run();
}

} // namespace rtf
