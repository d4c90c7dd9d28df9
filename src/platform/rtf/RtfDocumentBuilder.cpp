#include "platform/rtf/RtfDocumentBuilder.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

namespace rtf::reader {

DocumentBuilder::DocumentBuilder(QTextCursor& cursor, bool wholeDocument)
    : cursor_(cursor), doc_(cursor.document()), whole_(wholeDocument) {}

void DocumentBuilder::begin() {
    cursor_.beginEditBlock();
    if (cursor_.hasSelection()) cursor_.removeSelectedText();
}

void DocumentBuilder::end() {
    cursor_.endEditBlock();
}

void DocumentBuilder::addImage(const QString& name, const QByteArray& data) {
    doc_->addResource(QTextDocument::ImageResource, QUrl(name), data);
}

QString DocumentBuilder::placeholderImage() {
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
    return boxName.toString();
}

void DocumentBuilder::paragraph(const QTextBlockFormat& bf, const QTextCharFormat& cf,
                                bool terminated, const ListPlacement& list,
                                const std::vector<Run>& runs,
                                const std::vector<QTextCharFormat>& formats,
                                const std::vector<QTextImageFormat>& images) {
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
    const bool inList = list.inList();
    if (inList && (whole_ || !first || cursor_.atBlockStart())) {
        if (list.ls > 0) {
            const long long key = (long long)(list.ls) << 8 | list.ilvl;
            auto it = lsLists_.find(key);
            if (it != lsLists_.end() && it->second)
                it->second->add(cursor_.block());
            else
                lsLists_[key] = cursor_.createList(list.format);
            pnList_ = nullptr;
        } else {
            if (pnList_ && lastInList_ && pnListKind_ == list.pnKind &&
                pnListLevel_ == list.pnLevel) {
                pnList_->add(cursor_.block());
            } else {
                pnList_ = cursor_.createList(list.format);
                pnListKind_ = list.pnKind;
                pnListLevel_ = list.pnLevel;
            }
        }
    } else if (!inList) {
        pnList_ = nullptr;
    }
    lastInList_ = inList;

    for (const Run& r : runs) {
        if (r.image >= 0)
            cursor_.insertImage(images[size_t(r.image)]);
        else if (!r.text.isEmpty())
            cursor_.insertText(r.text, formats[size_t(r.format)]);
    }
}

void DocumentBuilder::finish(bool lastWasPar) {
    if (!whole_ && lastWasPar && paragraphs_ > 0) {
        // Inserted paragraphs end with their mark: what followed the cursor starts anew.
        cursor_.insertBlock();
    }
}

} // namespace rtf::reader
