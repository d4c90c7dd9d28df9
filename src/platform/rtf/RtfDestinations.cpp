// Control words: the words that start destinations, then each word to the handler of the
// destination it stands in; in the text itself, breaks, characters, and character and
// paragraph properties.
#include "platform/rtf/RtfKeywords.h"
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
    if (overflow_ > 0 && overflowDestination(w, starred)) return;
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
    charWord(w, hasParam, param, s);
    paraWord(w, hasParam, param, s);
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

// Beyond the depth kept, groups have no state of their own: a destination skips its group
// whole, and the words that only open a field's or object's result are passed over.
bool Reader::overflowDestination(int w, bool starred) {
    switch (w) {
    case W_field:
    case W_fldrslt:
    case W_result:
    case W_shppict:
        return true;
    case W_fonttbl:
    case W_colortbl:
    case W_stylesheet:
    case W_listtable:
    case W_listoverridetable:
    case W_pict:
    case W_skipdest:
    case W_footnote:
    case W_nonshppict:
    case W_pntext:
    case W_listtext:
    case W_fldinst:
    case W_object:
    case W_pn:
    case W_nesttableprops:
    case W_nonesttables:
    case W_list:
    case W_listlevel:
    case W_listoverride:
    case W_leveltext:
    case W_levelnumbers:
        overflowSkip_ = overflow_;
        return true;
    default:
        if (!starred) return false;
        overflowSkip_ = overflow_;
        return true;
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

void Reader::charWord(int w, bool hasParam, int param, State& s) {
    flushBytes();
    CharProps& c = s.chr;
    const bool on = !hasParam || param != 0;
    switch (w) {
    case W_plain: {
        const int link = c.link, field = c.field;
        c = CharProps();
        c.font = deff_;
        c.link = link; // a field's link outlives formatting changes inside its result
        c.field = field;
        break;
    }
    case W_f:
        c.font = param;
        break;
    case W_loch:
    case W_hich:
        c.dbch = false;
        break;
    case W_dbch:
        c.dbch = true;
        break;
    case W_af:
        if (c.dbch) c.dbFont = param;
        break;
    case W_afs:
        if (c.dbch && param > 0) c.dbSize = qMin(param, 3276);
        break;
    case W_fs:
        c.size = hasParam && param > 0 ? qMin(param, 3276) : 24;
        break;
    case W_b:
        c.bold = on;
        break;
    case W_i:
        c.italic = on;
        break;
    case W_ul:
        c.underline = on;
        break;
    case W_ulnone:
        c.underline = false;
        break;
    case W_strike:
    case W_striked:
        c.strike = on;
        break;
    case W_cf:
        c.fg = qMax(0, param);
        break;
    case W_cb:
    case W_highlight:
    case W_chcbpat:
        c.bg = qMax(0, param);
        break;
    case W_super:
        c.script = 1;
        break;
    case W_sub:
        c.script = 2;
        break;
    case W_nosupersub:
        c.script = 0;
        c.offset = 0;
        break;
    case W_up:
        c.offset = hasParam ? qBound(-3276, param, 3276) : 6;
        break;
    case W_dn:
        c.offset = -(hasParam ? qBound(-3276, param, 3276) : 6);
        break;
    case W_protect:
        c.protect = on;
        break;
    case W_v:
        c.hidden = on;
        break;
    case W_caps:
        c.caps = on;
        break;
    case W_scaps:
        c.scaps = on;
        break;
    case W_expnd: // quarter points
        c.spacing = qBound(-31680, param, 31680) * 5;
        break;
    case W_expndtw:
        c.spacing = qBound(-31680, param, 31680);
        break;
    case W_ab:
        c.abold = on;
        break;
    case W_ai:
        c.aitalic = on;
        break;
    default:
        return;
    }
    if (w == W_plain || w == W_f) updateCodePage();
}

void Reader::paraWord(int w, bool hasParam, int param, State& s) {
    ParaProps& p = s.para;
    const int v = qBound(-31680 * 4, param, 31680 * 4); // a few metres, at most
    switch (w) {
    case W_pard:
        p = ParaProps();
        break;
    case W_ql:
        p.align = 0;
        break;
    case W_qc:
        p.align = 1;
        break;
    case W_qr:
        p.align = 2;
        break;
    case W_qj:
    case W_qd:
        p.align = 3;
        break;
    case W_li:
    case W_lin:
        p.li = v;
        break;
    case W_ri:
    case W_rin:
        p.ri = v;
        break;
    case W_fi:
        p.fi = v;
        break;
    case W_sb:
        p.sb = v;
        break;
    case W_sa:
        p.sa = v;
        break;
    case W_tqr:
        p.pendingTab = 2;
        break;
    case W_tqc:
        p.pendingTab = 1;
        break;
    case W_tqdec:
        p.pendingTab = 3;
        break;
    case W_tx:
        if (p.tabs.size() < 64) p.tabs.push_back({v, p.pendingTab, p.pendingLeader});
        p.pendingTab = p.pendingLeader = 0;
        break;
    case W_tldot:
    case W_tlmdot:
    case W_tlhyph:
    case W_tlul:
    case W_tlth:
    case W_tleq:
        p.pendingLeader = uchar(1 + (w - W_tldot));
        break;
    case W_tb: // a bar tab: drawn by no Qt, kept
        p.kept += "\\tb" + QByteArray::number(v);
        break;
    case W_brdrt:
    case W_brdrb:
    case W_brdrl:
    case W_brdrr:
    case W_box:
    case W_brdrbtw:
    case W_brdrbar: {
        // a side of the paragraph's border; the border words after it follow it
        static const char* const sides[] = {"\\brdrt", "\\brdrb",   "\\brdrl",  "\\brdrr",
                                            "\\box",   "\\brdrbtw", "\\brdrbar"};
        p.kept += sides[w - W_brdrt];
        tables_.paragraphBorder();
        break;
    }
    case W_sl:
        p.sl = v;
        break;
    case W_slmult:
        p.slmult = !hasParam || param != 0;
        break;
    case W_itap:
        p.itap = qBound(0, param, kMaxTableDepth);
        break;
    case W_pagebb:
        p.pageBreak = !hasParam || param != 0;
        break;
    case W_cbpat:
        p.shading = qMax(0, param);
        break;
    case W_rtlpar:
        p.rtl = true;
        break;
    case W_ltrpar:
        p.rtl = false;
        break;
    case W_ls:
        p.ls = param;
        break;
    case W_ilvl:
        p.ilvl = qBound(0, param, 8);
        break;
    case W_intbl:
        p.intbl = !hasParam || param != 0;
        break;
    default:
        break;
    }
}

void Reader::applyStyle(int key) {
    State& s = st();
    styles_.apply(key, [&](const StyleToken& t) {
        if (t.word == W_s || t.word == W_cs || t.word == W_pard || t.word == W_plain) return;
        if (t.word >= W_brdrt && t.word <= W_brdrbar) return; // the style's, with its border
        charWord(t.word, t.hasParam, t.param, s);
        paraWord(t.word, t.hasParam, t.param, s);
    });
}

} // namespace rtf::reader
