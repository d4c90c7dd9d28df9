// Tables: a row definition per row, then its cells' paragraphs; tables in cells are written
// nested (\itapN, \nestcell, \nesttableprops ... \nestrow).
#include "platform/rtf/RtfWriterImpl.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

namespace rtf::writer {

namespace {

// The right edges of the table's columns in twips, from 0.
std::vector<int> columnEdges(const QTextTable* t) {
    const int columns = t->columns();
    const QList<QTextLength> widths = t->format().columnWidthConstraints();
    std::vector<int> edges{0};
    for (int c = 0; c < columns; ++c) {
        const QTextLength w = c < widths.size() ? widths[c] : QTextLength();
        const int twips = w.type() == QTextLength::FixedLength ? qRound(w.rawValue() * 15)
                          : w.type() == QTextLength::PercentageLength
                              ? qRound(w.rawValue() * 9000 / 100)
                              : 9000 / qMax(1, columns);
        edges.push_back(edges.back() + qMax(15, twips));
    }
    return edges;
}

// A cell's border and shading words: as read, or from its format.
void cellWords(Writer& w, const QTextTableCell& cell, bool tableBorders) {
    const QTextCharFormat format = cell.format();
    const QByteArray kept = keptRtf(format, KeptCellProperty);
    if (!kept.isEmpty()) {
        w.bytes(kept);
        return;
    }
    const QTextTableCellFormat cf = format.toTableCellFormat();
    static const char* const sides[] = {"clbrdrt", "clbrdrl", "clbrdrb", "clbrdrr"};
    const int props[] = {QTextFormat::TableCellTopBorder, QTextFormat::TableCellLeftBorder,
                         QTextFormat::TableCellBottomBorder, QTextFormat::TableCellRightBorder};
    const qreal widths[] = {cf.topBorder(), cf.leftBorder(), cf.bottomBorder(), cf.rightBorder()};
    const QBrush brushes[] = {cf.topBorderBrush(), cf.leftBorderBrush(), cf.bottomBorderBrush(),
                              cf.rightBorderBrush()};
    for (int side = 0; side < 4; ++side) {
        const bool own = cf.hasProperty(props[side]);
        if (own ? widths[side] <= 0 : !tableBorders) continue;
        w.word(sides[side]);
        w.word("brdrs");
        w.word("brdrw", own ? qBound(1, qRound(widths[side] * 15), 255) : 10);
        const QColor color = brushes[side].color();
        if (own && brushes[side].style() != Qt::NoBrush && color != Qt::black)
            w.word("brdrcf", w.colorId(color));
    }
    if (cf.hasProperty(QTextFormat::BackgroundBrush) && cf.background().style() != Qt::NoBrush)
        w.word("clcbpat", w.colorId(cf.background().color()));
}

// The row's definition: its words, then each cell's merge, borders and right edge.
void rowDefinition(Writer& w, const QTextTable* t, int r, const std::vector<int>& edges) {
    const QTextTableFormat tf = t->format();
    w.symbol("\\trowd");
    const QStringList keptRows = tf.property(KeptRowsProperty).toStringList();
    const bool sameRows = keptRows.size() == t->rows();
    if (sameRows && !keptRows[r].isEmpty())
        w.bytes(keptRows[r].toLatin1());
    else
        w.word("trgaph", 108);
    w.word("trleft", 0);
    if (r < tf.headerRowCount()) w.word("trhdr");
    const bool borders = tf.border() > 0 && tf.borderStyle() != QTextFrameFormat::BorderStyle_None;
    const int columns = t->columns();
    for (int c = 0; c < columns;) {
        const QTextTableCell cell = t->cellAt(r, c);
        const int span = qMax(1, cell.columnSpan());
        if (cell.row() != r)
            w.word("clvmrg");
        else if (cell.rowSpan() > 1)
            w.word("clvmgf");
        cellWords(w, cell, borders);
        w.word("cellx", edges[size_t(qMin(columns, cell.column() + span))]);
        c = cell.column() + span;
    }
}

// The paragraphs and nested tables of a cell; its last paragraph ends with the cell's mark.
void cellContent(Writer& w, const QTextTableCell& cell, int depth) {
    const char* mark = depth == 1 ? "\\cell\r\n" : "\\nestcell\r\n";
    std::vector<QTextFrame::iterator> items;
    for (auto it = cell.begin(); !it.atEnd(); ++it)
        items.push_back(it);
    for (size_t i = 0; i < items.size(); ++i) {
        if (QTextFrame* frame = items[i].currentFrame()) {
            if (auto* nested = qobject_cast<QTextTable*>(frame)) writeTable(w, nested, depth + 1);
            continue;
        }
        const QTextBlock b = items[i].currentBlock();
        const bool last = i + 1 == items.size();
        // Qt puts an empty block before a table that begins a cell: it is not the file's
        if (i == 0 && !last && b.length() == 1 && items[1].currentFrame()) continue;
        w.block(b, last ? mark : "\\par\r\n", depth);
    }
}

} // namespace

void writeTable(Writer& w, const QTextTable* t, int depth) {
    const std::vector<int> edges = columnEdges(t);
    for (int r = 0; r < t->rows(); ++r) {
        if (depth == 1) {
            rowDefinition(w, t, r, edges);
            w.bytes("\r\n");
        }
        for (int c = 0; c < t->columns();) {
            const QTextTableCell cell = t->cellAt(r, c);
            c = cell.column() + qMax(1, cell.columnSpan());
            if (cell.row() == r) {
                cellContent(w, cell, depth);
                continue;
            }
            // a cell covered from above continues its vertical merge
            w.symbol("\\pard");
            w.word("intbl");
            if (depth > 1) w.word("itap", depth);
            w.symbol(depth == 1 ? "\\cell\r\n" : "\\nestcell\r\n");
        }
        if (depth == 1) {
            w.symbol("\\row\r\n");
        } else {
            // a nested row's definition ends it; readers without nested tables see a paragraph
            w.symbol("{\\*\\nesttableprops");
            rowDefinition(w, t, r, edges);
            w.symbol("\\nestrow}{\\nonesttables\\par}\r\n");
        }
    }
}

} // namespace rtf::writer
