#include "platform/richtext/RichFiles.h"

#include "platform/TextCodec.h"
#include "platform/richtext/RichEdit.h"
#include "platform/richtext/RichPageStrips.h"
#include "platform/richtext/RichPositions.h"
#include "platform/rtf/Rtf.h"

#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QImageReader>
#include <QStyle>
#include <QTextDocument>
#include <QUrl>

namespace richtext {

namespace {
constexpr qsizetype UnshapedRtfBytes = 2 * 1024 * 1024;
} // namespace

void RichFiles::loadRtf(const QByteArray& data) {
    QTextDocument* document = edit->document();
    loadingFile = true;
    document->setUndoRedoEnabled(false);
    if (rtf::looksLikeRtf(data))
        readRtf(data);
    else
        setText(textcodec::decodeFile(data, nullptr));
    strips.refresh();
    document->setUndoRedoEnabled(true);
    document->setModified(false);
    edit->setTextCursor(QTextCursor(document));
    loadingFile = false;
}

FileResult RichFiles::loadPlain(QFile& file) {
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return FileResult::failed(FileResult::IoError, file.errorString());
    QTextDocument* document = edit->document();
    loadingFile = true;
    document->setUndoRedoEnabled(false);
    setText(textcodec::decodeFile(data, nullptr));
    document->setUndoRedoEnabled(true);
    loadingFile = false;
    return {};
}

bool RichFiles::writePlain(QIODevice& out) const {
    const QTextDocument& document = *edit->document();
    const QByteArray bytes =
        withDocumentBreaks(controlText(document, 0, controlLength(document))).toUtf8();
    return out.write(bytes) == bytes.size();
}

void RichFiles::setTextRTF(const QByteArray& data) {
    if (!rtf::looksLikeRtf(data)) {
        setText(QString::fromUtf8(data));
        return;
    }
    readingDocument = true;
    readRtf(data);
    readingDocument = false;
    strips.refresh();
    edit->setTextCursor(QTextCursor(edit->document()));
}

void RichFiles::setText(const QString& text) {
    QTextCursor c(edit->document());
    c.select(QTextCursor::Document);
    c.insertText(withDocumentBreaks(text));
    c.setPosition(0);
    edit->setTextCursor(c);
}

void RichFiles::readRtf(const QByteArray& data) {
    QTextDocument* document = edit->document();
    // A shown document's layout would lay out all of the new text at once when the reading
    // ends; without a page size it waits, and setting the size again starts Qt's layout of
    // the first screen and of the rest in the background, as for a window being shown.
    const QSizeF page = document->pageSize();
    const bool shown = !page.isNull();
    if (shown) document->setPageSize(QSizeF(0, 0));
    // Text shaping is half of Qt's layout of a document. A big document's Latin text is laid
    // out without it (no kerning or ligatures), which opens it in two thirds of the time;
    // scripts that need shaping are shaped all the same.
    QFont base = document->defaultFont();
    base.setStyleStrategy(data.size() > UnshapedRtfBytes ? QFont::PreferNoShaping
                                                         : QFont::PreferDefault);
    document->setDefaultFont(base);
    rtf::read(data, *document);
    // The caret went on with the reading to the end; where it is gets laid out first.
    edit->setTextCursor(QTextCursor(document));
    if (shown) document->setPageSize(page);
}

bool RichFiles::insertPicture(const QImage& picture) {
    QTextCursor cursor = edit->textCursor();
    cursor.insertImage(picture);
    edit->setTextCursor(cursor);
    return true;
}

bool RichFiles::insertObject(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) return false;
    QTextCursor c = edit->textCursor();
    if (edit->editRefused(c, 0)) return false;
    QTextDocument* document = edit->document();
    const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    QImageReader reader(path);
    const QImage picture = reader.canRead() ? reader.read() : QImage();
    if (!picture.isNull()) {
        const QString name = url.toString();
        document->addResource(QTextDocument::ImageResource, QUrl(name), picture);
        QTextImageFormat f;
        f.setName(name);
        f.setWidth(picture.width());
        f.setHeight(picture.height());
        c.insertImage(f);
    } else {
        // Anything else shows as its icon and name, linked to the file.
        QIcon icon = QFileIconProvider().icon(info);
        if (icon.isNull()) icon = edit->style()->standardIcon(QStyle::SP_FileIcon);
        const QString name = QStringLiteral("icon:") + url.toString();
        document->addResource(QTextDocument::ImageResource, QUrl(name),
                              icon.pixmap(32, 32).toImage());
        QTextImageFormat f;
        f.setName(name);
        f.setAnchor(true);
        f.setAnchorHref(url.toString());
        c.insertImage(f);
        // The name is text, even where the caret follows a picture.
        QTextCharFormat label = c.charFormat();
        label.setObjectType(QTextFormat::NoObject);
        label.clearProperty(QTextFormat::ImageName);
        label.setAnchor(true);
        label.setAnchorHref(url.toString());
        c.insertText(QLatin1Char(' ') + info.fileName(), label);
    }
    edit->setTextCursor(c);
    return true;
}

} // namespace richtext
