#pragma once
// Tables: each row's definition (\trowd ... \cellx) and the paragraphs of its cells, kept
// until the table ends and goes into the document as one. Tables nested in cells (\itapN,
// \nestcell, \nestrow) are read the same way, one level per depth, and end up in the cell
// that holds them.

#include "platform/rtf/RtfReaderState.h"

#include <QTextFormat>
#include <memory>
#include <string_view>
#include <vector>

namespace rtf::reader {

// One side of a cell's border.
struct CellBorder {
    unsigned char style = 0; // a QTextFrameFormat::BorderStyle, 0 for none
    int width = 0;           // twips
    int color = 0;           // colour table index, 0 automatic
};

// A table cell as \cellx defines it: its right edge in twips, merges, borders and shading.
struct CellDef {
    int right = 0;
    CellBorder borders[4]; // top, left, bottom, right
    int background = 0;    // colour table index (\clcbpat)
    int pattern = 0;       // colour table index of the shading (\clcfpat)
    int shading = -1;      // in hundredths of a percent (\clshdng)
    bool hmergeFirst = false, hmerge = false, vmergeFirst = false, vmerge = false;
    QByteArray kept; // the definition's words as read, but for \cellx and the merges
    // Whether the two show the same (edges and merges aside).
    bool looksLike(const CellDef& o) const {
        for (int i = 0; i < 4; ++i)
            if (borders[i].style != o.borders[i].style || borders[i].width != o.borders[i].width ||
                borders[i].color != o.borders[i].color)
                return false;
        return background == o.background && pattern == o.pattern && shading == o.shading &&
               kept == o.kept;
    }
    bool hasBorder() const {
        return borders[0].style || borders[1].style || borders[2].style || borders[3].style;
    }
};

struct RowDef {
    int left = 0;
    bool header = false; // \trhdr: the row repeats at the top of each page
    QByteArray kept;     // the row's own words as read (\trgaph, \trpaddl, \trbrdrt ...)
    std::vector<CellDef> cells;
};

struct TableRow;

// A paragraph kept for a table cell until its table is complete; or, with table set, a
// table nested in the cell.
struct CellParagraph {
    QTextBlockFormat block;
    QTextCharFormat chars;
    std::vector<Run> runs;
    std::vector<QTextCharFormat> images;
    ListPlacement list;
    std::unique_ptr<std::vector<TableRow>> table;
};

struct TableCell {
    std::vector<CellParagraph> paragraphs;
};

struct TableRow {
    RowDef def;
    std::vector<TableCell> cells;
};

class TableReader {
public:
    // A word of the row definition of the table at depth (1 the outermost); false when w
    // is none.
    bool word(int w, int param, int depth);
    // Border and other words of the row or cell definition this reader does not know by
    // number (\brdrs, \clpadl, \trgaph ...): kept. False when the name is none of them, or
    // is a border word of a paragraph's border.
    bool keptWord(std::string_view name, bool hasParam, int param, int depth);
    // A paragraph's border side was named: the border words that follow are its.
    void paragraphBorder() { owner_ = Owner::None; }

    // A paragraph of the current cell at depth; the tables deeper than that are complete.
    void addParagraph(int depth, CellParagraph&& p);
    // \cell (depth 1) or \nestcell: the paragraphs so far make a cell.
    void endCell(int depth);
    // \row or \nestrow: the cells so far make a row. True when the outermost table has grown
    // so long that it should go into the document now.
    bool endRow(int depth);
    // The last paragraph of the row's last cell at depth, when its cells are all ended.
    CellParagraph* lastEndedParagraph(int depth);

    // Whether words were kept that refer to the file's colour table.
    bool keptAny() const { return keptAny_; }

    // The depth of the innermost table being read (0 when none).
    int depth() const { return innermost_; }
    bool pending() const { return !levels_.empty() && levels_[0].pending(); }
    // The rows of the outermost table, with the cells not yet ended as a last row, and the
    // nested tables in their cells; the reader starts anew.
    std::vector<TableRow> finish();

private:
    struct Level {
        RowDef rowDef;
        CellDef cellDef;
        std::vector<CellParagraph> cellParagraphs;
        std::vector<TableCell> rowCells;
        std::vector<TableRow> rows;
        bool pending() const {
            return !rows.empty() || !rowCells.empty() || !cellParagraphs.empty();
        }
    };
    Level& level(int depth);
    bool keptWordOf(std::string_view name, bool hasParam, int param, int depth);
    // Tables deeper than depth are complete: each goes into the cell that holds it.
    void closeDeeper(int depth);
    std::vector<TableRow> take(Level& l);

    std::vector<Level> levels_; // [0] the outermost table
    int innermost_ = 0;
    // Which part of a table the border words that follow describe.
    enum class Owner : unsigned char { None, Cell, Row } owner_ = Owner::None;
    int side_ = -1; // the cell border side the border words describe
    bool keptAny_ = false;
};

} // namespace rtf::reader
