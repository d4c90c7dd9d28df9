// Control words: the words that start destinations, then each word to the handler of the
// destination it stands in; in the text itself, breaks, characters, and character and
// paragraph properties.
#include "platform/rtf/RtfKeywords.h"
#include "platform/rtf/RtfProperties.h"
#include "platform/rtf/RtfReaderImpl.h"

namespace rtf::reader {

namespace {

// The character a word stands for, 0 for words that are none.
char16_t wordChar(int w) {
    switch (w) {
    case W_emdash:
        return 0x2014;
    case W_endash:
        return 0x2013;
    case W_lquote:
        return 0x2018;
    case W_rquote:
        return 0x2019;
    case W_ldblquote:
        return 0x201C;
    case W_rdblquote:
        return 0x201D;
    case W_bullet:
        return 0x2022;
    case W_emspace:
        return 0x2003;
    case W_enspace:
        return 0x2002;
    case W_qmspace:
        return 0x2005;
    case W_zwj:
        return 0x200D;
    case W_zwnj:
        return 0x200C;
    case W_ltrmark:
        return 0x200E;
    case W_rtlmark:
        return 0x200F;
    case W_line:
        return QChar::LineSeparator;
    case W_tab:
        return u'\t';
    default:
        return 0;
    }
}

} // namespace

void Reader::controlWord(std::string_view name, bool hasParam, int param) {
    const bool starred = star_;
    star_ = false;
    auto it = wordTable().find(name);
    const int w = it == wordTable().end() ? W_unknown : it->second;
    State& s = st();

    if (overflowSkip_) return;
    if (ucSkip_ > 0 && s.dest != Dest::Skip) {
        --ucSkip_;
        return;
    }
    if (overflow_ > 0) {
        if (const int kind = overflowWord(w, starred)) {
            if (kind == 2) overflowSkip_ = overflow_;
            return;
        }
    }
    // Destinations first: they decide what the rest of the group is.
    if (destinationWord(w, name, starred, s)) return;

    switch (s.dest) {
    case Dest::Skip:
    case Dest::Object:
    case Dest::LevelNumbers:
        return;
    case Dest::FontTable:
        fonts_.word(w, param, ansiCp_, s.uc, ucSkip_);
        return;
    case Dest::ColorTable:
        colors_.word(w, param);
        return;
    case Dest::StyleSheet:
    case Dest::StyleEntry:
        styles_.word(w, param, hasParam, s);
        return;
    case Dest::ListTable:
    case Dest::ListLevel:
        lists_.word(w, param, s, groupAt_);
        return;
    case Dest::LevelText:
        lists_.levelTextWord(w, param, s.uc, ucSkip_);
        return;
    case Dest::ListOverrideTable:
        lists_.overrideWord(w, param);
        return;
    case Dest::Pict:
        pictures_.word(w, name, hasParam, param);
        return;
    case Dest::FieldInst:
        fields_.instWord(s.field, w, param, s.uc, ucSkip_);
        return;
    case Dest::Pn:
        ListTables::pnWord(w, param, s.para);
        return;
    case Dest::Normal:
        break;
    }

    if (textWord(w, name, hasParam, param, s)) return;
    // Row definitions are of the outermost table, or in \nesttableprops of the nested one.
    if (tables_.word(w, param, s.nestProps ? qMax(2, tables_.depth()) : 1)) return;
    if (w == W_unknown) {
        unknownWord(name, hasParam, param, s);
        return;
    }
    flushBytes();
    if (charWord(s.chr, w, hasParam, param, deff_)) updateCodePage();
    if (paraWord(s.para, w, hasParam, param)) tables_.paragraphBorder();
}

void Reader::unknownWord(std::string_view name, bool hasParam, int param, State& s) {
    if (tables_.keptWord(name, hasParam, param, s.nestProps ? qMax(2, tables_.depth()) : 1)) return;
    if (!name.empty() && name[0] == 'b' && (name.substr(0, 4) == "brdr" || name == "brsp")) {
        // a word of a paragraph's border: kept with the paragraph
        QByteArray& kept = s.para.kept;
        kept += '\\';
        kept.append(name.data(), qsizetype(name.size()));
        if (hasParam) kept += QByteArray::number(param);
    }
}

bool Reader::destinationWord(int w, std::string_view name, bool starred, State& s) {
    switch (w) {
    case W_fonttbl:
        s.dest = Dest::FontTable;
        return true;
    case W_colortbl:
        s.dest = Dest::ColorTable;
        colors_.begin();
        return true;
    case W_stylesheet:
        s.dest = Dest::StyleSheet;
        return true;
    case W_listtable:
        s.dest = Dest::ListTable;
        return true;
    case W_listoverridetable:
        s.dest = Dest::ListOverrideTable;
        return true;
    case W_pict:
        if (s.dest == Dest::Normal) {
            flushBytes();
            s.dest = Dest::Pict;
            pictures_.begin();
        } else {
            s.dest = Dest::Skip;
        }
        return true;
    case W_shppict:
        return true; // its \pict is the one to read
    case W_skipdest:
        if (s.dest == Dest::Normal) s.keep = true;
        s.dest = Dest::Skip;
        return true;
    case W_footnote:
        if (s.dest == Dest::Normal) s.keep = s.footnote = true;
        s.dest = Dest::Skip;
        return true;
    case W_nonshppict:
    case W_pntext:
    case W_listtext:
        s.dest = Dest::Skip;
        return true;
    case W_field:
        if (s.dest == Dest::Normal) s.field = fields_.begin();
        return true;
    case W_fldinst:
        s.dest = s.dest == Dest::Normal && s.field >= 0 ? Dest::FieldInst : Dest::Skip;
        return true;
    case W_fldrslt:
        if (s.dest == Dest::Normal && s.field >= 0) fields_.result(s);
        return true;
    case W_object:
        if (s.dest == Dest::Normal) {
            flushBytes();
            if (!hiddenText_.isEmpty()) flushHidden();
            para_.closeText();
            s.objectParagraph = paragraphs_;
            s.objectRun = int(para_.runs.size());
            s.dest = Dest::Object;
        } else {
            s.dest = Dest::Skip;
        }
        return true;
    case W_result:
        s.dest = s.dest == Dest::Object ? Dest::Normal : Dest::Skip;
        return true;
    case W_pn:
        if (s.dest == Dest::Normal) {
            s.dest = Dest::Pn;
            s.para.pnKind = PnDecimal;
            s.para.pnStart = 1;
            s.para.pnLevel = 0;
        } else {
            s.dest = Dest::Skip;
        }
        return true;
    case W_nesttableprops:
        if (s.dest == Dest::Normal)
            s.nestProps = true; // the nested row's definition, then \nestrow
        else
            s.dest = Dest::Skip;
        return true;
    case W_nonesttables:
        s.dest = Dest::Skip; // the fallback of readers that know no nested tables
        return true;
    case W_list:
    case W_listlevel:
    case W_listoverride:
    case W_leveltext:
    case W_levelnumbers:
        if (s.dest != Dest::Normal) return false; // words of the list tables
        // a list definition out of its table: nothing to show, written back as it was
        s.keep = true;
        s.dest = Dest::Skip;
        return true;
    default:
        break;
    }
    if (starred && w != W_cs && w != W_ds && w != W_ts) {
        // an ignorable destination we do not know: kept for saving, but for our own
        // generator name, which replaces the file's, and the writing program's bookkeeping
        // that only it reads (AbiWord's list tags and cell marks, LibreOffice's offsets):
        // those come once per run and would cost reading time for nothing.
        if (s.dest == Dest::Normal && name != "generator" && name != "listtag" &&
            name != "updnprop" && name.substr(0, 3) != "abi")
            s.keep = true;
        s.dest = Dest::Skip;
        return true;
    }
    return false;
}

void Reader::specialMark(int w, State& s) {
    // Page numbers show as "1" (there are no pages here); footnote marks as their number,
    // with the footnote's text as their tooltip.
    flushBytes();
    para_.closeText();
    const unsigned char special = s.chr.special;
    s.chr.special = w == W_chpgn ? 1 : 2;
    const QString mark = w == W_chpgn ? QStringLiteral("1") : QString::number(kept_.nextFootnote());
    for (QChar c : mark)
        putChar(c.unicode());
    s.chr.special = special;
    para_.closeText();
    if (w == W_chftn) para_.footnoteMark = int(para_.runs.size()) - 1;
}

bool Reader::textWord(int w, std::string_view name, bool hasParam, int param, State& s) {
    switch (w) {
    case W_par:
        endParagraph();
        lastWasPar_ = true;
        return true;
    case W_cell:
    case W_nestcell: {
        // \cell ends a cell of the outermost table, \nestcell one of a nested table
        const int depth = w == W_cell ? 1 : qMax(2, s.para.tableDepth());
        endingCell_ = true;
        cellDepth_ = depth;
        endParagraph();
        endingCell_ = false;
        tables_.endCell(depth);
        lastWasPar_ = true;
        return true;
    }
    case W_row:
        endRow(1);
        return true;
    case W_nestrow:
        if (tables_.depth() >= 2) {
            endRow(tables_.depth());
            return true;
        }
        break;
    case W_pard:
        sawPard_ = true;
        return false; // and a paragraph word
    case W_docfmt:
        if (inHeader()) kept_.addWord(name, hasParam, param);
        return true;
    case W_chpgn:
    case W_chftn:
        specialMark(w, s);
        return true;
    case W_sect:
    case W_page:
        flushBytes();
        if (!para_.empty()) {
            endParagraph();
            lastWasPar_ = true;
        }
        if (w == W_page) pendingPageBreak_ = true;
        return true;
    case W_u:
        unicodeChar(param);
        return true;
    case W_uc:
        s.uc = uchar(qBound(0, param, 16));
        return true;
    case W_ansi:
    case W_mac:
    case W_pc:
    case W_pca:
        ansiCp_ = w == W_ansi ? 1252 : w == W_mac ? 10000 : w == W_pc ? 437 : 850;
        updateCodePage();
        return true;
    case W_ansicpg:
        if (param > 0 && param < 70000) ansiCp_ = param;
        updateCodePage();
        return true;
    case W_deff:
        deff_ = param;
        for (State& g : stack_)
            if (g.chr.font < 0) g.chr.font = param;
        return true;
    case W_s:
        if (!hasParam) return true;
        s.para.style = param & 0xFFFF;
        applyStyle(param & 0xFFFF);
        return true;
    case W_cs:
        if (!hasParam) return true;
        s.chr.style = param & 0xFFFF;
        applyStyle(StyleSheet::kCharacterStyle + (param & 0xFFFF));
        return true;
    default:
        break;
    }
    if (w == W_nestrow) {
        // a nested row without nested cells: its paragraph ends
        flushBytes();
        if (!para_.empty()) {
            endParagraph();
            lastWasPar_ = true;
        }
        return true;
    }
    if (const char16_t c = wordChar(w)) {
        putChar(c);
        return true;
    }
    return false;
}

void Reader::applyStyle(int key) {
    State& s = st();
    styles_.apply(key, [&](const StyleToken& t) {
        if (t.word == W_s || t.word == W_cs || t.word == W_pard || t.word == W_plain) return;
        if (t.word >= W_brdrt && t.word <= W_brdrbar) return; // the style's, with its border
        flushBytes();
        if (charWord(s.chr, t.word, t.hasParam, t.param, deff_)) updateCodePage();
        paraWord(s.para, t.word, t.hasParam, t.param);
    });
}

} // namespace rtf::reader
