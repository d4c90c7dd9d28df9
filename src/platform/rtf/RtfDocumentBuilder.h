#pragma once
// The one part of the reader that touches the QTextDocument: paragraphs, lists and image
// resources go in through it, at the cursor.

#include "platform/rtf/RtfReaderState.h"
#include "platform/rtf/RtfTableReader.h"

#include <QTextFormat>
#include <optional>
#include <unordered_map>
#include <vector>

class QTextCursor;
class QTextDocument;
class QTextList;
class QTextTable;

namespace rtf::reader {

class ColorTable;

class DocumentBuilder {
public:
    DocumentBuilder(QTextCursor& cursor, bool wholeDocument);

    void begin();
    void end();

    bool wholeDocument() const { return whole_; }

    // The document's indent per list level, in pixels.
    qreal indentWidth() const;

    // Image resources of pictures.
    void addImage(const QString& name, const QByteArray& data);
    // The shared grey box of pictures we cannot show; returns its resource name.
    QString placeholderImage();

    // Appends one paragraph of runs (images by index into images).
    void paragraph(const QTextBlockFormat& bf, const QTextCharFormat& cf, bool terminated,
                   const ListPlacement& list, const std::vector<Run>& runs,
                   const std::vector<QTextCharFormat>& formats,
                   const std::vector<QTextCharFormat>& images);

    // Appends a table of the rows (consumed), laid out on the grid their cell edges make.
    void table(std::vector<TableRow>& rows, const std::vector<QTextCharFormat>& formats,
               const ColorTable& colors);

    // Document-level data kept for saving (properties of the root frame).
    void keepDocumentProperty(int property, const QVariant& value);

    // The input ended; lastWasPar: its last paragraph had its mark.
    void finish(bool lastWasPar);

private:
    void insertRuns(QTextCursor& c, const std::vector<Run>& runs,
                    const std::vector<QTextCharFormat>& formats,
                    const std::vector<QTextCharFormat>& images);
    void joinList(QTextCursor& c, const ListPlacement& list);
    QTextTable* insertTable(QTextCursor& at, std::vector<TableRow>& rows,
                            const std::vector<QTextCharFormat>& formats, const ColorTable& colors);
    const QTextTableCellFormat& cachedCellFormat(const CellDef& d, const ColorTable& colors);
    QTextCharFormat cellMark(const QTextCharFormat& cell, const QTextCharFormat& chars);
    void insertCell(QTextCursor& c, std::vector<CellParagraph>& paragraphs,
                    const std::vector<QTextCharFormat>& formats, const ColorTable& colors,
                    const QTextCharFormat& cellFormat);

    QTextCursor& cursor_;
    QTextDocument* doc_;
    bool whole_;
    int paragraphs_ = 0;
    QTextList* pnList_ = nullptr;
    unsigned char pnListKind_ = PnNone;
    int pnListLevel_ = -1;
    std::unordered_map<long long, QTextList*> lsLists_;
    bool lastInList_ = false;
    bool afterTable_ = false; // the cursor is in the empty block that follows a table
    std::vector<std::pair<CellDef, QTextTableCellFormat>> cellFormats_; // the last ones made
    struct CellMark {
        QTextCharFormat cell, chars, merged;
    };
    std::vector<CellMark> cellMarks_;
};

} // namespace rtf::reader
