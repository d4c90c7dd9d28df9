// The handlers of control words, per destination: font, colour, style and list tables,
// pictures, fields, old-style numbering and the text itself.
#include "platform/rtf/RtfKeywords.h"
#include "platform/rtf/RtfReaderImpl.h"

namespace rtf::reader {

void Reader::startDest(Dest d) {
    st().dest = d;
}

// Handles one control word in stages: words that open a destination, then words of the table or
// group being read, then those of normal text. What no stage returns on goes to charWord and
// paraWord. star_ is taken and cleared first, so that \* counts for the next word only.
void Reader::controlWord(std::string_view name, bool hasParam, int param) {
    const bool starred = star_;
    star_ = false;
    auto it = wordTable().find(name);
    const int w = it == wordTable().end() ? W_unknown : it->second;
    State& s = st();

    if (ucSkip_ > 0 && s.dest != Dest::Skip) {
        --ucSkip_;
        return;
    }

    // Destinations first: they decide what the rest of the group is.
    switch (w) {
    case W_fonttbl:
        startDest(Dest::FontTable);
        return;
    case W_colortbl:
        startDest(Dest::ColorTable);
        // A second colour table replaces the first, and a half-read entry must not leak into it.
        colors_.clear();
        colorSet_ = false;
        red_ = green_ = blue_ = 0;
        return;
    case W_stylesheet:
        startDest(Dest::StyleSheet);
        return;
    case W_listtable:
        startDest(Dest::ListTable);
        return;
    case W_listoverridetable:
        startDest(Dest::ListOverrideTable);
        return;
    case W_pict:
        // Pending bytes belong to the text before the picture and are flushed before the
        // destination changes. Words of the Pict destination then fill the entry added here. A
        // picture inside another destination is skipped.
        if (s.dest == Dest::Normal) {
            flushBytes();
            startDest(Dest::Pict);
            picts_.emplace_back();
        } else {
            startDest(Dest::Skip);
        }
        return;
    case W_shppict:
        // Returning before the test for starred words matters: "{\*\shppict" would otherwise be
        // skipped as an unknown destination, with its picture.
        return; // its \pict is the one to read
    case W_skipdest:
        // Only a group standing directly in normal text is marked to be kept; inside another
        // destination it is just skipped.
        if (s.dest == Dest::Normal) s.keep = true;
        startDest(Dest::Skip);
        return;
    case W_footnote:
        if (s.dest == Dest::Normal) s.keep = s.footnote = true;
        startDest(Dest::Skip);
        return;
    // These repeat in plain form what is read elsewhere, a picture or a list marker, so they are
    // dropped without being kept.
    case W_nonshppict:
    case W_pntext:
    case W_listtext:
        startDest(Dest::Skip);
        return;
    case W_field:
        if (s.dest == Dest::Normal) {
            // The group remembers its field by index; \fldinst and \fldrslt look it up through
            // s.field.
            fields_.emplace_back();
            s.field = int(fields_.size()) - 1;
        }
        return;
    case W_fldinst:
        // An instruction outside a field has no entry to go to, so it is skipped.
        if (s.dest == Dest::Normal && s.field >= 0)
            startDest(Dest::FieldInst);
        else
            startDest(Dest::Skip);
        return;
    case W_fldrslt:
        if (s.dest == Dest::Normal && s.field >= 0) {
            // The instruction has to be read by now, which holds as \fldinst comes before \fldrslt
            // in a field.
            const QString inst = fields_[size_t(s.field)].inst.trimmed();
            if (!inst.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive)) {
                // the result shows; the instruction goes back with it on saving
                s.chr.field = s.field;
            } else {
                fields_[size_t(s.field)].hyperlink = true;
                // HYPERLINK "url" [\l "anchor"] or HYPERLINK url
                QString rest = inst.mid(9).trimmed();
                QString url;
                QString anchor;
                // Takes the rest token by token. For HYPERLINK "doc.rtf" \l "top" the url becomes
                // doc.rtf and the anchor #top, joined below to doc.rtf#top.
                while (!rest.isEmpty()) {
                    QString token;
                    if (rest.startsWith(QLatin1Char('"'))) {
                        int close = rest.indexOf(QLatin1Char('"'), 1);
                        // Without a closing quote the token is all that remains, as a length of -1
                        // means up to the end.
                        token = rest.mid(1, close < 0 ? -1 : close - 1);
                        rest = close < 0 ? QString() : rest.mid(close + 1).trimmed();
                    } else {
                        int sp = rest.indexOf(QLatin1Char(' '));
                        // For the last token sp is -1, and left then returns the whole string.
                        token = rest.left(sp);
                        rest = sp < 0 ? QString() : rest.mid(sp + 1).trimmed();
                    }
                    if (token == QLatin1String("\\l")) {
                        // A lone "#" marks that the anchor's name is awaited: the next token that
                        // is no switch is added to it, and later ones no longer match.
                        anchor = QStringLiteral("#");
                    } else if (token.startsWith(QLatin1Char('\\'))) {
                        continue;
                    } else if (anchor == QLatin1String("#")) {
                        anchor += token;
                    } else if (url.isEmpty()) {
                        url = token;
                    }
                }
                // A link within the document has no url, so the anchor stands alone, as in #top.
                url += anchor;
                if (!url.isEmpty()) {
                    links_.push_back(url);
                    s.chr.link = int(links_.size()) - 1;
                }
            }
        }
        return;
    case W_object:
        if (s.dest == Dest::Normal) {
            flushBytes();
            // Nothing of an object is read until its \result group switches back to Normal, so the
            // result is what shows.
            startDest(Dest::Object);
        } else {
            startDest(Dest::Skip);
        }
        return;
    case W_result:
        if (s.dest == Dest::Object)
            startDest(Dest::Normal);
        else
            startDest(Dest::Skip);
        return;
    case W_pn:
        if (s.dest == Dest::Normal) {
            // Old-style numbering usually comes as "{\*\pn", so it too is dealt with ahead of the
            // test for starred words. The defaults, decimal from 1 at the top level, hold until
            // words in the group change them.
            startDest(Dest::Pn);
            s.para.pnKind = PnDecimal;
            s.para.pnStart = 1;
            s.para.pnLevel = 0;
        } else {
            startDest(Dest::Skip);
        }
        return;
    default:
        break;
    }

