#pragma once
// The project file: one entry per line, each line ended by CR LF, nothing else; an empty
// project is a 0-byte file. Reading accepts CR LF, lone CR and lone LF line ends and skips
// empty lines.

#include <QString>
#include <QStringList>

namespace ProjectFile {

// The list holds line 0 and at most 32,766 entries.
constexpr int MaxEntries = 32766;
// No path is longer; a longer line is left out rather than shown as an entry.
constexpr int MaxEntryLength = 4096;
// A larger file is read only this far.
constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;

struct ReadResult {
    bool ok = false;
    bool missing = false; // the file does not exist (not an error for a new project)
    QStringList entries;
    QString error;          // the system's description when !ok
    int droppedLines = 0;   // lines left out by the caps above, those beyond MaxFileBytes too
    bool truncated = false; // the file was larger than MaxFileBytes
};

ReadResult read(const QString& path);
QByteArray encode(const QStringList& entries);
// Splits into entries, skipping empty lines; dropped counts the lines left out by the caps.
QStringList decode(const QByteArray& data, int* dropped = nullptr);
// Writes atomically; false with the system's description on failure (the old file stays).
bool write(const QString& path, const QStringList& entries, QString* error = nullptr);

} // namespace ProjectFile
