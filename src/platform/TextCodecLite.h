#pragma once
// The 8-bit text of the program's own list files (projects, auto-complete, quotes): UTF-8,
// or Windows-1252 when the bytes are not valid UTF-8.

#include <QByteArray>
#include <QString>

namespace TextCodecLite {
bool isValidUtf8(const QByteArray& data);
QString decodeWindows1252(const QByteArray& data);
QString decodeNarrow(const QByteArray& data);
} // namespace TextCodecLite
