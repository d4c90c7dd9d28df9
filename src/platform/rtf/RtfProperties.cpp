// Character and paragraph properties as control words set them.
#include "platform/rtf/RtfProperties.h"
#include "platform/rtf/Rtf.h"
#include "platform/rtf/RtfDocumentTables.h"
#include "platform/rtf/RtfKeywords.h"

#include <QtGlobal>

namespace rtf::reader {

// Beyond the depth kept, groups have no state of their own: a destination skips its group
// whole (2), and the words that only open a field's or object's result are passed over (1).
int overflowWord(int w, bool starred) {
    switch (w) {
    case W_field:
    case W_fldrslt:
    case W_result:
    case W_shppict:
        return 1;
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
        return 2;
    default:
        return starred ? 2 : 0;
    }
}

bool charWord(CharProps& c, int w, bool hasParam, int param, int deff) {
    const bool on = !hasParam || param != 0;
    switch (w) {
    case W_plain: {
        const int link = c.link, field = c.field;
        c = CharProps();
        c.font = deff;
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
        return false;
    }
    return w == W_plain || w == W_f;
}

bool paraWord(ParaProps& p, int w, bool hasParam, int param) {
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
        return true;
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
    return false;
}

QTextBlockFormat blockFormat(const ParaProps& para, const ColorTable& colors, int listLevel,
                             qreal indentWidth, bool keep) {
    QTextBlockFormat bf;
    if (para.align == 1)
        bf.setAlignment(Qt::AlignHCenter);
    else if (para.align == 2)
        // right means right in a right-to-left paragraph too (Qt would swap it)
        bf.setAlignment(para.rtl ? Qt::AlignRight | Qt::AlignAbsolute : Qt::AlignRight);
    else if (para.align == 3)
        bf.setAlignment(Qt::AlignJustify);
    else
        bf.setAlignment(para.rtl ? Qt::AlignLeft | Qt::AlignAbsolute : Qt::AlignLeft);
    if (para.li) bf.setLeftMargin(para.li / 15.0);
    if (para.ri) bf.setRightMargin(para.ri / 15.0);
    if (para.fi) bf.setTextIndent(para.fi / 15.0);
    if (listLevel >= 0) {
        // The list's indent holds the marker in the first line's hanging part: the text of
        // every line starts at the left indent, as where the file's tab after the marker goes.
        bf.setLeftMargin(qMax(0.0, para.li / 15.0 - (listLevel + 1) * indentWidth));
        bf.setTextIndent(0);
        bf.setProperty(ListParaLeftProperty, para.li);
        bf.setProperty(ListParaFirstProperty, para.fi);
    }
    if (para.sb) bf.setTopMargin(para.sb / 15.0);
    if (para.sa) bf.setBottomMargin(para.sa / 15.0);
    if (para.sl > 0 && para.slmult)
        bf.setLineHeight(para.sl * 100.0 / 240, QTextBlockFormat::ProportionalHeight);
    else if (para.sl > 0)
        bf.setLineHeight(para.sl / 15.0, QTextBlockFormat::MinimumHeight);
    else if (para.sl < 0)
        bf.setLineHeight(-para.sl / 15.0, QTextBlockFormat::FixedHeight);
    if (para.style >= 0 && keep) bf.setProperty(StyleProperty, para.style);
    if (!para.kept.isEmpty() && keep) setKeptRtf(bf, para.kept, KeptParaProperty);
    if (!para.tabs.empty()) {
        QList<QTextOption::Tab> tabs;
        QString leaders;
        bool anyLeader = false;
        for (const Tab& t : para.tabs) {
            leaders += QChar(u'0' + t.leader);
            anyLeader = anyLeader || t.leader;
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
        if (anyLeader) bf.setProperty(TabLeadersProperty, leaders);
    }
    if (para.pageBreak) bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    if (const QColor shading = colors.at(para.shading); shading.isValid())
        bf.setBackground(shading);
    if (para.rtl) bf.setLayoutDirection(Qt::RightToLeft);

    return bf;
}

} // namespace rtf::reader
