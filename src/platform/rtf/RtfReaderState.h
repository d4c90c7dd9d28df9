#pragma once
// What the reader keeps while it reads: group state, table entries, paragraph content.

#include <QByteArray>
#include <QString>
#include <QTextFormat>
#include <optional>
#include <vector>

namespace rtf::reader {

// Nesting beyond this is counted, not stacked: hostile files nest a hundred thousand groups.
constexpr int kMaxDepth = 512;
// Style chains longer than this are cut (a style based on itself must not loop).
constexpr int kMaxStyleDepth = 8;
// Tables nested deeper than this are read into the deepest one.
constexpr int kMaxTableDepth = 16;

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
    LevelNumbers,
    ListOverrideTable,
    Pict,
    FieldInst,
    Pn,
    Object,
};

struct CharProps {
    int font = -1;
    int size = 24;      // half-points
    int fg = 0, bg = 0; // colour table indexes, 0 = automatic
    int offset = 0;     // half-points, positive raises
    int link = -1;
    int field = -1;            // the field (not a hyperlink) whose result this is
    int style = -1;            // the character style (\\cs)
    int spacing = 0;           // twips added between characters (\\expndtw)
    unsigned char special = 0; // 1 page number (\\chpgn), 2 footnote mark (\\chftn)
    bool bold = false, italic = false, underline = false, strike = false;
    bool hidden = false, protect = false, caps = false, scaps = false;
    // Bold and italic of right-to-left text (\\ab, \\ai), and whether the text is such (set
    // per character by the reader).
    bool abold = false, aitalic = false, rtl = false;
    // \dbch text: the associated font (\af) of double-byte characters. Not part of the
    // format's identity: putChar resolves it per character.
    bool dbch = false;
    int dbFont = -1;
    int dbSize = 0;
    unsigned char script = 0; // 1 superscript, 2 subscript

    bool operator==(const CharProps& o) const {
        return font == o.font && size == o.size && fg == o.fg && bg == o.bg && offset == o.offset &&
               link == o.link && field == o.field && special == o.special && bold == o.bold &&
               italic == o.italic && underline == o.underline && strike == o.strike &&
               protect == o.protect && caps == o.caps && scaps == o.scaps && script == o.script &&
               hidden == o.hidden && style == o.style && spacing == o.spacing && abold == o.abold &&
               aitalic == o.aitalic && rtl == o.rtl;
    }
};

struct CharPropsHash {
    size_t operator()(const CharProps& c) const {
        size_t h = size_t(c.font) * 1000003u ^ size_t(c.size) * 9176u ^ size_t(c.fg) * 131u ^
                   size_t(c.bg) * 7919u ^ size_t(c.offset) * 31u ^ size_t(c.link + 1) * 65599u ^
                   size_t(c.field + 1) * 40503u ^ size_t(c.special) << 20;
        h ^= (c.bold << 0) | (c.italic << 1) | (c.underline << 2) | (c.strike << 3) |
             (c.protect << 4) | (c.caps << 5) | (c.scaps << 6) | (c.script << 7) | (c.hidden << 9) |
             (c.abold << 10) | (c.aitalic << 11) | (c.rtl << 12);
        h ^= size_t(c.style + 1) * 48271u ^ size_t(c.spacing) * 69621u;
        return h;
    }
};

struct Tab {
    int pos;
    unsigned char kind;       // 0 left, 1 centre, 2 right, 3 decimal
    unsigned char leader = 0; // 0 none, else one of kTabLeaders
};

// The tab leaders' words, by Tab::leader - 1.
constexpr const char* kTabLeaders[] = {"tldot", "tlmdot", "tlhyph", "tlul", "tlth", "tleq"};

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
    int ls = -1, ilvl = 0;                      // -1: in no list
    int itap = 0;   // the depth of nested tables the paragraph stands in (\\itap)
    int sl = 0;     // line spacing in twips (\\sl): positive at least, negative exactly
    int style = -1; // the paragraph style (\\s)
    int pnStart = 1, pnLevel = 0;
    int shading = 0;
    std::vector<Tab> tabs;
    unsigned char align = 0; // 0 left, 1 centre, 2 right, 3 justify
    unsigned char pendingTab = 0;
    unsigned char pendingLeader = 0;
    bool slmult = false; // \\sl counts in lines of 240
    unsigned char pnKind = PnNone;
    bool pageBreak = false, rtl = false;
    bool intbl = false;
    // Words we cannot show, kept as read to be written back: borders (\\brdrt ...), bar tabs.
    QByteArray kept;

    // How deep in nested tables the paragraph stands (0 outside any table).
    int tableDepth() const {
        if (!intbl && itap <= 0) return 0;
        return itap < 1 ? 1 : itap > kMaxTableDepth ? kMaxTableDepth : itap;
    }
};

struct State {
    Dest dest = Dest::Normal;
    unsigned char uc = 1;
    int field = -1;    // index of the field this group belongs to
    int openAt = 0;    // offset of the group's '{'
    bool keep = false; // a group we do not show: kept as its bytes
    bool footnote = false;
    bool nestProps = false; // row definitions are of the nested table (\\nesttableprops)
    // An embedded object (\\object): the paragraph and run where its result starts.
    int objectParagraph = -1, objectRun = -1;
    CharProps chr;
    ParaProps para;
};

// Where a paragraph belongs among the lists: an \ls list and level, or old-style numbering.
struct ListPlacement {
    int ls = -1, ilvl = 0;
    unsigned char pnKind = PnNone;
    int pnLevel = 0;
    // used when the paragraph starts a list (made only for list paragraphs: a list format
    // allocates)
    std::optional<QTextListFormat> format;
    bool inList() const { return ls >= 0 || pnKind != PnNone; }
};

// A paragraph's content, kept until its \par says which paragraph format it has.
struct Run {
    QString text;
    int format = -1; // index into Reader::formats_
    int image = -1;  // index into Reader::images_ when the run is a picture or an anchor
};

} // namespace rtf::reader
