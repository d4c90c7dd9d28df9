#pragma once
// The notes file, read whole and written whole without widgets: written back in the
// encoding and line endings it was read in, through a save file so a failed save keeps the
// former notes.

#include "platform/TextCodec.h"

#include <QString>

namespace notes {

// Larger files are read only this far, and then not written back (it would lose the rest).
constexpr qint64 MaxFileBytes = 2 * 1024 * 1024;
// A pad with a longer line does not wrap its lines: wrapping one costs seconds.
constexpr int MaxWrappedLine = 10000;

struct Loaded {
    bool ok = false;
    QString text; // line breaks as "\n"
    textcodec::Format format;
    QString error;
    bool truncated = false;
    bool longLine = false; // a line longer than MaxWrappedLine
};

Loaded load(const QString& path);

// The bytes of text ("\n" breaks) in format; Windows-1252 that cannot hold the text becomes
// UTF-8 (format follows).
QByteArray encode(const QString& text, textcodec::Format& format);
// False with the system's description when the file cannot be written; the old file stays.
bool save(const QString& path, const QString& text, textcodec::Format& format, QString* error);

} // namespace notes