    // Style sheets write "{\*\cs10 ...}", so the style words pass despite their star and reach the
    // StyleSheet case below.
    if (starred && w != W_cs && w != W_ds && w != W_ts) {
        // an ignorable destination we do not know: kept for saving, but for our own
        // generator name, which replaces the file's, and the writing program's bookkeeping
        // that only it reads (AbiWord's list tags and cell marks, LibreOffice's offsets):
        // those come once per run and would cost reading time for nothing.
        if (s.dest == Dest::Normal && name != "generator" && name != "listtag" &&
            name != "updnprop" && name.substr(0, 3) != "abi")
            s.keep = true;
        startDest(Dest::Skip);
        return;
    }

    switch (s.dest) {
    case Dest::Skip:
    case Dest::Object:
        return;
    case Dest::FontTable:
        switch (w) {
        case W_f:
            fontEntry_ = param;
            // \f opens an entry and the words after it fill that one. A number given twice starts
            // afresh.
            fonts_[param] = FontEntry();
            break;
        case W_fcharset:
            // The check keeps a word that comes before any \f from creating an entry through
            // operator[].
            if (fonts_.count(fontEntry_)) fonts_[fontEntry_].charset = param;
            break;
        case W_cpg:
            if (fonts_.count(fontEntry_)) fonts_[fontEntry_].cpg = param;
            break;
        case W_u:
            if (fonts_.count(fontEntry_))
                fonts_[fontEntry_].name += QChar(char16_t(param < 0 ? param + 65536 : param));
            ucSkip_ = s.uc;
            break;
        default:
            break;
        }
        return;
    case Dest::ColorTable:
        switch (w) {
        case W_red:
            red_ = qBound(0, param, 255);
            // Records that the entry named a component, which tells an explicit black from an
            // entry left empty.
            colorSet_ = true;
            break;
        case W_green:
            green_ = qBound(0, param, 255);
            colorSet_ = true;
            break;
        case W_blue:
            blue_ = qBound(0, param, 255);
            colorSet_ = true;
            break;
        default:
            break;
        }
        return;
    case Dest::StyleSheet:
    case Dest::StyleEntry:
        if (w == W_s || w == W_cs || w == W_ds || w == W_ts) {
            // The first style word in an entry decides its key; later ones change nothing.
            if (s.dest == Dest::StyleSheet) {
                startDest(Dest::StyleEntry);
                // Paragraph and character styles share one map: \s5 has key 5 and \cs5 key
                // 0x10005. Section and table styles get -1, so the words of their entries are
                // dropped.
                styleKey_ = (w == W_cs ? 0x10000 : 0) + (param & 0xFFFF);
                if (w == W_ds || w == W_ts)
                    styleKey_ = -1;
                else
                    styles_[styleKey_].clear();
            }
            return;
        }
        if (s.dest == Dest::StyleEntry && styleKey_ >= 0) {
            // The base is stored without the bit for character styles; applyStyle adds it back
            // from the key.
            if (w == W_sbasedon)
                basedOn_[styleKey_] = param & 0xFFFF;
            else if (w != W_unknown && styles_[styleKey_].size() < 256)
                styles_[styleKey_].push_back({w, param, hasParam});
        }
        return;
    case Dest::ListTable:
    case Dest::ListLevel:
        switch (w) {
        case W_list:
            if (s.dest == Dest::ListTable && lists_.size() < 4096) lists_.emplace_back();
            break;
        case W_listid:
            // The id belongs to the list as a whole and goes to the one opened last.
            if (!lists_.empty()) lists_.back().id = param;
            break;
        case W_listlevel:
            // RTF has nine levels. A tenth is skipped as a group, so that its words cannot
            // overwrite the ninth.
            if (!lists_.empty() && lists_.back().levels.size() < 9) {
                lists_.back().levels.emplace_back();
                startDest(Dest::ListLevel);
            } else {
                startDest(Dest::Skip);
            }
            break;
        // Both words set the same field, so the later one in the file wins.
        case W_levelnfc:
        case W_levelnfcn:
            if (s.dest == Dest::ListLevel && !lists_.empty() && !lists_.back().levels.empty())
                lists_.back().levels.back().nfc = param;
            break;
        case W_levelstartat:
            if (s.dest == Dest::ListLevel && !lists_.empty() && !lists_.back().levels.empty())
                lists_.back().levels.back().start = param;
            break;
        case W_leveltext:
            if (s.dest == Dest::ListLevel) {
                startDest(Dest::LevelText);
                levelText_.clear();
                levelGroupAt_ = groupAt_;
            }
            break;
        case W_levelnumbers:
            if (s.dest == Dest::ListLevel) {
                startDest(Dest::LevelNumbers);
                levelGroupAt_ = groupAt_;
            }
            break;
        default:
            break;
        }
        return;
    case Dest::LevelText:
        if (w == W_u) {
            const int v = param < 0 ? param + 65536 : param;
            if (levelText_.size() < 256) levelText_ += QChar(char16_t(v));
            ucSkip_ = s.uc;
        }
        return;
    case Dest::LevelNumbers:
        return;
    case Dest::ListOverrideTable:
        switch (w) {
        // The pair starts from zero for each override, so a number left from the one before cannot
        // be taken for this one's.
        case W_listoverride:
            overrideLs_ = overrideId_ = 0;
            break;
        case W_listid:
            overrideId_ = param;
            break;
        case W_ls:
            overrideLs_ = param;
            break;
        default:
            break;
        }
        return;
    case Dest::Pict: {
        // Entering the destination adds an entry to picts_, so back() has one to return.
        Pict& p = picts_.back();
        switch (w) {
        case W_pngblip:
            p.kind = "pngblip";
            break;
        case W_jpegblip:
            p.kind = "jpegblip";
            break;
        case W_emfblip:
            p.kind = "emfblip";
            break;
        // The number is part of the kind, as in "wmetafile8"; a bare \wmetafile counts as 1, while
        // the two bitmap words count as 0.
        case W_wmetafile:
            p.kind = "wmetafile" + QByteArray::number(hasParam ? param : 1);
            break;
        case W_macpict:
            p.kind = "macpict";
            break;
        case W_dibitmap:
            p.kind = "dibitmap" + QByteArray::number(hasParam ? param : 0);
            break;
        case W_wbitmap:
            p.kind = "wbitmap" + QByteArray::number(hasParam ? param : 0);
            break;
        case W_picw:
            p.picw = param;
            break;
        case W_pich:
            p.pich = param;
            break;
        case W_picwgoal:
            p.goalw = param;
            break;
        case W_pichgoal:
            p.goalh = param;
            break;
        case W_picscalex:
            p.scalex = param;
            break;
        case W_picscaley:
            p.scaley = param;
            break;
        default:
            break;
        }
        return;
    }
    case Dest::FieldInst:
        if (w == W_u) {
            fields_[size_t(s.field)].inst += QChar(char16_t(param < 0 ? param + 65536 : param));
            ucSkip_ = s.uc;
        }
        return;
    case Dest::Pn:
        switch (w) {
        case W_pnlvlblt:
            s.para.pnKind = PnBullet;
            break;
        case W_pnlvlbody:
            s.para.pnLevel = 0;
            break;
        case W_pnlvl:
            // \pnlvl counts from 1 and pnLevel from 0: \pnlvl3 gives 2, and numbers outside 1 to 9
            // are pulled to the nearest end.
            s.para.pnLevel = qBound(0, param - 1, 8);
            break;
        case W_pndec:
            s.para.pnKind = PnDecimal;
            break;
        case W_pnlcltr:
            s.para.pnKind = PnLowerAlpha;
            break;
        case W_pnucltr:
            s.para.pnKind = PnUpperAlpha;
            break;
        case W_pnlcrm:
            s.para.pnKind = PnLowerRoman;
            break;
        case W_pnucrm:
            s.para.pnKind = PnUpperRoman;
            break;
        case W_pnstart:
            s.para.pnStart = param;
            break;
        default:
            break;
        }
        return;
    case Dest::Normal:
        break;
    }

