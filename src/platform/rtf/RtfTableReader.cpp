#include "platform/rtf/RtfTableReader.h"
#include "platform/rtf/RtfKeywords.h"

#include <QtGlobal>

namespace rtf::reader {

namespace {

void append(QByteArray& out, std::string_view name, bool hasParam, int param) {
    out += '\\';
    out.append(name.data(), qsizetype(name.size()));
    if (hasParam) out += QByteArray::number(param);
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// The style a border word names, -1 when it names none.
int borderStyle(std::string_view name) {
    if (name == "brdrnone" || name == "brdrnil" || name == "brdrtbl") return 0;
    if (name == "brdrdb") return QTextFrameFormat::BorderStyle_Double;
    if (name == "brdrdot") return QTextFrameFormat::BorderStyle_Dotted;
    if (name == "brdrdashdot" || name == "brdrdashdotstr")
        return QTextFrameFormat::BorderStyle_DotDash;
    if (name == "brdrdashdotdot") return QTextFrameFormat::BorderStyle_DotDotDash;
    if (startsWith(name, "brdrdash")) return QTextFrameFormat::BorderStyle_Dashed;
    if (name == "brdrinset") return QTextFrameFormat::BorderStyle_Inset;
    if (name == "brdroutset") return QTextFrameFormat::BorderStyle_Outset;
    if (name == "brdrengrave") return QTextFrameFormat::BorderStyle_Groove;
    if (name == "brdremboss") return QTextFrameFormat::BorderStyle_Ridge;
    if (name == "brdrw" || name == "brdrcf" || name == "brdrframe") return -1;
    return QTextFrameFormat::BorderStyle_Solid; // single, thick, triple, wavy ...
}

} // namespace

TableReader::Level& TableReader::level(int depth) {
    depth = qBound(1, depth, kMaxTableDepth);
    if (int(levels_.size()) < depth) levels_.resize(size_t(depth));
    return levels_[size_t(depth) - 1];
}

bool TableReader::word(int w, int param, int depth) {
    switch (w) {
    case W_trowd:
    case W_trleft:
    case W_trhdr:
    case W_cellx:
    case W_clmgf:
    case W_clmrg:
    case W_clvmgf:
    case W_clvmrg:
    case W_clbrdrt:
    case W_clbrdrl:
    case W_clbrdrb:
    case W_clbrdrr:
    case W_clcbpat:
    case W_clcfpat:
    case W_clshdng:
        break;
    default:
        return false; // most words: no table's
    }
    Level& l = level(depth);
    CellDef& cell = l.cellDef;
    switch (w) {
    case W_trowd:
        l.rowDef = RowDef();
        cell = CellDef();
        owner_ = Owner::None;
        return true;
    case W_trleft:
        l.rowDef.left = qBound(-31680, param, 31680 * 4);
        return true;
    case W_trhdr:
        l.rowDef.header = true;
        return true;
    case W_cellx:
        cell.right = qBound(-31680, param, 31680 * 4);
        if (l.rowDef.cells.size() < 64) l.rowDef.cells.push_back(cell);
        cell = CellDef();
        owner_ = Owner::None;
        side_ = -1;
        return true;
    case W_clmgf:
        cell.hmergeFirst = true;
        return true;
    case W_clmrg:
        cell.hmerge = true;
        return true;
    case W_clvmgf:
        cell.vmergeFirst = true;
        return true;
    case W_clvmrg:
        cell.vmerge = true;
        return true;
    case W_clbrdrt:
    case W_clbrdrl:
    case W_clbrdrb:
    case W_clbrdrr: {
        keptAny_ = true;
        // a side named has a border until a style word says otherwise
        static const char* const names[] = {"clbrdrt", "clbrdrl", "clbrdrb", "clbrdrr"};
        side_ = w == W_clbrdrt ? 0 : w == W_clbrdrl ? 1 : w == W_clbrdrb ? 2 : 3;
        owner_ = Owner::Cell;
        cell.borders[side_] = CellBorder();
        cell.borders[side_].style = QTextFrameFormat::BorderStyle_Solid;
        append(cell.kept, names[side_], false, 0);
        return true;
    }
    case W_clcbpat:
        keptAny_ = true;
        cell.background = qMax(0, param);
        append(cell.kept, "clcbpat", true, param);
        return true;
    case W_clcfpat:
        keptAny_ = true;
        cell.pattern = qMax(0, param);
        append(cell.kept, "clcfpat", true, param);
        return true;
    case W_clshdng:
        cell.shading = qBound(0, param, 10000);
        append(cell.kept, "clshdng", true, param);
        return true;
    default:
        return false;
    }
}

bool TableReader::keptWord(std::string_view name, bool hasParam, int param, int depth) {
    const bool kept = keptWordOf(name, hasParam, param, depth);
    keptAny_ = keptAny_ || kept;
    return kept;
}

bool TableReader::keptWordOf(std::string_view name, bool hasParam, int param, int depth) {
    const char first = name.empty() ? 0 : name[0];
    if (first != 'b' && first != 'c' && first != 't') return false; // most unknown words
    Level& l = level(depth);
    CellDef& cell = l.cellDef;
    if (startsWith(name, "brdr") || name == "brsp") {
        if (owner_ == Owner::Row) {
            append(l.rowDef.kept, name, hasParam, param);
            return true;
        }
        if (owner_ != Owner::Cell) return false;
        append(cell.kept, name, hasParam, param);
        if (side_ < 0) return true;
        CellBorder& b = cell.borders[side_];
        if (name == "brdrw")
            b.width = qBound(0, param, 1000);
        else if (name == "brdrcf")
            b.color = qMax(0, param);
        else if (const int style = borderStyle(name); style >= 0)
            b.style = uchar(style);
        return true;
    }
    if (startsWith(name, "cl")) {
        append(cell.kept, name, hasParam, param);
        return true;
    }
    if (startsWith(name, "tr") || startsWith(name, "tbl")) {
        if (startsWith(name, "trbrdr")) owner_ = Owner::Row;
        append(l.rowDef.kept, name, hasParam, param);
        return true;
    }
    return false;
}

void TableReader::closeDeeper(int depth) {
    for (int k = int(levels_.size()); k > depth && k > 1; --k) {
        Level& l = levels_[size_t(k) - 1];
        if (!l.pending()) continue;
        CellParagraph nested;
        nested.table = std::make_unique<std::vector<TableRow>>(take(l));
        levels_[size_t(k) - 2].cellParagraphs.push_back(std::move(nested));
    }
    innermost_ = qMin(innermost_, depth);
}

void TableReader::addParagraph(int depth, CellParagraph&& p) {
    depth = qBound(1, depth, kMaxTableDepth);
    closeDeeper(depth);
    Level& l = level(depth);
    l.cellParagraphs.push_back(std::move(p));
    innermost_ = depth;
    if (l.cellParagraphs.size() > 100000) endCell(depth); // cells hold a bounded number
}

void TableReader::endCell(int depth) {
    depth = qBound(1, depth, kMaxTableDepth);
    closeDeeper(depth);
    Level& l = level(depth);
    l.rowCells.push_back({std::move(l.cellParagraphs)});
    l.cellParagraphs.clear();
    innermost_ = depth;
}

CellParagraph* TableReader::lastEndedParagraph(int depth) {
    Level& l = level(depth);
    if (!l.cellParagraphs.empty() || l.rowCells.empty() || l.rowCells.back().paragraphs.empty())
        return nullptr;
    CellParagraph* last = &l.rowCells.back().paragraphs.back();
    return last->table ? nullptr : last;
}

bool TableReader::endRow(int depth) {
    depth = qBound(1, depth, kMaxTableDepth);
    closeDeeper(depth);
    Level& l = level(depth);
    if (!l.cellParagraphs.empty()) endCell(depth);
    if (l.rowCells.empty()) return false;
    l.rows.push_back({l.rowDef, std::move(l.rowCells)});
    l.rowCells.clear();
    return depth == 1 && l.rows.size() >= 5000; // a very long table goes in as several
}

std::vector<TableRow> TableReader::take(Level& l) {
    if (!l.cellParagraphs.empty()) {
        l.rowCells.push_back({std::move(l.cellParagraphs)});
        l.cellParagraphs.clear();
    }
    if (!l.rowCells.empty()) {
        l.rows.push_back({l.rowDef, std::move(l.rowCells)});
        l.rowCells.clear();
    }
    std::vector<TableRow> rows = std::move(l.rows);
    l.rows.clear();
    return rows;
}

std::vector<TableRow> TableReader::finish() {
    if (levels_.empty()) return {};
    closeDeeper(1);
    innermost_ = 0;
    return take(levels_[0]);
}

} // namespace rtf::reader
