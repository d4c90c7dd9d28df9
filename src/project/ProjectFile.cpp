#include "project/ProjectFile.h"

#include "platform/TextCodecLite.h"

#include <QFile>
#include <QSaveFile>

namespace ProjectFile {

QByteArray encode(const QStringList& entries) {
    QByteArray out;
    for (const QString& e : entries) out += e.toUtf8() + "\r\n";
    return out;
}

QStringList decode(const QByteArray& data) {
    const QString text = TextCodecLite::decodeNarrow(data);
    QStringList entries;
    QString line;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == '\r' || c == '\n') {
            entries << line;
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.isEmpty()) entries << line; // a last line without its line end
    return entries;
}

ReadResult read(const QString& path) {
    ReadResult r;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        r.error = file.errorString();
        return r;
    }
    r.entries = decode(file.readAll());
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
