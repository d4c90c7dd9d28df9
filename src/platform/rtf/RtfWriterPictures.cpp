// Pictures: written in the format they were read in, with their data as read.
#include "platform/rtf/RtfWriterImpl.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTextDocument>
#include <QUrl>

namespace rtf::writer {

namespace {

QSize pngSize(const QByteArray& png) {
    if (png.size() < 24) return QSize();
    auto be32 = [&](int at) {
        return int(quint32(uchar(png[at])) << 24 | quint32(uchar(png[at + 1])) << 16 |
                   quint32(uchar(png[at + 2])) << 8 | quint32(uchar(png[at + 3])));
    };
    return QSize(be32(16), be32(20));
}

QSize jpegSize(const QByteArray& jpeg) {
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    return reader.size();
}

// The picture's data and its words when the document made it (not read from a file): PNG
// or JPEG data as they are, any other image as PNG.
bool encode(const QTextDocument& doc, const QTextImageFormat& f, QByteArray& data,
            QByteArray& words, QSize& pixels) {
    const QVariant res = doc.resource(QTextDocument::ImageResource, QUrl(f.name()));
    static const QByteArray pngMagic("\x89PNG\r\n\x1a\n", 8);
    static const QByteArray jpegMagic("\xff\xd8\xff", 3);
    QImage image;
    const char* kind = "pngblip";
    if (res.userType() == QMetaType::QByteArray) {
        const QByteArray bytes = res.toByteArray();
        if (bytes.startsWith(pngMagic)) {
            data = bytes;
            pixels = pngSize(bytes);
        } else if (bytes.startsWith(jpegMagic)) {
            data = bytes;
            pixels = jpegSize(bytes);
            kind = "jpegblip";
        } else {
            image.loadFromData(bytes);
        }
    } else if (res.userType() == QMetaType::QImage) {
        image = res.value<QImage>();
    } else if (res.userType() == QMetaType::QPixmap) {
        image = res.value<QPixmap>().toImage();
    }
    if (data.isEmpty()) {
        if (image.isNull()) return false; // nothing to show, nothing to keep
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        pixels = image.size();
    }
    if (words.isEmpty())
        words = "\\" + QByteArray(kind) + "\\picw" + QByteArray::number(pixels.width()) + "\\pich" +
                QByteArray::number(pixels.height());
    return true;
}

} // namespace

void writePicture(Writer& w, const QTextImageFormat& f) {
    if (f.hasProperty(ObjectRtfProperty)) {
        // the result picture of an embedded object: the object goes back whole
        w.bytes(keptRtf(f, ObjectRtfProperty));
        return;
    }
    QByteArray words = keptRtf(f, PictKeptProperty);
    if (words.isEmpty()) words = f.property(PictHeaderProperty).toByteArray();
    QByteArray data = f.property(PictDataProperty).toByteArray();
    QSize pixels;
    if (data.isEmpty() && !encode(w.document(), f, data, words, pixels)) return;

    qreal width = f.width(), height = f.height();
    const int pixW = pixels.width(), pixH = pixels.height();
    if (width <= 0 && height <= 0) {
        width = pixW;
        height = pixH;
    } else if (width <= 0) {
        width = pixH > 0 ? height * pixW / pixH : height;
    } else if (height <= 0) {
        height = pixW > 0 ? width * pixH / pixW : width;
    }
    const QSizeF read = f.property(PictSizeProperty).toSizeF();
    const bool unchanged = f.hasProperty(PictSizeProperty) && qAbs(read.width() - width) < 0.01 &&
                           qAbs(read.height() - height) < 0.01;
    w.symbol("{\\pict");
    w.bytes(words);
    if (unchanged) {
        // the goal size as read (none when the file let the picture's own size stand)
        const QSize goal = f.property(PictGoalProperty).toSize();
        if (goal.width() > 0) w.word("picwgoal", goal.width());
        if (goal.height() > 0) w.word("pichgoal", goal.height());
    } else {
        if (f.hasProperty(PictKeptProperty)) w.symbol("\\picscalex100\\picscaley100");
        w.word("picwgoal", qRound(width * 15));
        w.word("pichgoal", qRound(height * 15));
    }
    w.hex(data);
    w.symbol("}");
}

} // namespace rtf::writer
