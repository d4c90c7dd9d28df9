#pragma once
// Finds a string of bytes in a buffer of UTF-8 text at memory speed: the needle's first and
// last bytes are compared sixteen or thirty-two places at a time, and only where both fit is
// the rest compared. Either case of ASCII letters matches when case is ignored.

#include <QtGlobal>

namespace richtext {

struct ByteNeedle {
    const char* data;
    qsizetype size;
    bool matchCase; // false: ASCII letters match in either case (the needle is ASCII)
    bool wholeWord; // no letter, digit, '_' or non-ASCII byte just before or after
};

// The first match of the needle lying wholly in hay[from, to), as an offset into hay, or -1.
// The bytes around a match that the whole-word check looks at may lie anywhere in
// hay[0, size).
qsizetype findBytes(const char* hay, qsizetype size, qsizetype from, qsizetype to,
                    const ByteNeedle& needle);

} // namespace richtext
