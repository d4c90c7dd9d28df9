#include "platform/richtext/PlainFileCodec.h"

#include <QFile>
#include <QIODevice>

namespace richtext {

using textcodec::Encoding;
using textcodec::LineEnding;

namespace {
constexpr qint64 ReadChunk = 4 << 20;
} // namespace

void PlainFileCodec::reset() {
    found = {};
    savedEncoding = Encoding::Utf8;
    mixed = false;
    positionBound = 0;
    binary = false;
    nextAsUtf8 = false;
    oddTail.clear();
}

FileResult PlainFileCodec::read(QFile& file, const Sink& sink) {
    FileResult result;
    qint64 appended = 0;
    const Sink counted{[&](const char* data, qsizetype n) {
                           appended += n;
                           sink.append(data, n);
                       },
                       [&] {
                           appended = 0;
                           sink.clear();
                       }};
    QByteArray buffer(ReadChunk, Qt::Uninitialized);
    auto readChunk = [&]() -> qint64 {
        const qint64 n = file.read(buffer.data(), ReadChunk);
        if (n < 0) result = FileResult::failed(FileResult::IoError, file.errorString());
        return n;
    };

    textcodec::Format format;
    textcodec::LineEndingScanner breaks;
    qint64 n = readChunk();
    Encoding detected = Encoding::Utf8;
    const bool hasMark = n > 0 && textcodec::encodingFromMark(buffer.constData(), n, &detected);
    const bool utf16 = hasMark
                           ? textcodec::isUtf16(detected)
                           : n > 0 && textcodec::looksLikeUtf16(buffer.constData(), n, &detected);
    binary = n > 0 && textcodec::looksBinary(buffer.constData(), n);
    oddTail.clear();
    nextAsUtf8 = false;
    bool asUtf16 = utf16;
    if (utf16) {
        QByteArray all = buffer.left(n) + file.readAll();
        const qsizetype skip = hasMark ? 2 : 0;
        const qsizetype even = (all.size() - skip) & ~qsizetype(1);
        const QString decoded = textcodec::decode(all.constData() + skip, even, detected);
        if (decoded.isValidUtf16()) {
            oddTail = all.mid(skip + even);
            all.clear();
            const QByteArray utf8 = decoded.toUtf8();
            breaks.feed(utf8.constData(), utf8.size());
            counted.append(utf8.constData(), utf8.size());
            format.encoding = detected;
        } else {
            // Unpaired surrogates would not be written back as they were: NUL bytes in
            // every other place (and a byte order mark) with them are data, not text.
            asUtf16 = false;
            binary = true;
            file.seek(0);
            n = readChunk();
        }
    }
    if (!asUtf16) {
        // UTF-8 bytes go to the editor as they are; only a failed check reads again.
        const bool utf8Mark = hasMark && detected == Encoding::Utf8Bom;
        format.encoding = utf8Mark ? Encoding::Utf8Bom : Encoding::Utf8;
        textcodec::Utf8Validator utf8;
        qsizetype skip = utf8Mark ? 3 : 0;
        while (n > 0) {
            const char* p = buffer.constData() + skip;
            const qsizetype len = n - skip;
            skip = 0;
            if (!utf8.feed(p, len)) break;
            breaks.feed(p, len);
            counted.append(p, len);
            n = readChunk();
        }
        if (result.ok && !utf8.complete()) {
            counted.clear();
            file.seek(0);
            breaks = {};
            format.encoding = Encoding::Windows1252;
            while ((n = readChunk()) > 0) {
                const QByteArray u =
                    textcodec::decode(buffer.constData(), n, Encoding::Windows1252).toUtf8();
                breaks.feed(u.constData(), u.size());
                counted.append(u.constData(), u.size());
            }
        }
    }
    breaks.finish();
    format.lineEnding = breaks.found() ? breaks.convention() : LineEnding::LF;
    found = format;
    savedEncoding = format.encoding;
    mixed = breaks.mixed();
    positionBound = appended + breaks.count(LineEnding::LF) + breaks.count(LineEnding::CR);
    return result;
}

bool PlainFileCodec::write(QIODevice& out, const char* data, long size, const SoftBreaks& soft) {
    Encoding enc = found.encoding;
    if (enc == Encoding::Windows1252 && nextAsUtf8) enc = Encoding::Utf8;
    savedEncoding = enc;
    const QByteArray mark = textcodec::byteOrderMark(enc);
    if (!mark.isEmpty() && out.write(mark) != mark.size()) return false;
    if ((enc == Encoding::Utf8 || enc == Encoding::Utf8Bom) && !soft.isEmpty()) {
        bool written = true;
        soft.forEachPiece(0, size, [&](long a, long b) {
            if (written) written = out.write(data + a, b - a) == b - a;
        });
        if (!written) return false;
    } else if (enc == Encoding::Utf8 || enc == Encoding::Utf8Bom) {
        if (out.write(data, size) != size) return false;
    } else {
        QString text;
        if (soft.isEmpty()) {
            text = QString::fromUtf8(data, size);
        } else {
            QByteArray bytes;
            bytes.reserve(size);
            soft.appendWithout(
                0, size, [data](long a, long) { return data + a; }, bytes);
            text = QString::fromUtf8(bytes);
        }
        const QByteArray converted = textcodec::encode(text, enc);
        if (out.write(converted) != converted.size()) return false;
    }
    return oddTail.isEmpty() || out.write(oddTail) == oddTail.size();
}

bool PlainFileCodec::holds(const char* data, long size) const {
    // Once the user agreed to UTF-8 the next save writes it, whatever the text holds.
    if (nextAsUtf8 || found.encoding != Encoding::Windows1252) return true;
    return textcodec::fitsWindows1252(QString::fromUtf8(data, size));
}

void PlainFileCodec::markSaved() {
    found.encoding = savedEncoding;
    nextAsUtf8 = false;
}

} // namespace richtext
