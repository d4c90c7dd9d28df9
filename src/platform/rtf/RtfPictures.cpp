// Pictures (\\pict): decoded where Qt can show them, kept as their bytes where not.
#include "platform/rtf/RtfPictures.h"
#include "platform/rtf/Rtf.h"
#include "platform/rtf/RtfDocumentBuilder.h"
#include "platform/rtf/RtfKeywords.h"
#include "platform/rtf/RtfLexer.h"

#include <QAtomicInt>
#include <QBuffer>
#include <QImageReader>

namespace rtf::reader {

namespace {

QAtomicInt imageSerial;

QByteArray bmpFromDib(const QByteArray& dib) {
    // A device-independent bitmap is a BMP file without its 14-byte file header.
    if (dib.size() < 40) return QByteArray();
    auto le32 = [&](int at) {
        return quint32(uchar(dib[at])) | quint32(uchar(dib[at + 1])) << 8 |
               quint32(uchar(dib[at + 2])) << 16 | quint32(uchar(dib[at + 3])) << 24;
    };
    const quint32 headerSize = le32(0);
    const int bits = uchar(dib[14]) | uchar(dib[15]) << 8;
    quint32 colours = headerSize >= 40 ? le32(32) : 0;
    if (colours == 0 && bits <= 8) colours = 1u << bits;
    if (headerSize > quint32(dib.size()) || colours > 256) return QByteArray();
    const quint32 offset = 14 + headerSize + colours * 4;
    const quint32 size = 14 + quint32(dib.size());
    QByteArray bmp("BM", 2);
    for (quint32 v : {size, 0u, offset})
        for (int i = 0; i < 4; ++i)
            bmp.append(char((v >> (8 * i)) & 0xFF));
    return bmp + dib;
}

// The pixel size of encoded image data, read from its header without decoding it
// (pictures may be large, or claim to be).
QSize encodedSize(const QByteArray& data, const char* format) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    if (!reader.canRead()) {
        buffer.seek(0);
        reader.setFormat(QByteArray());
        reader.setAutoDetectImageFormat(true);
        if (!reader.canRead()) return QSize();
    }
    const QSize size = reader.size();
    return size.isValid() && !size.isEmpty() ? size : QSize();
}

} // namespace

void PictureReader::word(int w, std::string_view name, bool hasParam, int param) {
    Pict& p = pict_;
    if (w != W_picwgoal && w != W_pichgoal && p.words.size() < 4096) {
        p.words += '\\';
        p.words.append(name.data(), qsizetype(name.size()));
        if (hasParam) p.words += QByteArray::number(param);
    }
    switch (w) {
    case W_pngblip:
        p.kind = "pngblip";
        break;
    case W_jpegblip:
        p.kind = "jpegblip";
        break;
    case W_emfblip:
        p.kind = "emfblip";
        break;
    case W_wmetafile:
        p.kind = "wmetafile" + QByteArray::number(hasParam ? param : 1);
        break;
    case W_macpict:
        p.kind = "macpict";
        break;
    case W_dibitmap:
        p.kind = "dibitmap" + QByteArray::number(hasParam ? param : 0);
        break;
    case W_wbitmap:
        p.kind = "wbitmap" + QByteArray::number(hasParam ? param : 0);
        break;
    case W_picw:
        p.picw = param;
        break;
    case W_pich:
        p.pich = param;
        break;
    case W_picwgoal:
        p.goalw = param;
        break;
    case W_pichgoal:
        p.goalh = param;
        break;
    case W_picscalex:
        p.scalex = param;
        break;
    case W_picscaley:
        p.scaley = param;
        break;
    default:
        break;
    }
}

void PictureReader::hexText(const char* p, int n) {
    Pict& pict = pict_;
    for (int i = 0; i < n; ++i) {
        const int h = hexValue(p[i]);
        if (h < 0) continue;
        if (pict.nibble < 0) {
            pict.nibble = h;
        } else {
            pict.data.append(char(pict.nibble * 16 + h));
            pict.nibble = -1;
        }
    }
}

QTextImageFormat PictureReader::image(const QTextCharFormat& base, DocumentBuilder& builder) const {
    const Pict& p = pict_;
    QSize pixels;
    QByteArray stored; // what the document keeps as the picture's resource
    if (p.kind == "pngblip" || p.kind == "jpegblip") {
        pixels = encodedSize(p.data, p.kind == "pngblip" ? "png" : "jpeg");
        stored = p.data;
    } else if (p.kind.startsWith("dibitmap")) {
        stored = bmpFromDib(p.data);
        pixels = encodedSize(stored, "bmp");
    }
    const bool placeholder = !pixels.isValid();

    // Size shown: the goal size in twips (1 px = 15 twips at 96 dpi), scaled.
    qreal w = 0, h = 0;
    if (p.goalw > 0 && p.goalh > 0) {
        w = p.goalw / 15.0;
        h = p.goalh / 15.0;
    } else if (!placeholder) {
        w = pixels.width();
        h = pixels.height();
    } else if (p.picw > 0 && p.pich > 0) {
        // metafiles give their extent in hundredths of a millimetre
        const bool meta = p.kind.startsWith("wmetafile") || p.kind == "emfblip";
        w = meta ? p.picw * 96.0 / 2540.0 : p.picw;
        h = meta ? p.pich * 96.0 / 2540.0 : p.pich;
    } else {
        w = h = 32;
    }
    w = w * qBound(1, p.scalex, 10000) / 100.0;
    h = h * qBound(1, p.scaley, 10000) / 100.0;
    w = qBound(1.0, w, 20000.0);
    h = qBound(1.0, h, 20000.0);

    QTextImageFormat fmt;
    fmt.merge(base);
    // What the file said of the picture goes back with it while its size stays.
    fmt.setProperty(PictSizeProperty, QSizeF(w, h));
    fmt.setProperty(PictGoalProperty, QSize(p.goalw, p.goalh));
    setKeptRtf(fmt, p.words, PictKeptProperty);
    const QString name = QStringLiteral("rtfpict:%1").arg(imageSerial.fetchAndAddRelaxed(1));
    fmt.setName(name);
    fmt.setWidth(w);
    fmt.setHeight(h);
    if (placeholder) {
        fmt.setName(builder.placeholderImage());
        QByteArray header = "\\" + (p.kind.isEmpty() ? QByteArray("wmetafile8") : p.kind);
        header += "\\picw" + QByteArray::number(p.picw) + "\\pich" + QByteArray::number(p.pich);
        fmt.setProperty(PictHeaderProperty, header);
        fmt.setProperty(PictDataProperty, p.data);
    } else {
        builder.addImage(name, stored);
        if (!p.kind.endsWith("blip")) fmt.setProperty(PictDataProperty, p.data); // a bitmap's
    }
    return fmt;
}

} // namespace rtf::reader
