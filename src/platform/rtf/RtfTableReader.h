#pragma once
// Tables: each row's definition (\trowd ... \cellx) and the paragraphs of its cells, kept
// until the table ends and goes into the document as one.

#include "platform/rtf/RtfReaderState.h"

#include <QTextFormat>
#include <vector>

namespace rtf::reader {

// A table cell as \cellx defines it: its right edge in twips, merges and borders.
struct CellDef {
    int right = 0;
    int borders = 0; // sides with a border
    bool hmergeFirst = false, hmerge = false, vmergeFirst = false, vmerge = false;
};

struct RowDef {
    int left = 0;
    std::vector<CellDef> cells;
};

// A paragraph kept for a table cell until its table is complete.
struct CellParagraph {
    QTextBlockFormat block;
    QTextCharFormat chars;
    std::vector<Run> runs;
    std::vector<QTextCharFormat> images;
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
    // A word of a row definition; false when w is none.
    bool word(int w, int param);

    // A paragraph of the current cell.
    void addParagraph(CellParagraph&& p);
    // \cell: the paragraphs so far make a cell.
    void endCell();
    // \row: the cells so far make a row. True when the table has grown so long that it
    // should go into the document now.
    bool endRow();
    // The last paragraph of the row's last cell, when the row's cells are all ended; else null.
    CellParagraph* lastEndedParagraph();

    bool pending() const {
        return !rows_.empty() || !rowCells_.empty() || !cellParagraphs_.empty();
    }
    // The rows read, with the cells not yet ended as a last row; the reader starts anew.
    std::vector<TableRow> finish();

private:
    RowDef rowDef_;
    CellDef cellDef_;
    bool borderSide_ = false; // the last word named a cell border side
    std::vector<CellParagraph> cellParagraphs_;
    std::vector<TableCell> rowCells_;
    std::vector<TableRow> rows_;
};

} // namespace rtf::reader
