#pragma once
// The control's positions in a plain document (UTF-16 units, a line break counting two) over
// the editor's bytes: the position index, and the length, known from the open on. Both
// follow each edit: one inside a line that leaves the line breaks as they are (typing, a
// replacement of a Replace All run) moves the later checkpoints and the length, any other
// makes them be counted again where they are next needed.

#include "platform/TextCodec.h"
#include "platform/richtext/PositionIndex.h"
#include "platform/richtext/ScintillaLines.h"

class QsciScintilla;

namespace richtext {

class PlainPositions {
public:
    // `format` is the document's, read for its line breaks as they change.
    PlainPositions(QsciScintilla* editor, ScintillaLines& lines, const textcodec::Format& format)
        : editor(editor), lines(lines), format(format), index(lines) {}

    int toPosition(long byte) const;
    long toByte(int position) const;
    int length() const;

    // A document just loaded or made: nothing counted, its length in positions known.
    void reset(qint64 length);
    // Before the editor inserts `length` bytes at `pos`, or deletes [pos, pos + length).
    void beforeInsertion(long pos, long length);
    void beforeDeletion(long pos, long length);

private:
    struct Insertion {
        long pos = -1; // -1: none
        long length = 0;
        long line = 0;
        bool splitsBreak = false;
    };
    // The editor tells of an insertion before it is made, without its text: it is looked at
    // once it is in, before the positions are next used.
    void settle() const;
    bool betweenCrAndLf(long before, long after) const;

    QsciScintilla* editor;
    ScintillaLines& lines;
    const textcodec::Format& format;
    mutable PositionIndex index;
    mutable qint64 known = 0; // the length; -1: to be counted
    mutable Insertion pending;
};

} // namespace richtext
