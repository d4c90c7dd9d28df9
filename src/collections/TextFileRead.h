#pragma once
// Reading the side windows' files (quotes, text blocks, notes) the way the program reads its
// other list files: through the one text codec, at most a given number of bytes, so a huge or
// binary file cannot hang a window; only regular files are opened, never blocking.

#include "platform/TextCodec.h"

#include <QString>

namespace collections {

struct TextFileRead {
    bool opened = false;      // false: the file could not be opened
    bool ok = false;          // the whole read succeeded
    QString text;             // line breaks as in the file
    textcodec::Format format; // encoding and line endings, for writing back
    QString error;            // the system's description when !ok
    bool truncated = false;   // only the first maxBytes were read
};

TextFileRead readTextFile(const QString& path, qint64 maxBytes);

// "Only the first 2 MB of the file were read."
QString truncatedNote(qint64 maxBytes);

} // namespace collections
