#include "platform/rtf/RtfDocumentBuilder.h"
#include "platform/rtf/Rtf.h"
#include "platform/rtf/RtfDocumentTables.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <algorithm>

namespace rtf::reader {

namespace {

// A picture, or the anchor of a kept group (an object character nothing draws).
void insertObject(QTextCursor& c, const QTextCharFormat& f) {
    if (f.isImageFormat())
        c.insertImage(f.toImageFormat());
    else
        c.insertText(QString(QChar::ObjectReplacementCharacter), f);
}

} // namespace

// The cursor is held by reference: it must outlive the builder, and the caller sees it move as
// content goes in.
DocumentBuilder::DocumentBuilder(QTextCursor& cursor, bool wholeDocument)
    : cursor_(cursor), doc_(cursor.document()), whole_(wholeDocument) {}

void DocumentBuilder::begin() {
    // Groups all that follows into one undo step; each call needs its matching end().
    cursor_.beginEditBlock();
    // Removing the selection inside the edit block lets a single undo bring it back along with
    // taking out the inserted text.
    if (cursor_.hasSelection()) cursor_.removeSelectedText();
}

void DocumentBuilder::end() {
    cursor_.endEditBlock();
}

void DocumentBuilder::keepDocumentProperty(int property, const QVariant& value) {
    // frameFormat() returns a copy, so the changed format has to be set back; properties kept
    // earlier survive because the copy starts from them.
    QTextFrameFormat f = doc_->rootFrame()->frameFormat();
    f.setProperty(property, value);
    doc_->rootFrame()->setFrameFormat(f);
}

qreal DocumentBuilder::indentWidth() const {
    return doc_->indentWidth();
}

void DocumentBuilder::addImage(const QString& name, const QByteArray& data) {
    doc_->addResource(QTextDocument::ImageResource, QUrl(name), data);
}

QString DocumentBuilder::placeholderImage() {
    // One grey box serves every picture we cannot show; the format keeps the data.
    const QUrl boxName(QStringLiteral("rtfpict:placeholder"));
    // The document's own resources serve as the cache, so the box is drawn only when nothing is
    // stored under that name yet.
    if (doc_->resource(QTextDocument::ImageResource, boxName).isNull()) {
        QImage box(32, 32, QImage::Format_RGB32);
        box.fill(QColor(0xE0, 0xE0, 0xE0));
        QPainter painter(&box);
        painter.setPen(QColor(0x80, 0x80, 0x80));
        // A one-pixel outline reaches one pixel past the given width, so 31 covers pixels 0 to 31
        // of the 32.
        painter.drawRect(0, 0, 31, 31);
        painter.drawLine(0, 0, 31, 31);
        painter.drawLine(31, 0, 0, 31);
        painter.end();
        doc_->addResource(QTextDocument::ImageResource, boxName, box);
    }
    return boxName.toString();
}

void DocumentBuilder::paragraph(const QTextBlockFormat& bf, const QTextCharFormat& cf,
                                bool terminated, const ListPlacement& list,
                                const std::vector<Run>& runs,
                                const std::vector<QTextCharFormat>& formats,
                                const std::vector<QTextCharFormat>& images) {
    const bool first = paragraphs_ == 0;
    if (afterTable_) {
        cursor_.setBlockFormat(bf);
        cursor_.setBlockCharFormat(cf);
        afterTable_ = false;
    } else if (!first) {
        cursor_.insertBlock(bf, cf);
    } else if (whole_ || (cursor_.atBlockStart() && terminated)) {
        cursor_.setBlockFormat(bf);
        cursor_.setBlockCharFormat(cf);
    }
    ++paragraphs_;

    const bool inList = list.inList();
    if (inList && (whole_ || !first || cursor_.atBlockStart()))
        joinList(cursor_, list);
    else if (!inList)
        pnList_ = nullptr;
    lastInList_ = inList;
    insertRuns(cursor_, runs, formats, images);
}

void DocumentBuilder::insertRuns(QTextCursor& c, const std::vector<Run>& runs,
                                 const std::vector<QTextCharFormat>& formats,
                                 const std::vector<QTextCharFormat>& images) {
    for (const Run& r : runs) {
        if (r.image >= 0)
            insertObject(c, images[size_t(r.image)]);
        else if (!r.text.isEmpty())
            c.insertText(r.text, formats[size_t(r.format)]);
    }
}

// Lists: \ls paragraphs join the list of their \ls and level; old-style \pn paragraphs
// continue the list of the paragraph before unless a new \pn started one.
void DocumentBuilder::joinList(QTextCursor& c, const ListPlacement& list) {
    if (list.ls >= 0) {
        const long long key = (long long)(list.ls) << 8 | list.ilvl;
        auto it = lsLists_.find(key);
        if (it != lsLists_.end() && it->second)
            it->second->add(c.block());
        else
            lsLists_[key] = c.createList(list.format.value_or(QTextListFormat()));
        pnList_ = nullptr;
    } else if (pnList_ && lastInList_ && pnListKind_ == list.pnKind &&
               pnListLevel_ == list.pnLevel) {
        pnList_->add(c.block());
    } else {
        pnList_ = c.createList(list.format.value_or(QTextListFormat()));
        pnListKind_ = list.pnKind;
        pnListLevel_ = list.pnLevel;
    }
    if (list.format && list.format->hasProperty(ListShownStyleProperty))
        doc_->setProperty(DrawnListsProperty, true);
}

namespace {

// Where a cell of a row lands on the table's grid of columns.
struct PlacedCell {
    int row, column, columns, rows = 1;
    // Both pointers reach into the caller's rows, so the rows and their cell vectors must not be
    // resized once cells are placed.
    const CellDef* def;
    TableCell* cell;
};

bool hasText(const TableCell& cell) {
    for (const CellParagraph& p : cell.paragraphs)
        if (!p.runs.empty() || p.table) return true;
    return false;
}

constexpr int kMaxColumns = 64;

// A cell's borders, background and definition as read.
// keepWords: the definition's words go with the cell (they name the file's colours, which
// only a whole document keeps).
QTextTableCellFormat cellFormat(const CellDef& d, const ColorTable& colors, bool keepWords) {
    QTextTableCellFormat f;
    const CellBorder& top = d.borders[0];
    const CellBorder& left = d.borders[1];
    const CellBorder& bottom = d.borders[2];
    const CellBorder& right = d.borders[3];
    const auto width = [](const CellBorder& b) {
        return b.style ? qMax(1.0, b.width / 15.0) : 0.0;
    };
    const auto brush = [&](const CellBorder& b) {
        const QColor c = colors.at(b.color);
        return QBrush(c.isValid() ? c : QColor(Qt::black));
    };
    f.setTopBorder(width(top));
    f.setLeftBorder(width(left));
    f.setBottomBorder(width(bottom));
    f.setRightBorder(width(right));
    f.setTopBorderStyle(QTextFrameFormat::BorderStyle(top.style));
    f.setLeftBorderStyle(QTextFrameFormat::BorderStyle(left.style));
    f.setBottomBorderStyle(QTextFrameFormat::BorderStyle(bottom.style));
    f.setRightBorderStyle(QTextFrameFormat::BorderStyle(right.style));
    if (top.style) f.setTopBorderBrush(brush(top));
    if (left.style) f.setLeftBorderBrush(brush(left));
    if (bottom.style) f.setBottomBorderBrush(brush(bottom));
    if (right.style) f.setRightBorderBrush(brush(right));
    // Shading mixes its pattern colour (black unless named) into the background (white).
    QColor background = colors.at(d.background);
    if (d.shading > 0) {
        const QColor base = background.isValid() ? background : QColor(Qt::white);
        const QColor ink =
            colors.at(d.pattern).isValid() ? colors.at(d.pattern) : QColor(Qt::black);
        const qreal a = d.shading / 10000.0;
        background = QColor::fromRgbF(float(base.redF() * (1 - a) + ink.redF() * a),
                                      float(base.greenF() * (1 - a) + ink.greenF() * a),
                                      float(base.blueF() * (1 - a) + ink.blueF() * a));
    }
    if (background.isValid()) f.setBackground(background);
    if (!d.kept.isEmpty() && keepWords) setKeptRtf(f, d.kept, KeptCellProperty);
    return f;
}

} // namespace

// Cells of one definition share their format: Qt finds a format it has seen at once.
const QTextTableCellFormat& DocumentBuilder::cachedCellFormat(const CellDef& d,
                                                              const ColorTable& colors) {
    for (const auto& [def, format] : cellFormats_)
        if (def.looksLike(d)) return format;
    if (cellFormats_.size() >= 16) cellFormats_.erase(cellFormats_.begin());
    cellFormats_.emplace_back(d, cellFormat(d, colors, whole_));
    return cellFormats_.back().second;
}

// The format of a cell's first mark: the cell's with the paragraph's. Cells of one look with
// paragraphs of one format share it.
QTextCharFormat DocumentBuilder::cellMark(const QTextCharFormat& cell,
                                          const QTextCharFormat& chars) {
    for (const CellMark& m : cellMarks_)
        if (m.cell == cell && m.chars == chars) return m.merged;
    if (cellMarks_.size() >= 16) cellMarks_.erase(cellMarks_.begin());
    QTextCharFormat merged = chars;
    merged.merge(cell);
    cellMarks_.push_back({cell, chars, merged});
    return merged;
}

void DocumentBuilder::insertCell(QTextCursor& c, std::vector<CellParagraph>& paragraphs,
                                 const std::vector<QTextCharFormat>& formats,
                                 const ColorTable& colors, const QTextCharFormat& cellFormat) {
    // The cell's format is that of its first block's mark, with the paragraph's own.
    if (!cellFormat.isEmpty() && (paragraphs.empty() || paragraphs.front().table))
        c.setBlockCharFormat(cellFormat);
    // A nested table stands in its own frame; the paragraph after it goes into the empty
    // block that follows the frame.
    bool reuseBlock = true;
    bool first = true;
    bool lastInList = false;
    for (CellParagraph& p : paragraphs) {
        if (p.table) {
            QTextTable* nested = insertTable(c, *p.table, formats, colors);
            c = nested->lastCursorPosition();
            c.movePosition(QTextCursor::NextBlock);
            reuseBlock = true;
            first = lastInList = false;
            continue;
        }
        if (reuseBlock) {
            c.setBlockFormat(p.block);
            c.setBlockCharFormat(first && !cellFormat.isEmpty() ? cellMark(cellFormat, p.chars)
                                                                : p.chars);
        } else {
            c.insertBlock(p.block, p.chars);
        }
        reuseBlock = first = false;
        if (p.list.inList()) {
            lastInList_ = lastInList;
            joinList(c, p.list);
        }
        lastInList = p.list.inList();
        insertRuns(c, p.runs, formats, p.images);
    }
}

QTextTable* DocumentBuilder::insertTable(QTextCursor& at, std::vector<TableRow>& rows,
                                         const std::vector<QTextCharFormat>& formats,
                                         const ColorTable& colors) {
    // Every row gets a definition per cell; a row short of definitions continues its edges.
    std::vector<int> edges;
    bool borders = false;
    for (TableRow& row : rows) {
        std::vector<CellDef>& defs = row.def.cells;
        if (row.cells.size() > size_t(kMaxColumns)) {
            // what lies beyond the last column joins it
            TableCell& last = row.cells[kMaxColumns - 1];
            for (size_t k = kMaxColumns; k < row.cells.size(); ++k)
                for (CellParagraph& p : row.cells[k].paragraphs)
                    last.paragraphs.push_back(std::move(p));
            row.cells.resize(kMaxColumns);
        }
        while (defs.size() < row.cells.size()) {
            CellDef d;
            d.right = (defs.empty() ? row.def.left : defs.back().right) + 1440;
            defs.push_back(d);
        }
        row.cells.resize(defs.size());
        int left = row.def.left;
        for (CellDef& d : defs) {
            if (d.right <= left) d.right = left + 15; // edges only go right
            left = d.right;
            borders = borders || d.hasBorder();
        }
        edges.push_back(row.def.left);
        for (const CellDef& d : defs)
            edges.push_back(d.right);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    const bool byEdges = edges.size() >= 2 && edges.size() <= size_t(kMaxColumns) + 1;
    auto edgeIndex = [&](int x) {
        return int(std::lower_bound(edges.begin(), edges.end(), x) - edges.begin());
    };

    // Cells onto the grid; horizontal merges widen the first cell, vertical ones lengthen it.
    std::vector<PlacedCell> placed;
    std::vector<int> vOwner; // per column: index into placed of the cell a \clvmrg continues
    int columns = 1;
    for (size_t r = 0; r < rows.size(); ++r) {
        TableRow& row = rows[r];
        int column = byEdges ? edgeIndex(row.def.left) : 0;
        std::vector<int> owners(size_t(kMaxColumns) + 1, -1);
        for (size_t k = 0; k < row.cells.size(); ++k) {
            const CellDef& d = row.def.cells[k];
            int end = byEdges ? edgeIndex(d.right) : column + 1;
            if (end <= column) end = column + 1;
            if (d.hmerge && !placed.empty() && placed.back().row == int(r)) {
                PlacedCell& first = placed.back();
                first.columns = end - first.column;
                for (CellParagraph& p : row.cells[k].paragraphs)
                    if (!p.runs.empty() || p.table) first.cell->paragraphs.push_back(std::move(p));
                column = end;
                continue;
            }
            const int above = size_t(column) < vOwner.size() ? vOwner[size_t(column)] : -1;
            if (d.vmerge && above >= 0 && placed[size_t(above)].column == column) {
                PlacedCell& first = placed[size_t(above)];
                first.rows = int(r) - first.row + 1;
                if (hasText(row.cells[k]))
                    for (CellParagraph& p : row.cells[k].paragraphs)
                        first.cell->paragraphs.push_back(std::move(p));
                owners[size_t(column)] = above;
                column = end;
                continue;
            }
            placed.push_back({int(r), column, end - column, 1, &d, &row.cells[k]});
            if (d.vmergeFirst) owners[size_t(column)] = int(placed.size()) - 1;
            column = end;
        }
        columns = qMax(columns, column);
        vOwner = std::move(owners);
    }
    columns = qMin(columns, byEdges ? int(edges.size()) - 1 : kMaxColumns);
    if (!byEdges) columns = qMax(1, columns);

    QTextTableFormat tf;
    if (byEdges) {
        QList<QTextLength> widths;
        for (int c = 0; c < columns; ++c)
            widths << QTextLength(QTextLength::FixedLength,
                                  (edges[size_t(c) + 1] - edges[size_t(c)]) / 15.0);
        tf.setColumnWidthConstraints(widths);
    }
    tf.setCellSpacing(0);
    tf.setCellPadding(3);
    tf.setBorderCollapse(true);
    tf.setBorder(borders ? 1 : 0);
    tf.setBorderStyle(borders ? QTextFrameFormat::BorderStyle_Solid
                              : QTextFrameFormat::BorderStyle_None);
    tf.setAlignment(Qt::AlignLeft);
    // Rows marked as header rows at the top repeat on every page.
    int headers = 0;
    while (headers < int(rows.size()) && rows[size_t(headers)].def.header)
        ++headers;
    if (headers > 0) tf.setHeaderRowCount(headers);
    QStringList keptRows;
    bool anyKept = false;
    for (const TableRow& row : rows) {
        keptRows << QString::fromLatin1(row.def.kept);
        anyKept = anyKept || !row.def.kept.isEmpty();
    }
    if (anyKept && whole_) tf.setProperty(KeptRowsProperty, keptRows);

    QTextTable* t = at.insertTable(int(rows.size()), columns, tf);
    for (const PlacedCell& p : placed) {
        if (p.column >= columns) continue;
        QTextCursor c = t->cellAt(p.row, p.column).firstCursorPosition();
        const bool own =
            borders || p.def->background || p.def->shading > 0 || !p.def->kept.isEmpty();
        insertCell(c, p.cell->paragraphs, formats, colors,
                   own ? cachedCellFormat(*p.def, colors) : QTextTableCellFormat());
    }
    for (const PlacedCell& p : placed) {
        if (p.column >= columns) continue;
        const int span = qMin(p.columns, columns - p.column);
        if (span > 1 || p.rows > 1) t->mergeCells(p.row, p.column, p.rows, span);
    }
    return t;
}

void DocumentBuilder::table(std::vector<TableRow>& rows,
                            const std::vector<QTextCharFormat>& formats, const ColorTable& colors) {
    if (rows.empty()) return;
    if (afterTable_) afterTable_ = false; // two tables in a row: the second follows the first
    QTextTable* t = insertTable(cursor_, rows, formats, colors);
    ++paragraphs_;
    cursor_ = t->lastCursorPosition();
    cursor_.movePosition(QTextCursor::NextBlock);
    afterTable_ = true;
    pnList_ = nullptr;
    lastInList_ = false;
}

void DocumentBuilder::finish(bool lastWasPar) {
    // The block behind the table already separates it from what follows.
    if (afterTable_) return;
    if (!whole_ && lastWasPar && paragraphs_ > 0) {
        // Inserted paragraphs end with their mark: what followed the cursor starts anew.
        cursor_.insertBlock();
    }
}

} // namespace rtf::reader
