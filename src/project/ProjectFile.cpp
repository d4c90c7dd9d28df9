#include "project/ProjectFile.h"

#include "platform/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace ProjectFile {

QByteArray encode(const QStringList& entries) {
    QByteArray out;
    for (const QString& e : entries)
        out += e.toUtf8() + "\r\n";
    return out;
}

QStringList decode(const QByteArray& data, int* dropped) {
    const QString text = textcodec::decodeNarrow(data);
    QStringList entries;
    int left = 0;
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    qsizetype start = 0;
    auto take = [&](qsizetype end) {
        const qsizetype len = end - start;
        if (len == 0) return; // empty lines are skipped
        if (len > MaxEntryLength || entries.size() >= MaxEntries)
            ++left;
        else
            entries << QString(p + start, len);
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = p[i];
        if (c != u'\r' && c != u'\n') continue;
        take(i);
        if (c == u'\r' && i + 1 < n && p[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    take(n); // a last line without its line end
    if (dropped) *dropped = left;
    return entries;
}

ReadResult read(const QString& path) {
    ReadResult r;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        r.missing = !QFileInfo::exists(path);
        r.error = file.errorString();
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
        while (!file.atEnd()) {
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
    if (!file.open(QIODevice::WriteOnly) || file.write(encode(entries)) < 0 || !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace ProjectFile
