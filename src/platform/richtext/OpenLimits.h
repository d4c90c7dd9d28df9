#pragma once
// Whether a file can be opened at all, decided before any of it is read: a document's
// positions are 32-bit, and the text must fit in the memory that is free.

#include <QString>
#include <QtGlobal>

namespace richtext {

// The largest file a document holds: its positions (UTF-16 units, a line break counting
// two) are an int.
constexpr qint64 MaxDocumentBytes = 0x7FFFFFFF;

// The error number of a file refused for its size ("out of memory").
constexpr int TooLargeError = 7;

enum class FileShape {
    Narrow, // UTF-8 or Windows-1252 text, read into the editor as it comes
    Wide,   // UTF-16: read whole, decoded and converted to UTF-8 before it goes in
    Rich,   // RTF: read whole and built into a formatted document
};

// About the memory a file of `size` bytes takes while it opens.
qint64 memoryToOpen(qint64 size, FileShape shape);

// The memory the system can give without swapping (MemAvailable of /proc/meminfo), or -1
// when it does not say.
qint64 availableMemory();

// Why a file of `size` bytes cannot be opened with `available` bytes of memory free (-1:
// unknown, not checked), for the user; empty when it can.
QString refusalToOpen(qint64 size, FileShape shape, qint64 available);

// Why a text of `positions` positions cannot be a document; empty when it can.
QString refusalOfLength(qint64 positions);

} // namespace richtext
