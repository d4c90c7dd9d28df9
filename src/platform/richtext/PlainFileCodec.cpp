#include "platform/richtext/PlainFileCodec.h"

#include "platform/richtext/Utf8ReadAhead.h"

#include <QFile>
#include <QIODevice>
#include <cstring>
#include <fcntl.h>

namespace richtext {

using textcodec::Encoding;
using textcodec::LineEnding;

namespace {
constexpr qint64 ReadChunk = 4 << 20;
constexpr qint64 DetectBytes = 64 * 1024; // what the encoding and binary checks look at
} // namespace

void PlainFileCodec::reset() {
    found = {};
    savedEncoding = Encoding::Utf8;
    mixed = false;
    textPositions = 0;
    binary = false;
    nextAsUtf8 = false;
    oddTail.clear();
}

FileResult PlainFileCodec::read(QFile& file, const Sink& sink) {
    FileResult result;
    qint64 units = 0; // of the text given to the sink
    QByteArray buffer(ReadChunk, Qt::Uninitialized);
    auto readChunk = [&]() -> qint64 {
        const qint64 n = file.read(buffer.data(), ReadChunk);
        if (n < 0) result = FileResult::failed(FileResult::IoError, file.errorString());
        return n;
    };

    // What the text is, from its start.
    QByteArray head(DetectBytes, Qt::Uninitialized);
    qint64 n = file.seek(0) ? file.read(head.data(), DetectBytes) : -1;
    if (n < 0) return FileResult::failed(FileResult::IoError, file.errorString());
    head.resize(n);
    textcodec::Format format;
    textcodec::LineEndingScanner breaks;
    Encoding detected = Encoding::Utf8;
    const bool hasMark = n > 0 && textcodec::encodingFromMark(head.constData(), n, &detected);
    const bool utf16 = hasMark ? textcodec::isUtf16(detected)
                               : n > 0 && textcodec::looksLikeUtf16(head.constData(), n, &detected);
    binary = n > 0 && textcodec::looksBinary(head.constData(), n);
    head.clear();
    oddTail.clear();
    nextAsUtf8 = false;
    bool asUtf16 = utf16;
    if (utf16) {
        QByteArray all = file.seek(0) ? file.readAll() : QByteArray();
        const qsizetype skip = hasMark ? 2 : 0;
        const qsizetype even = qMax<qsizetype>(0, all.size() - skip) & ~qsizetype(1);
        const QString decoded = textcodec::decode(all.constData() + skip, even, detected);
        if (decoded.isValidUtf16()) {
            oddTail = all.mid(skip + even);
            all.clear();
            const QByteArray utf8 = decoded.toUtf8();
            breaks.feed(utf8.constData(), utf8.size());
            sink.append(utf8.constData(), utf8.size());
            units = decoded.size();
            format.encoding = detected;
        } else {
            // Unpaired surrogates would not be written back as they were: NUL bytes in
            // every other place (and a byte order mark) with them are data, not text.
            asUtf16 = false;
            binary = true;
        }
    }
    if (!asUtf16) {
        // UTF-8 bytes go to the editor as they are, checked a chunk ahead on another thread;
        // only a failed check reads again.
        const bool utf8Mark = hasMark && detected == Encoding::Utf8Bom;
        format.encoding = utf8Mark ? Encoding::Utf8Bom : Encoding::Utf8;
        bool valid = false;
        {
            Utf8ReadAhead ahead(file.handle(), utf8Mark ? 3 : 0);
            const char* data = nullptr;
            qsizetype size = 0;
            while (ahead.next(&data, &size))
                sink.append(data, size);
            if (ahead.error())
                result = FileResult::failed(FileResult::IoError,
                                            QString::fromLocal8Bit(strerror(ahead.error())));
            valid = ahead.wholeFileValid();
            breaks = ahead.breaks();
            units = ahead.utf16Units();
        }
        if (result.ok && !valid) {
            sink.clear();
            units = 0;
            file.seek(0);
            breaks = {};
            format.encoding = Encoding::Windows1252;
            while ((n = readChunk()) > 0) {
                const QByteArray u =
                    textcodec::decode(buffer.constData(), n, Encoding::Windows1252).toUtf8();
                breaks.feed(u.constData(), u.size());
                sink.append(u.constData(), u.size());
                units += n; // a character for each byte
            }
        }
    }
    breaks.finish();
    format.lineEnding = breaks.found() ? breaks.convention() : LineEnding::LF;
    found = format;
    savedEncoding = format.encoding;
    mixed = breaks.mixed();
    textPositions = units + breaks.count(LineEnding::LF) + breaks.count(LineEnding::CR);
    return result;
}

namespace {

// Writes in pieces of a few megabytes, and has the system start writing each to the disk at
// once, so that the wait for the whole file to be on the disk at the end is short.
class EarlyWriter {
public:
    explicit EarlyWriter(QIODevice& out) : out(out), file(qobject_cast<QFileDevice*>(&out)) {}
    bool write(const char* data, qint64 size) {
        constexpr qint64 Piece = 8 << 20;
        for (qint64 at = 0; at < size;) {
            const qint64 n = qMin(Piece - pending, size - at);
            if (out.write(data + at, n) != n) return false;
            at += n;
            pending += n;
            if (pending == Piece) startWriteBack();
        }
        return true;
    }

private:
    void startWriteBack() {
        pending = 0;
        if (!file || file->handle() < 0 || !file->flush()) return;
        const qint64 end = file->pos();
        ::sync_file_range(file->handle(), off64_t(started), off64_t(end - started),
                          SYNC_FILE_RANGE_WRITE);
        started = end;
    }
    QIODevice& out;
    QFileDevice* file;
    qint64 pending = 0; // written since the last start
    qint64 started = 0; // the file is being written to the disk up to here
};

} // namespace

bool PlainFileCodec::write(QIODevice& out, const SplitText& text, const SoftBreaks& soft) {
    Encoding enc = found.encoding;
    if (enc == Encoding::Windows1252 && nextAsUtf8) enc = Encoding::Utf8;
    savedEncoding = enc;
    const QByteArray mark = textcodec::byteOrderMark(enc);
    if (!mark.isEmpty() && out.write(mark) != mark.size()) return false;
    // Calls piece(data, length) for the text as the file has it, in order.
    const auto forEachPiece = [&](auto piece) {
        if (soft.isEmpty())
            text.forEach(0, text.size, piece);
        else
            soft.forEachPiece(0, text.size, [&](long a, long b) { text.forEach(a, b, piece); });
    };
    if (enc == Encoding::Utf8 || enc == Encoding::Utf8Bom) {
        EarlyWriter writer(out);
        bool written = true;
        forEachPiece([&](const char* data, long n) {
            if (written) written = writer.write(data, n);
        });
        if (!written) return false;
    } else {
        QByteArray bytes;
        bytes.reserve(text.size);
        forEachPiece([&](const char* data, long n) { bytes.append(data, n); });
        const QByteArray converted = textcodec::encode(QString::fromUtf8(bytes), enc);
        bytes.clear();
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
