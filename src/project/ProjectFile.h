#pragma once
// The project file: one entry per line, each line ended by CR LF, nothing else; an empty
// project is a 0-byte file. Reading accepts CR LF, lone CR and lone LF line ends.

#include <QString>
#include <QStringList>

namespace ProjectFile {

struct ReadResult {
    bool ok = false;
    QStringList entries;
    QString error; // the system's description when !ok
};

ReadResult read(const QString& path);
QByteArray encode(const QStringList& entries);
QStringList decode(const QByteArray& data);
// Writes atomically; false with the system's description on failure (the old file stays).
bool write(const QString& path, const QStringList& entries, QString* error = nullptr);

} // namespace ProjectFile
