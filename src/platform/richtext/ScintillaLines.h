#pragma once
// The lines and bytes of a QScintilla document, read in place, as the position index and the
// long-line rows see them.

#include "platform/richtext/PositionIndex.h"

class QsciScintilla;

namespace richtext {

class SoftBreaks;

class ScintillaLines : public LineSource {
public:
    ScintillaLines(QsciScintilla* editor, const SoftBreaks& soft) : editor(editor), soft(soft) {}
    long lineCount() const override;
    long lineStart(long line) const override;
    long lineEnd(long line) const override;
    long lineOf(long byte) const override;
    qint64 units(long from, long to) const override;
    const char* bytes(long from, long to) const override;
    long breakBytes(long first, long last) const override;
    long hardBreaks(long first, long last) const override;
    // Soft breaks in [from, to) that end a row without a break of the text before them.
    long softRowEnds(long from, long to) const;
    // Every break of the document takes this many bytes; 0 when they differ.
    void setBreakWidth(int width) { breakWidth = width; }
    int uniformBreakBytes() const { return breakWidth; }

private:
    QsciScintilla* editor;
    const SoftBreaks& soft;
    int breakWidth = 1;
};

} // namespace richtext
