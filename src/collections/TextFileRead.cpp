#include "collections/TextFileRead.h"

#include "platform/CheckedRead.h"

#include <QFile>

namespace collections {

namespace {

// Drops a character cut in two at the end of a shortened read, so valid UTF-8 stays valid
// and UTF-16 keeps whole units.
void dropCutCharacter(QByteArray& data) {
    textcodec::Encoding marked;
    if (textcodec::encodingFromMark(data.constData(), data.size(), &marked) &&
        (marked == textcodec::Encoding::Utf16LE || marked == textcodec::Encoding::Utf16BE)) {
        if (data.size() % 2) data.chop(1);
        return;
    }
    const qsizetype n = data.size();
    for (qsizetype back = 1; back <= 4 && back <= n; ++back) {
        const auto c = static_cast<unsigned char>(data[n - back]);
        if ((c & 0xC0) == 0x80) continue; // a continuation byte: look further back
        const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (length > back) data.chop(back);
        return;
    }
}

} // namespace

TextFileRead readTextFile(const QString& path, qint64 maxBytes) {
    TextFileRead r;
    QFile file;
    checkedread::Failure why;
    if (!checkedread::open(file, path, &why)) {
        r.error = why.description;
        return r;
    }
    r.opened = true;
    QByteArray data = file.read(maxBytes);
    if (data.isEmpty() && file.error() != QFileDevice::NoError) {
        r.error = file.errorString();
        return r;
    }
    r.truncated = !file.atEnd();
    if (r.truncated) dropCutCharacter(data);
    r.text = textcodec::decodeFile(data, &r.format);
    r.ok = true;
    return r;
}

QString truncatedNote(qint64 maxBytes) {
    return QStringLiteral("Only the first %1 MB of the file were read.")
        .arg(maxBytes / (1024 * 1024));
}

} // namespace collections
