#include "platform/rtf/Rtf.h"
#include "platform/rtf/RtfCodePage.h"

#include <QAtomicInt>
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rtf {

namespace {

// Nesting beyond this is counted, not stacked: hostile files nest a hundred thousand groups.
constexpr int kMaxDepth = 512;
// Style chains longer than this are cut (a style based on itself must not loop).
constexpr int kMaxStyleDepth = 8;

enum class Dest : unsigned char {
    Normal,
    Skip,
    FontTable,
    ColorTable,
    StyleSheet,
    StyleEntry,
    ListTable,
    ListLevel,
    LevelText,
    ListOverrideTable,
    Pict,
    FieldInst,
    Pn,
    Object,
};

enum Word : int {
    W_unknown,
    // text and breaks
    W_par,
    W_line,
    W_tab,
    W_cell,
    W_row,
    W_nestcell,
    W_nestrow,
    W_page,
    W_sect,
    W_emdash,
    W_endash,
    W_lquote,
    W_rquote,
    W_ldblquote,
    W_rdblquote,
    W_bullet,
    W_emspace,
    W_enspace,
    W_qmspace,
    W_zwj,
    W_zwnj,
    W_ltrmark,
    W_rtlmark,
    W_u,
    W_uc,
    W_bin,
    // document
    W_rtf,
    W_ansi,
    W_mac,
    W_pc,
    W_pca,
    W_ansicpg,
    W_deff,
    // destinations
    W_fonttbl,
    W_colortbl,
    W_stylesheet,
    W_listtable,
    W_listoverridetable,
    W_pict,
    W_shppict,
    W_nonshppict,
    W_field,
    W_fldinst,
    W_fldrslt,
    W_object,
    W_result,
    W_pntext,
    W_listtext,
    W_pn,
    W_skipdest,
    // tables
    W_f,
    W_fcharset,
    W_cpg,
    W_red,
    W_green,
    W_blue,
    W_s,
    W_cs,
    W_ds,
    W_ts,
    W_sbasedon,
    W_list,
    W_listlevel,
    W_levelnfc,
    W_levelnfcn,
    W_levelstartat,
    W_leveltext,
    W_listid,
    W_listoverride,
    W_ls,
    W_ilvl,
    // character
    W_plain,
    W_fs,
    W_b,
    W_i,
    W_ul,
    W_ulnone,
    W_strike,
    W_striked,
    W_cf,
    W_cb,
    W_highlight,
    W_chcbpat,
    W_super,
    W_sub,
    W_nosupersub,
    W_up,
    W_dn,
    W_protect,
    W_v,
    W_caps,
    W_scaps,
    // paragraph
    W_pard,
    W_ql,
    W_qc,
    W_qr,
    W_qj,
    W_qd,
    W_li,
    W_ri,
    W_fi,
    W_lin,
    W_rin,
    W_sb,
    W_sa,
    W_tx,
    W_tqr,
    W_tqc,
    W_tqdec,
    W_pagebb,
    W_cbpat,
    W_rtlpar,
    W_ltrpar,
    W_loch,
    W_hich,
    W_dbch,
    W_af,
    W_afs,
    // old-style numbering
    W_pnlvlblt,
    W_pnlvlbody,
    W_pnlvl,
    W_pndec,
    W_pnlcltr,
    W_pnucltr,
    W_pnlcrm,
    W_pnucrm,
    W_pnstart,
    W_pnindent,
    // pictures
    W_pngblip,
    W_jpegblip,
    W_emfblip,
    W_wmetafile,
    W_macpict,
    W_dibitmap,
    W_wbitmap,
    W_picw,
    W_pich,
    W_picwgoal,
    W_pichgoal,
    W_picscalex,
    W_picscaley,
};

const std::unordered_map<std::string_view, int>& wordTable() {
    static const std::unordered_map<std::string_view, int> table = {
        {"par", W_par},
        {"line", W_line},
        {"tab", W_tab},
        {"cell", W_cell},
        {"row", W_row},
        {"nestcell", W_nestcell},
        {"nestrow", W_nestrow},
        {"page", W_page},
        {"sect", W_sect},
        {"emdash", W_emdash},
        {"endash", W_endash},
        {"lquote", W_lquote},
        {"rquote", W_rquote},
        {"ldblquote", W_ldblquote},
        {"rdblquote", W_rdblquote},
        {"bullet", W_bullet},
        {"emspace", W_emspace},
        {"enspace", W_enspace},
        {"qmspace", W_qmspace},
        {"zwj", W_zwj},
        {"zwnj", W_zwnj},
        {"ltrmark", W_ltrmark},
        {"rtlmark", W_rtlmark},
        {"u", W_u},
        {"uc", W_uc},
        {"bin", W_bin},
        {"rtf", W_rtf},
        {"ansi", W_ansi},
        {"mac", W_mac},
        {"pc", W_pc},
        {"pca", W_pca},
        {"ansicpg", W_ansicpg},
        {"deff", W_deff},
        {"fonttbl", W_fonttbl},
        {"colortbl", W_colortbl},
        {"stylesheet", W_stylesheet},
        {"listtable", W_listtable},
        {"listoverridetable", W_listoverridetable},
        {"pict", W_pict},
        {"shppict", W_shppict},
        {"nonshppict", W_nonshppict},
        {"field", W_field},
        {"fldinst", W_fldinst},
        {"fldrslt", W_fldrslt},
        {"object", W_object},
        {"result", W_result},
        {"pntext", W_pntext},
        {"listtext", W_listtext},
        {"pn", W_pn},
        // Destinations whose content is never text of the document.
        {"info", W_skipdest},
        {"header", W_skipdest},
        {"headerl", W_skipdest},
        {"headerr", W_skipdest},
        {"headerf", W_skipdest},
        {"footer", W_skipdest},
        {"footerl", W_skipdest},
        {"footerr", W_skipdest},
        {"footerf", W_skipdest},
        {"footnote", W_skipdest},
        {"annotation", W_skipdest},
        {"author", W_skipdest},
        {"operator", W_skipdest},
        {"title", W_skipdest},
        {"subject", W_skipdest},
        {"keywords", W_skipdest},
        {"comment", W_skipdest},
        {"doccomm", W_skipdest},
        {"company", W_skipdest},
        {"creatim", W_skipdest},
        {"revtim", W_skipdest},
        {"printim", W_skipdest},
        {"buptim", W_skipdest},
        {"pnseclvl", W_skipdest},
        {"template", W_skipdest},
        {"xe", W_skipdest},
        {"tc", W_skipdest},
        {"txe", W_skipdest},
        {"rxe", W_skipdest},
        {"atnid", W_skipdest},
        {"atnauthor", W_skipdest},
        {"revtbl", W_skipdest},
        {"rsidtbl", W_skipdest},
        {"filetbl", W_skipdest},
        {"objdata", W_skipdest},
        {"objclass", W_skipdest},
        {"pntxta", W_skipdest},
        {"pntxtb", W_skipdest},
        {"listname", W_skipdest},
        {"userprops", W_skipdest},
        {"docvar", W_skipdest},
        {"falt", W_skipdest},
        {"blipuid", W_skipdest},
        {"panose", W_skipdest},
        {"fname", W_skipdest},
        {"f", W_f},
        {"fcharset", W_fcharset},
        {"cpg", W_cpg},
        {"red", W_red},
        {"green", W_green},
        {"blue", W_blue},
        {"s", W_s},
        {"cs", W_cs},
        {"ds", W_ds},
        {"ts", W_ts},
        {"sbasedon", W_sbasedon},
        {"list", W_list},
        {"listlevel", W_listlevel},
        {"levelnfc", W_levelnfc},
        {"levelnfcn", W_levelnfcn},
        {"levelstartat", W_levelstartat},
        {"leveltext", W_leveltext},
        {"listid", W_listid},
        {"listoverride", W_listoverride},
        {"ls", W_ls},
        {"ilvl", W_ilvl},
        {"plain", W_plain},
        {"fs", W_fs},
        {"b", W_b},
        {"i", W_i},
        {"ul", W_ul},
        {"uld", W_ul},
        {"uldb", W_ul},
        {"uldash", W_ul},
        {"uldashd", W_ul},
        {"uldashdd", W_ul},
        {"ulw", W_ul},
        {"ulwave", W_ul},
        {"ulth", W_ul},
        {"ulnone", W_ulnone},
        {"strike", W_strike},
        {"striked", W_striked},
        {"cf", W_cf},
        {"cb", W_cb},
        {"highlight", W_highlight},
        {"chcbpat", W_chcbpat},
        {"super", W_super},
        {"sub", W_sub},
        {"nosupersub", W_nosupersub},
        {"up", W_up},
        {"dn", W_dn},
        {"protect", W_protect},
        {"v", W_v},
        {"caps", W_caps},
        {"scaps", W_scaps},
        {"pard", W_pard},
        {"ql", W_ql},
        {"qc", W_qc},
        {"qr", W_qr},
        {"qj", W_qj},
        {"qd", W_qd},
        {"li", W_li},
        {"ri", W_ri},
        {"fi", W_fi},
        {"lin", W_lin},
        {"rin", W_rin},
        {"sb", W_sb},
        {"sa", W_sa},
        {"tx", W_tx},
        {"tqr", W_tqr},
        {"tqc", W_tqc},
        {"tqdec", W_tqdec},
        {"pagebb", W_pagebb},
        {"cbpat", W_cbpat},
        {"rtlpar", W_rtlpar},
        {"ltrpar", W_ltrpar},
        {"loch", W_loch},
        {"hich", W_hich},
        {"dbch", W_dbch},
        {"af", W_af},
        {"afs", W_afs},
        {"pnlvlblt", W_pnlvlblt},
        {"pnlvlbody", W_pnlvlbody},
        {"pnlvl", W_pnlvl},
        {"pndec", W_pndec},
        {"pnlcltr", W_pnlcltr},
        {"pnucltr", W_pnucltr},
        {"pnlcrm", W_pnlcrm},
        {"pnucrm", W_pnucrm},
        {"pnstart", W_pnstart},
        {"pnindent", W_pnindent},
        {"pngblip", W_pngblip},
        {"jpegblip", W_jpegblip},
        {"emfblip", W_emfblip},
        {"wmetafile", W_wmetafile},
        {"macpict", W_macpict},
        {"dibitmap", W_dibitmap},
        {"wbitmap", W_wbitmap},
        {"picw", W_picw},
        {"pich", W_pich},
        {"picwgoal", W_picwgoal},
        {"pichgoal", W_pichgoal},
        {"picscalex", W_picscalex},
        {"picscaley", W_picscaley},
    };
    return table;
}

struct CharProps {
    int font = -1;
    int size = 24;      // half-points
    int fg = 0, bg = 0; // colour table indexes, 0 = automatic
    int offset = 0;     // half-points, positive raises
    int link = -1;
    bool bold = false, italic = false, underline = false, strike = false;
    bool hidden = false, protect = false, caps = false, scaps = false;
    // \dbch text: the associated font (\af) of double-byte characters. Not part of the
    // format's identity: putChar resolves it per character.
    bool dbch = false;
    int dbFont = -1;
    int dbSize = 0;
    unsigned char script = 0; // 1 superscript, 2 subscript

    bool operator==(const CharProps& o) const {
        return font == o.font && size == o.size && fg == o.fg && bg == o.bg && offset == o.offset &&
               link == o.link && bold == o.bold && italic == o.italic && underline == o.underline &&
               strike == o.strike && protect == o.protect && caps == o.caps && scaps == o.scaps &&
               script == o.script;
    }
};

struct CharPropsHash {
    size_t operator()(const CharProps& c) const {
        size_t h = size_t(c.font) * 1000003u ^ size_t(c.size) * 9176u ^ size_t(c.fg) * 131u ^
                   size_t(c.bg) * 7919u ^ size_t(c.offset) * 31u ^ size_t(c.link + 1) * 65599u;
        h ^= (c.bold << 0) | (c.italic << 1) | (c.underline << 2) | (c.strike << 3) |
             (c.protect << 4) | (c.caps << 5) | (c.scaps << 6) | (c.script << 7);
        return h;
    }
};

struct Tab {
    int pos;
    unsigned char kind; // 0 left, 1 centre, 2 right, 3 decimal
};

enum PnKind : unsigned char {
    PnNone,
    PnBullet,
    PnDecimal,
    PnLowerAlpha,
    PnUpperAlpha,
    PnLowerRoman,
    PnUpperRoman
};

struct ParaProps {
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0; // twips
    int ls = 0, ilvl = 0;
    int pnStart = 1, pnLevel = 0;
    int shading = 0;
    std::vector<Tab> tabs;
    unsigned char align = 0; // 0 left, 1 centre, 2 right, 3 justify
    unsigned char pendingTab = 0;
    unsigned char pnKind = PnNone;
    bool pageBreak = false, rtl = false;
};

struct State {
    Dest dest = Dest::Normal;
    unsigned char uc = 1;
    int field = -1; // index of the field this group belongs to
    CharProps chr;
    ParaProps para;
};

struct FontEntry {
    QString name;
    int charset = -1;
    int cpg = 0;
};

struct StyleToken {
    int word;
    int param;
    bool hasParam;
};

struct ListLevelDef {
    int nfc = 23;
    int start = 1;
    QString text;
};

struct ListDef {
    int id = 0;
    std::vector<ListLevelDef> levels;
};

struct Pict {
    QByteArray data;
    QByteArray kind; // control word naming the format, with its parameter
    int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
    int nibble = -1;
};

struct Field {
    QString inst;
};

// A paragraph's content, kept until its \par says which paragraph format it has.
struct Run {
    QString text;
    int format = -1; // index into Reader::formats_
    int image = -1;  // index into Reader::images_ when the run is a picture
};

QAtomicInt imageSerial;

class Reader {
public:
    Reader(const QByteArray& data, QTextCursor& cursor, bool wholeDocument)
        : data_(data), cursor_(cursor), doc_(cursor.document()), whole_(wholeDocument) {}

    void run();

private:
    // lexing
    void parse();
    void controlWord(std::string_view name, bool hasParam, int param);
    void controlSymbol(char c);
    void text(const char* p, int n);
    void hexByte(unsigned char b);
    void unicodeChar(int value);
    void binary(int length);
    void openGroup();
    void closeGroup();

    // text
    void putByte(unsigned char b);
    void putChar(char16_t c);
    void flushBytes();
    void updateCodePage();
    int formatIndex();
    int formatIndex(const CharProps& c);
    void endParagraph();
    void emitParagraph(const ParaProps& para, bool terminated);
    void finish();

    // destinations
    void charWord(int w, bool hasParam, int param, State& st);
    void paraWord(int w, bool hasParam, int param, State& st);
    void applyStyle(int key, int depth);
    void startDest(Dest d);
    void finishPict(const Pict& p);
    QTextListFormat listFormat(const ParaProps& para) const;

    State& st() { return stack_.back(); }

    const QByteArray& data_;
    QTextCursor& cursor_;
    QTextDocument* doc_;
    bool whole_;

    std::vector<State> stack_;
    int overflow_ = 0; // groups opened beyond kMaxDepth
    bool star_ = false;
    int ucSkip_ = 0;
    bool done_ = false;

    int ansiCp_ = 1252;
    int deff_ = 0;
    std::unordered_map<int, FontEntry> fonts_;
    int fontEntry_ = -1;
    std::vector<QColor> colors_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorSet_ = false;
    std::unordered_map<int, std::vector<StyleToken>> styles_;
    std::unordered_map<int, int> basedOn_;
    int styleKey_ = -1;
    std::vector<ListDef> lists_;
    std::unordered_map<int, int> overrides_; // \ls -> \listid
    int overrideLs_ = 0, overrideId_ = 0;
    QByteArray levelBytes_;
    std::vector<Pict> picts_;
    std::vector<Field> fields_;
    std::vector<QString> links_;

    // current code page of text
    const CodePage* cp_ = nullptr;
    int cpFont_ = -2;
    QByteArray pendingBytes_;

    // paragraph under construction
    std::vector<Run> runs_;
    QString curText_;
    int curFormat_ = -1;
    std::vector<QTextCharFormat> formats_;
    std::unordered_map<CharProps, int, CharPropsHash> formatIds_;
    std::vector<QTextImageFormat> images_;
    int paragraphs_ = 0;
    bool lastWide_ = false;
    bool pendingPageBreak_ = false;
    bool lastWasPar_ = false;
    QTextList* pnList_ = nullptr;
    unsigned char pnListKind_ = PnNone;
    int pnListLevel_ = -1;
    std::unordered_map<long long, QTextList*> lsLists_;
    bool lastInList_ = false;
};

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

void Reader::run() {
    stack_.reserve(64);
    stack_.push_back(State());
    formats_.reserve(64);
    cursor_.beginEditBlock();
    if (cursor_.hasSelection()) cursor_.removeSelectedText();
    parse();
    finish();
    cursor_.endEditBlock();
}

void Reader::parse() {
    const char* p = data_.constData();
    const char* end = p + data_.size();
    while (p < end && !done_) {
        const char c = *p;
        if (c == '{') {
            openGroup();
            ++p;
        } else if (c == '}') {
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
                if (p < end && *p == '-' && p + 1 < end && *(p + 1) >= '0' && *(p + 1) <= '9') {
                    negative = true;
                    ++p;
                }
                while (p < end && *p >= '0' && *p <= '9') {
                    if (value < 100000000000LL) value = value * 10 + (*p - '0');
                    hasParam = true;
                    ++p;
                }
                if (p < end && *p == ' ') ++p;
                if (value > 2147483647LL) value = 2147483647LL;
                const int param = int(negative ? -value : value);
                if (word == "bin" && hasParam) {
                    if (ucSkip_ > 0) {
                        // a \bin inside the fallback of \u counts as one character
                        --ucSkip_;
                    }
                    const long long avail = end - p;
                    const int n = int(param < 0 ? 0 : (param > avail ? avail : param));
                    if (st().dest == Dest::Pict) picts_.back().data.append(p, n);
                    p += n;
                    star_ = false;
                    continue;
                }
                controlWord(word, hasParam, param);
            } else if (*p == '\'') {
                ++p;
                int hi = p < end ? hexValue(*p) : -1;
                if (hi >= 0) ++p;
                int lo = (hi >= 0 && p < end) ? hexValue(*p) : -1;
                if (lo >= 0) ++p;
                star_ = false;
                if (ucSkip_ > 0) {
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

void Reader::openGroup() {
    flushBytes();
    star_ = false;
    ucSkip_ = 0;
    if (overflow_ > 0 || int(stack_.size()) >= kMaxDepth) {
        ++overflow_;
        return;
    }
    State s = stack_.back();
    stack_.push_back(std::move(s));
}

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
    if (stack_.size() == 1) done_ = true; // the outermost group closed
    State& parent = stack_.back();
    switch (closing.dest) {
    case Dest::Pict:
        if (parent.dest != Dest::Pict && !picts_.empty()) {
            if (parent.dest == Dest::Normal) finishPict(picts_.back());
            picts_.pop_back();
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
        if (parent.dest == Dest::FontTable) fontEntry_ = -1;
        break;
    case Dest::StyleEntry:
        if (parent.dest != Dest::StyleEntry) styleKey_ = -1;
        break;
    case Dest::LevelText:
        if (parent.dest == Dest::ListLevel && !lists_.empty() && !lists_.back().levels.empty()) {
            // The first byte of the level text is its length; the rest is the text.
            lists_.back().levels.back().text = QString::fromLatin1(levelBytes_).mid(1);
            levelBytes_.clear();
        }
        break;
    default:
        break;
    }
    if (closing.dest == Dest::ListOverrideTable && parent.dest == Dest::ListOverrideTable &&
        overrideLs_ > 0) {
        overrides_[overrideLs_] = overrideId_;
        overrideLs_ = overrideId_ = 0;
    }
    if (closing.chr.font != parent.chr.font) updateCodePage();
}

void Reader::startDest(Dest d) {
    st().dest = d;
}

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
        if (s.dest == Dest::Normal) {
            flushBytes();
            startDest(Dest::Pict);
            picts_.emplace_back();
        } else {
            startDest(Dest::Skip);
        }
        return;
    case W_shppict:
        return; // its \pict is the one to read
    case W_nonshppict:
    case W_pntext:
    case W_listtext:
    case W_skipdest:
        startDest(Dest::Skip);
        return;
    case W_field:
        if (s.dest == Dest::Normal) {
            fields_.emplace_back();
            s.field = int(fields_.size()) - 1;
        }
        return;
    case W_fldinst:
        if (s.dest == Dest::Normal && s.field >= 0)
            startDest(Dest::FieldInst);
        else
            startDest(Dest::Skip);
        return;
    case W_fldrslt:
        if (s.dest == Dest::Normal && s.field >= 0) {
            const QString inst = fields_[size_t(s.field)].inst.trimmed();
            if (inst.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive)) {
                // HYPERLINK "url" [\l "anchor"] or HYPERLINK url
                QString rest = inst.mid(9).trimmed();
                QString url;
                QString anchor;
                while (!rest.isEmpty()) {
                    QString token;
                    if (rest.startsWith(QLatin1Char('"'))) {
                        int close = rest.indexOf(QLatin1Char('"'), 1);
                        token = rest.mid(1, close < 0 ? -1 : close - 1);
                        rest = close < 0 ? QString() : rest.mid(close + 1).trimmed();
                    } else {
                        int sp = rest.indexOf(QLatin1Char(' '));
                        token = rest.left(sp);
                        rest = sp < 0 ? QString() : rest.mid(sp + 1).trimmed();
                    }
                    if (token == QLatin1String("\\l")) {
                        anchor = QStringLiteral("#");
                    } else if (token.startsWith(QLatin1Char('\\'))) {
                        continue;
                    } else if (anchor == QLatin1String("#")) {
                        anchor += token;
                    } else if (url.isEmpty()) {
                        url = token;
                    }
                }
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

    if (starred && w != W_cs && w != W_ds && w != W_ts) {
        // an ignorable destination we do not know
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
            fonts_[param] = FontEntry();
            break;
        case W_fcharset:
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
            if (s.dest == Dest::StyleSheet) {
                startDest(Dest::StyleEntry);
                styleKey_ = (w == W_cs ? 0x10000 : 0) + (param & 0xFFFF);
                if (w == W_ds || w == W_ts)
                    styleKey_ = -1;
                else
                    styles_[styleKey_].clear();
            }
            return;
        }
        if (s.dest == Dest::StyleEntry && styleKey_ >= 0) {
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
            if (!lists_.empty()) lists_.back().id = param;
            break;
        case W_listlevel:
            if (!lists_.empty() && lists_.back().levels.size() < 9) {
                lists_.back().levels.emplace_back();
                startDest(Dest::ListLevel);
            } else {
                startDest(Dest::Skip);
            }
            break;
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
                levelBytes_.clear();
            }
            break;
        default:
            break;
        }
        return;
    case Dest::LevelText:
        if (w == W_u) {
            // Level text is kept as bytes (its first byte is a length): a \u bullet is
            // stored as its cp1252 byte, other characters only matter for their kind.
            const int v = param < 0 ? param + 65536 : param;
            const char b = v == 0x2022                  ? char(0x95)
                           : v == 0x25E6                ? 'o'
                           : v == 0x25AA || v == 0x25A0 ? char(0xA7)
                           : v < 256                    ? char(v)
                                                        : '?';
            levelBytes_.append(b);
            ucSkip_ = s.uc;
        }
        return;
    case Dest::ListOverrideTable:
        switch (w) {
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
    case W_nestcell:
        endParagraph();
        lastWasPar_ = true;
        return;
    case W_row:
    case W_nestrow:
    case W_sect:
        flushBytes();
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
        if (param > 0 && param < 70000) ansiCp_ = param;
        updateCodePage();
        return;
    case W_deff:
        deff_ = param;
        for (State& g : stack_)
            if (g.chr.font < 0) g.chr.font = param;
        return;
    case W_s:
        if (!hasParam) return;
        applyStyle(param & 0xFFFF, 0);
        return;
    case W_cs:
        if (hasParam) applyStyle(0x10000 + (param & 0xFFFF), 0);
        return;
    default:
        break;
    }
    charWord(w, hasParam, param, s);
    paraWord(w, hasParam, param, s);
}

void Reader::charWord(int w, bool hasParam, int param, State& s) {
    flushBytes();
    CharProps& c = s.chr;
    const bool on = !hasParam || param != 0;
    switch (w) {
    case W_plain: {
        const int link = c.link;
        c = CharProps();
        c.font = deff_;
        c.link = link; // a field's link outlives formatting changes inside its result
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
    default:
        break;
    }
}

void Reader::applyStyle(int key, int depth) {
    if (depth > kMaxStyleDepth) return;
    auto base = basedOn_.find(key);
    if (base != basedOn_.end() && base->second != key)
        applyStyle(base->second + (key & 0x10000), depth + 1);
    auto it = styles_.find(key);
    if (it == styles_.end()) return;
    State& s = st();
    for (const StyleToken& t : it->second) {
        if (t.word == W_s || t.word == W_cs || t.word == W_pard || t.word == W_plain) continue;
        charWord(t.word, t.hasParam, t.param, s);
        paraWord(t.word, t.hasParam, t.param, s);
    }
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
                if (colors_.size() < 65536)
                    colors_.push_back(colorSet_ ? QColor(red_, green_, blue_) : QColor());
                red_ = green_ = blue_ = 0;
                colorSet_ = false;
            }
        }
        return;
    case Dest::LevelText:
        if (levelBytes_.size() < 256) levelBytes_.append(p, qMin(n, 256));
        return;
    case Dest::FieldInst:
        if (fields_[size_t(s.field)].inst.size() < 4096)
            fields_[size_t(s.field)].inst += QString::fromLatin1(p, n);
        return;
    case Dest::Pict: {
        Pict& pict = picts_.back();
        for (int i = 0; i < n; ++i) {
            const int h = hexValue(p[i]);
            if (h < 0) continue;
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
    if (cpFont_ != s.chr.font || !cp_) updateCodePage();
    if (cp_->doubleByte()) {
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
    lastWide_ = false;
    const int f = formatIndex();
    if (f != curFormat_) {
        if (!curText_.isEmpty()) runs_.push_back({std::move(curText_), curFormat_, -1});
        curText_.clear();
        curFormat_ = f;
    }
    for (; i < n; ++i) {
        const uchar b = uchar(p[i]);
        if (b == '\t')
            curText_ += QChar(u'\t');
        else if (b >= 0x20)
            curText_ += QChar(b < 0x80 ? char16_t(b) : cp_->map(b));
    }
}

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
        if (levelBytes_.size() < 256) levelBytes_.append(char(b));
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

void Reader::unicodeChar(int value) {
    State& s = st();
    const int v = value < 0 ? value + 65536 : value;
    ucSkip_ = s.uc;
    if (v < 0 || v > 0xFFFF) return;
    if (v < 0x20 && v != '\t') return;
    putChar(char16_t(v));
}

void Reader::updateCodePage() {
    flushBytes();
    const int font = st().chr.font;
    cpFont_ = font;
    int cp = ansiCp_;
    auto it = fonts_.find(font);
    if (it != fonts_.end()) {
        if (it->second.cpg > 0)
            cp = it->second.cpg;
        else if (const int c = codePageForCharset(it->second.charset))
            cp = c;
    }
    if (!cp_ || cp_->number() != cp) cp_ = &codePage(cp);
}

void Reader::putByte(unsigned char b) {
    if (cpFont_ != st().chr.font || !cp_) updateCodePage();
    if (cp_->doubleByte()) {
        if (pendingBytes_.size() < (1 << 20)) pendingBytes_.append(char(b));
        return;
    }
    if (b < 0x20 && b != '\t') return;
    putChar(b < 0x80 ? char16_t(b) : cp_->map(b));
}

void Reader::flushBytes() {
    if (pendingBytes_.isEmpty()) return;
    QString decoded;
    cp_->decode(pendingBytes_, decoded);
    pendingBytes_.clear();
    for (QChar ch : decoded)
        if (ch.unicode() >= 0x20 || ch == QLatin1Char('\t')) putChar(ch.unicode());
}

void Reader::putChar(char16_t c) {
    if (!pendingBytes_.isEmpty()) flushBytes();
    if (st().chr.hidden) return;
    const CharProps& props = st().chr;
    int f;
    // Spaces and punctuation between wide characters belong to them.
    const bool weak =
        c < 0x80 && !((c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'));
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

int Reader::formatIndex(const CharProps& c) {
    auto it = formatIds_.find(c);
    if (it != formatIds_.end()) return it->second;
    QTextCharFormat f;
    auto font = fonts_.find(c.font);
    if (font != fonts_.end() && !font->second.name.isEmpty())
        f.setFontFamilies(QStringList{font->second.name});
    f.setFontPointSize(c.size / 2.0);
    if (c.bold) f.setFontWeight(QFont::Bold);
    if (c.italic) f.setFontItalic(true);
    if (c.underline) f.setFontUnderline(true);
    if (c.strike) f.setFontStrikeOut(true);
    if (c.caps)
        f.setFontCapitalization(QFont::AllUppercase);
    else if (c.scaps)
        f.setFontCapitalization(QFont::SmallCaps);
    if (c.fg > 0 && c.fg < int(colors_.size()) && colors_[size_t(c.fg)].isValid())
        f.setForeground(colors_[size_t(c.fg)]);
    if (c.bg > 0 && c.bg < int(colors_.size()) && colors_[size_t(c.bg)].isValid())
        f.setBackground(colors_[size_t(c.bg)]);
    if (c.script == 1)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (c.script == 2)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (c.offset != 0) {
        f.setProperty(CharOffsetProperty, c.offset * 10);
        f.setBaselineOffset(100.0 * c.offset / c.size);
    }
    if (c.link >= 0 && c.link < int(links_.size())) {
        f.setAnchor(true);
        f.setAnchorHref(links_[size_t(c.link)]);
    }
    if (c.protect) f.setProperty(ProtectedProperty, true);
    const int id = int(formats_.size());
    formats_.push_back(f);
    formatIds_.emplace(c, id);
    return id;
}

QByteArray bmpFromDib(const QByteArray& dib) {
    // A device-independent bitmap is a BMP file without its 14-byte file header.
    if (dib.size() < 40) return QByteArray();
    auto le32 = [&](int at) {
        return quint32(uchar(dib[at])) | quint32(uchar(dib[at + 1])) << 8 |
               quint32(uchar(dib[at + 2])) << 16 | quint32(uchar(dib[at + 3])) << 24;
    };
    const quint32 headerSize = le32(0);
    const int bits = uchar(dib[14]) | uchar(dib[15]) << 8;
    quint32 colours = headerSize >= 40 ? le32(32) : 0;
    if (colours == 0 && bits <= 8) colours = 1u << bits;
    if (headerSize > quint32(dib.size()) || colours > 256) return QByteArray();
    const quint32 offset = 14 + headerSize + colours * 4;
    const quint32 size = 14 + quint32(dib.size());
    QByteArray bmp("BM", 2);
    for (quint32 v : {size, 0u, offset})
        for (int i = 0; i < 4; ++i)
            bmp.append(char((v >> (8 * i)) & 0xFF));
    return bmp + dib;
}

// The pixel size of encoded image data, read from its header without decoding it
// (pictures may be large, or claim to be).
QSize encodedSize(const QByteArray& data, const char* format) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    if (!reader.canRead()) {
        buffer.seek(0);
        reader.setFormat(QByteArray());
        reader.setAutoDetectImageFormat(true);
        if (!reader.canRead()) return QSize();
    }
    const QSize size = reader.size();
    return size.isValid() && !size.isEmpty() ? size : QSize();
}

void Reader::finishPict(const Pict& p) {
    QSize pixels;
    QByteArray stored; // what the document keeps as the picture's resource
    if (p.kind == "pngblip" || p.kind == "jpegblip") {
        pixels = encodedSize(p.data, p.kind == "pngblip" ? "png" : "jpeg");
        stored = p.data;
    } else if (p.kind.startsWith("dibitmap")) {
        stored = bmpFromDib(p.data);
        pixels = encodedSize(stored, "bmp");
    }
    const bool placeholder = !pixels.isValid();

    // Size shown: the goal size in twips (1 px = 15 twips at 96 dpi), scaled.
    qreal w = 0, h = 0;
    if (p.goalw > 0 && p.goalh > 0) {
        w = p.goalw / 15.0;
        h = p.goalh / 15.0;
    } else if (!placeholder) {
        w = pixels.width();
        h = pixels.height();
    } else if (p.picw > 0 && p.pich > 0) {
        // metafiles give their extent in hundredths of a millimetre
        const bool meta = p.kind.startsWith("wmetafile") || p.kind == "emfblip";
        w = meta ? p.picw * 96.0 / 2540.0 : p.picw;
        h = meta ? p.pich * 96.0 / 2540.0 : p.pich;
    } else {
        w = h = 32;
    }
    w = w * qBound(1, p.scalex, 10000) / 100.0;
    h = h * qBound(1, p.scaley, 10000) / 100.0;
    w = qBound(1.0, w, 20000.0);
    h = qBound(1.0, h, 20000.0);

    QTextImageFormat fmt;
    const int f = formatIndex();
    fmt.merge(formats_[size_t(f)]);
    const QString name = QStringLiteral("rtfpict:%1").arg(imageSerial.fetchAndAddRelaxed(1));
    fmt.setName(name);
    fmt.setWidth(w);
    fmt.setHeight(h);
    if (placeholder) {
        // One grey box serves every picture we cannot show; the format keeps the data.
        const QUrl boxName(QStringLiteral("rtfpict:placeholder"));
        if (doc_->resource(QTextDocument::ImageResource, boxName).isNull()) {
            QImage box(32, 32, QImage::Format_RGB32);
            box.fill(QColor(0xE0, 0xE0, 0xE0));
            QPainter painter(&box);
            painter.setPen(QColor(0x80, 0x80, 0x80));
            painter.drawRect(0, 0, 31, 31);
            painter.drawLine(0, 0, 31, 31);
            painter.drawLine(31, 0, 0, 31);
            painter.end();
            doc_->addResource(QTextDocument::ImageResource, boxName, box);
        }
        fmt.setName(boxName.toString());
        QByteArray header = "\\" + (p.kind.isEmpty() ? QByteArray("wmetafile8") : p.kind);
        header += "\\picw" + QByteArray::number(p.picw) + "\\pich" + QByteArray::number(p.pich);
        fmt.setProperty(PictHeaderProperty, header);
        fmt.setProperty(PictDataProperty, p.data);
    } else {
        doc_->addResource(QTextDocument::ImageResource, QUrl(name), stored);
    }
    if (!curText_.isEmpty()) runs_.push_back({std::move(curText_), curFormat_, -1});
    curText_.clear();
    curFormat_ = -1;
    images_.push_back(fmt);
    runs_.push_back({QString(), f, int(images_.size()) - 1});
}

QTextListFormat Reader::listFormat(const ParaProps& para) const {
    QTextListFormat lf;
    QTextListFormat::Style style = QTextListFormat::ListDisc;
    int start = 1;
    int level = 0;
    if (para.ls > 0) {
        level = para.ilvl;
        auto ov = overrides_.find(para.ls);
        const int id = ov != overrides_.end() ? ov->second : para.ls;
        for (const ListDef& l : lists_) {
            if (l.id != id || l.levels.empty()) continue;
            const ListLevelDef& d = l.levels[size_t(qMin(level, int(l.levels.size()) - 1))];
            start = d.start;
            switch (d.nfc) {
            case 0:
                style = QTextListFormat::ListDecimal;
                break;
            case 1:
                style = QTextListFormat::ListUpperRoman;
                break;
            case 2:
                style = QTextListFormat::ListLowerRoman;
                break;
            case 3:
                style = QTextListFormat::ListUpperAlpha;
                break;
            case 4:
                style = QTextListFormat::ListLowerAlpha;
                break;
            case 23:
            default: {
                const QChar m = d.text.isEmpty() ? QChar(0x95) : d.text.at(0);
                if (m == QLatin1Char('o') || m.unicode() == 0x25E6)
                    style = QTextListFormat::ListCircle;
                else if (m.unicode() == 0xA7 || m.unicode() == 0x25AA || m.unicode() == 0x25A0 ||
                         m.unicode() == 0xF0A7)
                    style = QTextListFormat::ListSquare;
                else
                    style = QTextListFormat::ListDisc;
                break;
            }
            }
            if (d.nfc != 23 && (d.nfc < 0 || d.nfc > 4))
                style = d.nfc == 255 ? QTextListFormat::ListDisc : QTextListFormat::ListDecimal;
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
    if (start != 1 && style != QTextListFormat::ListDisc && style != QTextListFormat::ListCircle &&
        style != QTextListFormat::ListSquare)
        lf.setProperty(ListStartProperty, start);
    return lf;
}

void Reader::endParagraph() {
    flushBytes();
    emitParagraph(st().para, true);
}

void Reader::emitParagraph(const ParaProps& para, bool terminated) {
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
    pendingPageBreak_ = false;
    if (para.shading > 0 && para.shading < int(colors_.size()) &&
        colors_[size_t(para.shading)].isValid())
        bf.setBackground(colors_[size_t(para.shading)]);
    if (para.rtl) bf.setLayoutDirection(Qt::RightToLeft);

    const QTextCharFormat& cf = formats_[size_t(formatIndex())];
    const bool first = paragraphs_ == 0;
    if (!first) {
        cursor_.insertBlock(bf, cf);
    } else if (whole_ || (cursor_.atBlockStart() && terminated)) {
        cursor_.setBlockFormat(bf);
        cursor_.setBlockCharFormat(cf);
    }
    ++paragraphs_;

    // Lists: \ls paragraphs join the list of their \ls and level; old-style \pn paragraphs
    // continue the list of the paragraph before unless a new \pn started one.
    const bool inList = para.ls > 0 || para.pnKind != PnNone;
    if (inList && (whole_ || !first || cursor_.atBlockStart())) {
        if (para.ls > 0) {
            const long long key = (long long)(para.ls) << 8 | para.ilvl;
            auto it = lsLists_.find(key);
            if (it != lsLists_.end() && it->second)
                it->second->add(cursor_.block());
            else
                lsLists_[key] = cursor_.createList(listFormat(para));
            pnList_ = nullptr;
        } else {
            if (pnList_ && lastInList_ && pnListKind_ == para.pnKind &&
                pnListLevel_ == para.pnLevel) {
                pnList_->add(cursor_.block());
            } else {
                pnList_ = cursor_.createList(listFormat(para));
                pnListKind_ = para.pnKind;
                pnListLevel_ = para.pnLevel;
            }
        }
    } else if (!inList) {
        pnList_ = nullptr;
    }
    lastInList_ = inList;

    for (Run& r : runs_) {
        if (r.image >= 0)
            cursor_.insertImage(images_[size_t(r.image)]);
        else if (!r.text.isEmpty())
            cursor_.insertText(r.text, formats_[size_t(r.format)]);
    }
    runs_.clear();
    images_.clear();
}

void Reader::finish() {
    flushBytes();
    const bool pending = !curText_.isEmpty() || !runs_.empty();
    if (pending) {
        emitParagraph(st().para, false);
    } else if (!whole_ && lastWasPar_ && paragraphs_ > 0) {
        // Inserted paragraphs end with their mark: what followed the cursor starts anew.
        cursor_.insertBlock();
    }
}

} // namespace

void read(const QByteArray& data, QTextDocument& document) {
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    QTextCursor cursor(&document);
    Reader reader(data, cursor, true);
    reader.run();
    document.setUndoRedoEnabled(undo);
}

void insert(const QByteArray& data, QTextCursor& cursor) {
    if (cursor.isNull()) return;
    Reader reader(data, cursor, false);
    reader.run();
}

} // namespace rtf
