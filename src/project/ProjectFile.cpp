#include "project/ProjectFile.h"

#include "platform/CheckedRead.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>

namespace ProjectFile {

QByteArray encode(const QStringList& entries) {
    QByteArray out;
    for (const QString& e : entries)
        out += e.toUtf8() + "\r\n";
    return out;
}

QStringList decode(const QByteArray& data, int* dropped) {
    const QString text = textcodec::decodeNarrow(data);
    return textcodec::listLines(text, MaxEntryLength, MaxEntries, dropped);
}

ReadResult read(const QString& path) {
    ReadResult r;
    QFile file;
    checkedread::Failure why;
    if (!checkedread::open(file, path, &why)) {
        r.missing = why.error == ENOENT;
        r.error = why.description;
        return r;
    }
    const qint64 size = file.size();
    const QByteArray data = file.read(size > 0 ? qMin(size, MaxFileBytes) : MaxFileBytes);
    if (data.isEmpty() && file.error() != QFileDevice::NoError) {
        r.error = file.errorString();
        return r;
    }
    r.truncated = !file.atEnd();
    QByteArray shown = data;
    int beyond = 0;
    if (r.truncated) {
        // The line cut by the limit is no entry; it and the lines after it count as left out.
        const qsizetype end = qMax(data.lastIndexOf('\n'), data.lastIndexOf('\r')) + 1;
        shown.truncate(end);
        bool inLine = false;
        auto count = [&](const QByteArray& bytes) {
            for (const char c : bytes) {
                const bool lineEnd = c == '\r' || c == '\n';
                if (!lineEnd && !inLine) ++beyond;
                inLine = !lineEnd;
            }
        };
        count(data.mid(end));
        // Counted only so far: a huge sparse file is not read to its end.
        qint64 budget = 16 * MaxFileBytes;
        while (!file.atEnd() && (budget -= 1 << 20) > 0) {
            const QByteArray more = file.read(1 << 20);
            if (more.isEmpty()) break;
            count(more);
        }
    }
    r.entries = decode(shown, &r.droppedLines);
    r.droppedLines += beyond;
    r.ok = true;
    return r;
}

bool write(const QString& path, const QStringList& entries, QString* error) {
    QSaveFile file(path);
    // The target file is replaced only by commit, so a failure in an earlier step leaves it
    // untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(encode(entries)) < 0 || !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace ProjectFile