    // Normal text.
    switch (w) {
    case W_par:
        endParagraph();
        lastWasPar_ = true;
        return;
    case W_cell:
        // The cell's last paragraph has to be ended before the cell itself, and endingCell_ is set
        // just for that call so that it can be told from a plain \par.
        endingCell_ = true;
        endParagraph();
        endingCell_ = false;
        endCell();
        lastWasPar_ = true;
        return;
    case W_row:
        endRow();
        return;
    case W_pard:
        // This breaks rather than returns, because paraWord still has to reset the paragraph.
        sawPard_ = true;
        break;
    case W_docfmt:
        docWord(name, hasParam, param);
        return;
    case W_chpgn:
    case W_chftn: {
        // Page numbers show as "1" (there are no pages here); footnote marks as their
        // number, with the footnote's text as their tooltip.
        flushBytes();
        // The mark needs a run to itself, so the text before it is closed as one run here and the
        // mark as another below.
        if (!curText_.isEmpty()) runs_.push_back({std::move(curText_), curFormat_, -1});
        curText_.clear();
        curFormat_ = -1;
        // The value is put back after the mark, or the text that follows would count as part of
        // it.
        const unsigned char special = s.chr.special;
        s.chr.special = w == W_chpgn ? 1 : 2;
        // Footnotes are numbered in the order their marks are read: the third \chftn shows as 3.
        const QString mark = w == W_chpgn ? QStringLiteral("1") : QString::number(++footnotes_);
        for (QChar c : mark)
            putChar(c.unicode());
        s.chr.special = special;
        if (!curText_.isEmpty()) runs_.push_back({std::move(curText_), curFormat_, -1});
        curText_.clear();
        curFormat_ = -1;
        // The mark's run was pushed last, so its index is taken now, before others follow.
        if (w == W_chftn) footnoteMark_ = int(runs_.size()) - 1;
        return;
    }
    // Nested tables are flattened: a nested cell ends as a paragraph, without endCell.
    case W_nestcell:
        endParagraph();
        lastWasPar_ = true;
        return;
    case W_trowd:
        rowDef_ = RowDef();
        cellDef_ = CellDef();
        return;
    case W_trleft:
        rowDef_.left = qBound(-31680, param, 31680 * 4);
        return;
    // \cellx closes a cell's definition, so the words before it describe that cell:
    // "\clmgf\cellx2000\clmrg\cellx4000" gives two cells, the first starting a merge and the
    // second joining it. Past 64 cells the definition is dropped but still reset.
    case W_cellx:
        cellDef_.right = qBound(-31680, param, 31680 * 4);
        if (rowDef_.cells.size() < 64) rowDef_.cells.push_back(cellDef_);
        cellDef_ = CellDef();
        borderSide_ = false;
        return;
    case W_clmgf:
        cellDef_.hmergeFirst = true;
        return;
    case W_clmrg:
        cellDef_.hmerge = true;
        return;
    case W_clvmgf:
        cellDef_.vmergeFirst = true;
        return;
    case W_clvmrg:
        cellDef_.vmerge = true;
        return;
    case W_clbrdrt:
    case W_clbrdrl:
    case W_clbrdrb:
    case W_clbrdrr:
        // Each side named is counted, and a \brdrnone after it takes it back:
        // "\clbrdrt\clbrdrl\brdrnone" leaves 1. Clearing borderSide_ stops a second \brdrnone from
        // counting down again.
        ++cellDef_.borders;
        borderSide_ = true;
        return;
    case W_brdrnone:
        if (borderSide_ && cellDef_.borders > 0) --cellDef_.borders;
        borderSide_ = false;
        return;
    case W_nestrow:
    case W_sect:
        flushBytes();
        // A paragraph is ended only when something is pending, so a \sect right after \par adds no
        // empty one.
        if (!curText_.isEmpty() || !runs_.empty()) {
            endParagraph();
            lastWasPar_ = true;
        }
        return;
    case W_page:
        flushBytes();
        if (!curText_.isEmpty() || !runs_.empty()) {
            endParagraph();
            lastWasPar_ = true;
        }
        // Set after the paragraph has ended, so the break stays pending for what follows.
        pendingPageBreak_ = true;
        return;
    case W_line:
        putChar(QChar::LineSeparator);
        return;
    case W_tab:
        putChar(u'\t');
        return;
    case W_emdash:
        putChar(0x2014);
        return;
    case W_endash:
        putChar(0x2013);
        return;
    case W_lquote:
        putChar(0x2018);
        return;
    case W_rquote:
        putChar(0x2019);
        return;
    case W_ldblquote:
        putChar(0x201C);
        return;
    case W_rdblquote:
        putChar(0x201D);
        return;
    case W_bullet:
        putChar(0x2022);
        return;
    case W_emspace:
        putChar(0x2003);
        return;
    case W_enspace:
        putChar(0x2002);
        return;
    case W_qmspace:
        putChar(0x2005);
        return;
    case W_zwj:
        putChar(0x200D);
        return;
    case W_zwnj:
        putChar(0x200C);
        return;
    case W_ltrmark:
        putChar(0x200E);
        return;
    case W_rtlmark:
        putChar(0x200F);
        return;
    case W_u:
        unicodeChar(param);
        return;
    case W_uc:
        // The limit of 16 fits the byte-sized field and bounds how much text a damaged number can
        // swallow.
        s.uc = uchar(qBound(0, param, 16));
        return;
    case W_ansi:
        ansiCp_ = 1252;
        updateCodePage();
        return;
    case W_mac:
        ansiCp_ = 10000;
        updateCodePage();
        return;
    case W_pc:
        ansiCp_ = 437;
        updateCodePage();
        return;
    case W_pca:
        ansiCp_ = 850;
        updateCodePage();
        return;
    case W_ansicpg:
        // A number out of range leaves the page from \ansi, \mac or the like in force.
        if (param > 0 && param < 70000) ansiCp_ = param;
        updateCodePage();
        return;
    case W_deff:
        deff_ = param;
        // The groups already open when \deff is read take the default too, unless they have a font
        // of their own.
        for (State& g : stack_)
            if (g.chr.font < 0) g.chr.font = param;
        return;
    case W_s:
        if (!hasParam) return;
        // The style is applied on the spot, so formatting words that follow it in the file
        // override it.
        applyStyle(param & 0xFFFF, 0);
        return;
    case W_cs:
        // The high bit selects the character style, matching the key made while reading the style
        // sheet.
        if (hasParam) applyStyle(0x10000 + (param & 0xFFFF), 0);
        return;
    default:
        break;
    }
    charWord(w, hasParam, param, s);
    paraWord(w, hasParam, param, s);
}

