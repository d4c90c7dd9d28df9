#include "platform/rtf/RtfTableReader.h"
#include "platform/rtf/RtfKeywords.h"

#include <QtGlobal>

namespace rtf::reader {

bool TableReader::word(int w, int param) {
    switch (w) {
    case W_trowd:
        rowDef_ = RowDef();
        cellDef_ = CellDef();
        return true;
    case W_trleft:
        rowDef_.left = qBound(-31680, param, 31680 * 4);
        return true;
    case W_cellx:
        cellDef_.right = qBound(-31680, param, 31680 * 4);
        if (rowDef_.cells.size() < 64) rowDef_.cells.push_back(cellDef_);
        cellDef_ = CellDef();
        borderSide_ = false;
        return true;
    case W_clmgf:
        cellDef_.hmergeFirst = true;
        return true;
    case W_clmrg:
        cellDef_.hmerge = true;
        return true;
    case W_clvmgf:
        cellDef_.vmergeFirst = true;
        return true;
    case W_clvmrg:
        cellDef_.vmerge = true;
        return true;
    case W_clbrdrt:
    case W_clbrdrl:
    case W_clbrdrb:
    case W_clbrdrr:
        ++cellDef_.borders;
        borderSide_ = true;
        return true;
    case W_brdrnone:
        if (borderSide_ && cellDef_.borders > 0) --cellDef_.borders;
        borderSide_ = false;
        return true;
    default:
        return false;
    }
}

void TableReader::addParagraph(CellParagraph&& p) {
    cellParagraphs_.push_back(std::move(p));
    if (cellParagraphs_.size() > 100000) endCell(); // cells hold a bounded number
}

void TableReader::endCell() {
    rowCells_.push_back({std::move(cellParagraphs_)});
    cellParagraphs_.clear();
}

CellParagraph* TableReader::lastEndedParagraph() {
    if (!cellParagraphs_.empty() || rowCells_.empty() || rowCells_.back().paragraphs.empty())
        return nullptr;
    return &rowCells_.back().paragraphs.back();
}

bool TableReader::endRow() {
    if (!cellParagraphs_.empty()) endCell();
    if (rowCells_.empty()) return false;
    rows_.push_back({rowDef_, std::move(rowCells_)});
    rowCells_.clear();
    return rows_.size() >= 5000; // a very long table goes in as several
}

std::vector<TableRow> TableReader::finish() {
    if (!cellParagraphs_.empty()) endCell();
    if (!rowCells_.empty()) {
        rows_.push_back({rowDef_, std::move(rowCells_)});
        rowCells_.clear();
    }
    std::vector<TableRow> rows = std::move(rows_);
    rows_.clear();
    return rows;
}

} // namespace rtf::reader
