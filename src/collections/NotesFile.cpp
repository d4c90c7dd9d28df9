/*
 * Turns a notes file into editable text and back. Loading decodes the bytes, brings line breaks to
 * "\n" and keeps the encoding and line endings in a format that the caller hands back on saving.
 * Saving encodes with that format and updates it when the encoding had to change, so the next save
 * starts from the new one.
 */
#include "collections/NotesFile.h"

#include "collections/TextFileRead.h"

#include <QSaveFile>

namespace notes {

using textcodec::Encoding;

Loaded load(const QString& path) {
    Loaded loaded;
    const collections::TextFileRead read = collections::readTextFile(path, MaxFileBytes);
    if (!read.ok) {
        loaded.error = read.error;
        return loaded;
    }
    loaded.ok = true;
    loaded.format = read.format;
    loaded.truncated = read.truncated;
    loaded.text = textcodec::convertLineBreaks(read.text, textcodec::LineEnding::LF);
    qsizetype lineStart = 0;
    // Runs one step past the end so that a last line without "\n" is measured too: in "ab\ncde"
    // the breaks are taken at 2 and 6, giving lengths 2 and 3.
    for (qsizetype i = 0; i <= loaded.text.size() && !loaded.longLine; ++i) {
        if (i < loaded.text.size() && loaded.text.at(i) != u'\n') continue;
        loaded.longLine = i - lineStart > MaxWrappedLine;
        lineStart = i + 1;
    }
    return loaded;
}

QByteArray encode(const QString& text, textcodec::Format& format) {
    const QString broken = format.lineEnding == textcodec::LineEnding::LF
                               ? text
                               : textcodec::convertLineBreaks(text, format.lineEnding);
    // Text that Windows-1252 cannot hold is saved as UTF-8 rather than lost.
    if (format.encoding == Encoding::Windows1252 && !textcodec::fitsWindows1252(broken))
        format.encoding = Encoding::Utf8;
    return textcodec::byteOrderMark(format.encoding) + textcodec::encode(broken, format.encoding);
}

bool save(const QString& path, const QString& text, textcodec::Format& format, QString* error) {
    // Encoding works on a copy, so a failed save leaves the caller's format as it was.
    textcodec::Format written = format;
    const QByteArray bytes = encode(text, written);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    format = written;
    return true;
}

} // namespace notes