// Applies a word to the character properties and ignores those it does not know. Bytes still
// pending are flushed first, as they belong to the old format and code page; only after the change
// may \plain and \f pick a new page.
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
        // After \dbch the \af and \afs words set the font for double-byte text, until \loch or
        // \hich: "\dbch\af13\loch\f4" gives dbFont 13 and font 4.
        if (c.dbch) c.dbFont = param;
        break;
    case W_afs:
        if (c.dbch && param > 0) c.dbSize = qMin(param, 3276);
        break;
    case W_fs:
        // Sizes are in half points, so a missing number or zero gives 12 points.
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
        // Offsets are in half points, 3 points without a number. \dn stores the same amount
        // negated, so one field holds both directions.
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
    default:
        return;
    }
    if (w == W_plain || w == W_f) updateCodePage();
}

// Applies a word to the paragraph properties and ignores others. Measures are limited to 126720
// twips, which is 88 inches, either way.
void Reader::paraWord(int w, bool hasParam, int param, State& s) {
    ParaProps& p = s.para;
    const int v = qBound(-31680 * 4, param, 31680 * 4); // a few metres, at most
    switch (w) {
    case W_pard:
        // List, table membership and tab stops go too, so the file must repeat them after \pard
        // where they still apply.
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
        // The kind comes before its position: "\tqr\tx5000\tx7200" gives kind 2 at 5000 and kind 0
        // at 7200, because the kind is cleared after one stop.
        if (p.tabs.size() < 64) p.tabs.push_back({v, p.pendingTab});
        p.pendingTab = 0;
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

// Applies the base style first, so that the style's own words override it. The depth limit ends
// circles such as 5 based on 7 based on 5; an unknown key changes nothing.
void Reader::applyStyle(int key, int depth) {
    if (depth > kMaxStyleDepth) return;
    auto base = basedOn_.find(key);
    if (base != basedOn_.end() && base->second != key)
        applyStyle(base->second + (key & 0x10000), depth + 1);
    auto it = styles_.find(key);
    if (it == styles_.end()) return;
    State& s = st();
    for (const StyleToken& t : it->second) {
        // \pard or \plain inside a style would wipe out what its base has just set.
        if (t.word == W_s || t.word == W_cs || t.word == W_pard || t.word == W_plain) continue;
        charWord(t.word, t.hasParam, t.param, s);
        paraWord(t.word, t.hasParam, t.param, s);
    }
}

namespace {

// The bullet shape Qt can draw for a level's bullet character (Symbol and Wingdings bullets
// included).
QTextListFormat::Style bulletStyle(QChar m) {
    switch (m.unicode()) {
    case 'o':
    case 0x25E6: // white bullet
    case 0x25CB: // white circle
    case 0xF06F: // Wingdings circle
        return QTextListFormat::ListCircle;
    case 0xA7:   // "§", the square of Wingdings
    case 0x25AA: // small black square
    case 0x25A0: // black square
    case 0xF0A7: // Wingdings square
    case 0xF06E: // Wingdings black square
        return QTextListFormat::ListSquare;
    default:
        return QTextListFormat::ListDisc;
    }
}

// Number formats without a Qt style of their own count as decimal here; listFormat still stores
// the file's number in ListNfcProperty.
QTextListFormat::Style numberStyle(int nfc) {
    switch (nfc) {
    case 1:
        return QTextListFormat::ListUpperRoman;
    case 2:
        return QTextListFormat::ListLowerRoman;
    case 3:
        return QTextListFormat::ListUpperAlpha;
    case 4:
        return QTextListFormat::ListLowerAlpha;
    default:
        return QTextListFormat::ListDecimal;
    }
}

} // namespace

// Builds the Qt list format of a paragraph, from the list tables when it has an \ls number and
// from the old-style \pn values otherwise. Style, start and number text are settled first; then it
// is decided whether Qt can draw the marker or the editor has to.
QTextListFormat Reader::listFormat(const ParaProps& para) const {
    QTextListFormat lf;
    QTextListFormat::Style style = QTextListFormat::ListDisc;
    int start = 1;
    int level = 0;
    const ListLevelDef* def = nullptr;
    if (para.ls > 0) {
        level = para.ilvl;
        auto ov = overrides_.find(para.ls);
        // Without an override entry the \ls number itself is tried as the list's id.
        const int id = ov != overrides_.end() ? ov->second : para.ls;
        for (const ListDef& l : lists_) {
            if (l.id != id || l.levels.empty()) continue;
            // A level deeper than the list defines uses its last definition: \ilvl3 in a list of
            // one level takes that level, while the indent below still follows 3.
            def = &l.levels[size_t(qMin(level, int(l.levels.size()) - 1))];
            start = def->start;
            // Format 23 is a bullet and 255 no number; both are shown as bullets, a disc when the
            // level has no text.
            if (def->nfc == 23 || def->nfc == 255)
                style = bulletStyle(def->text.isEmpty() ? QChar(0x2022) : def->text.at(0));
            else
                style = numberStyle(def->nfc);
            break;
        }
    } else {
        level = para.pnLevel;
        start = para.pnStart;
        switch (para.pnKind) {
        case PnDecimal:
            style = QTextListFormat::ListDecimal;
            break;
        case PnLowerAlpha:
            style = QTextListFormat::ListLowerAlpha;
            break;
        case PnUpperAlpha:
            style = QTextListFormat::ListUpperAlpha;
            break;
        case PnLowerRoman:
            style = QTextListFormat::ListLowerRoman;
            break;
        case PnUpperRoman:
            style = QTextListFormat::ListUpperRoman;
            break;
        default:
            style = QTextListFormat::ListDisc;
            break;
        }
    }
    lf.setStyle(style);
    lf.setIndent(level + 1);
    const bool bullet = style == QTextListFormat::ListDisc ||
                        style == QTextListFormat::ListCircle ||
                        style == QTextListFormat::ListSquare;
    if (start != 1 && !bullet) lf.setProperty(ListStartProperty, start);
    if (def) {
        // What is stored is the paragraph's \ls number, not the id from the list table.
        lf.setProperty(ListIdProperty, para.ls);
        lf.setProperty(ListNfcProperty, def->nfc);
        if (!def->textRtf.isEmpty()) lf.setProperty(ListLevelTextProperty, def->textRtf);
        if (!def->numbersRtf.isEmpty()) lf.setProperty(ListLevelNumbersProperty, def->numbersRtf);
    }
    if (bullet) return lf;
    // The number text, when the file gives one: "<level>." is what Qt shows by itself.
    QString numberTemplate;
    if (def && !def->text.isEmpty()) {
        numberTemplate = def->text;
    } else {
        // The level's number stands as a code unit of that value, so level 0 gives U+0000 and a
        // dot.
        numberTemplate = QChar(char16_t(level));
        numberTemplate += QLatin1Char('.');
    }
    const bool plain = numberTemplate.size() == 2 && numberTemplate[0].unicode() == level &&
                       numberTemplate[1] == QLatin1Char('.');
    // At level 1, the text of U+0001 and a dot is plain and left to Qt. A text for "2.1." has four
    // units and is not, nor can Qt draw a list that starts at 3.
    if (start != 1 || !plain) {
        // Qt counts from 1 and shows one level's number: the editor draws these markers.
        lf.setProperty(ListShownStyleProperty, int(style));
        lf.setProperty(ListTemplateProperty, numberTemplate);
        // The real style was saved above; with none set Qt draws no marker, and the number is not
        // shown twice.
        lf.setStyle(QTextListFormat::ListStyleUndefined);
    }
    return lf;
}

} // namespace rtf::reader
