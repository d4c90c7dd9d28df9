#pragma once
// The file side of a plain document: reads a file's bytes as UTF-8 text for the editor, found
// in the encoding the bytes show, and writes the editor's text back in that encoding with
// the line breaks it has, so that an unedited file saves byte for byte.

#include "platform/RichTextBox.h"
#include "platform/TextCodec.h"
#include "platform/richtext/SoftBreaks.h"

#include <functional>

class QFile;
class QIODevice;

namespace richtext {

// The editor's text as it lies in memory: the bytes before its gap, and those after it.
struct SplitText {
    const char* head; // the bytes [0, gap)
    const char* tail; // the bytes [gap, size), from the first
    long gap;
    long size;
    // Calls piece(data, length) for the bytes [from, to), in one or two pieces.
    template <typename Piece> void forEach(long from, long to, Piece piece) const {
        if (from < gap && from < to) piece(head + from, qMin(to, gap) - from);
        if (to > gap) {
            const long start = qMax(from, gap);
            if (to > start) piece(tail + (start - gap), to - start);
        }
    }
};

class PlainFileCodec {
public:
    // Where the UTF-8 text of a file goes while it is read: pieces appended in order, and
    // cleared when the bytes turn out to be in another encoding and are read again.
    struct Sink {
        std::function<void(const char*, qsizetype)> append;
        std::function<void()> clear;
    };

    // Reads the whole file from its start. The format found (encoding, the most frequent
    // line break) holds afterwards, and so does whether the file is text at all.
    FileResult read(QFile& file, const Sink& sink);

    // Writes the document's UTF-8 text, without its soft breaks, in the encoding it is saved
    // in: the file's own, or UTF-8 when the user agreed to it.
    bool write(QIODevice& out, const SplitText& text, const SoftBreaks& soft);

    const textcodec::Format& format() const { return found; }
    bool mixedBreaks() const { return mixed; } // the file had breaks of more than one kind
    bool isBinary() const { return binary; }
    // The positions of the text read: a UTF-16 unit each, two for each line break.
    qint64 positions() const { return textPositions; }
    // False when the text holds characters that the file's encoding cannot.
    bool holds(const char* data, long size) const;
    void saveNextAsUtf8() { nextAsUtf8 = true; }
    void markSaved(); // the encoding written last is the file's now
    void reset();     // a new, empty document: UTF-8, LF

private:
    textcodec::Format found;
    textcodec::Encoding savedEncoding = textcodec::Encoding::Utf8;
    bool mixed = false;
    qint64 textPositions = 0;
    bool binary = false;
    bool nextAsUtf8 = false;
    QByteArray oddTail; // the odd last byte of a UTF-16 file, written back as it was
};

} // namespace richtext
