#pragma once
// Character and paragraph properties as control words set them, apart from any reader state.

#include "platform/rtf/RtfReaderState.h"

#include <QTextFormat>

namespace rtf::reader {

// A character property word; true when it changed the font (and so the code page of text).
// deff: the document's default font, which \plain returns to.
bool charWord(CharProps& c, int w, bool hasParam, int param, int deff);

// A paragraph property word; true when it named a side of the paragraph's border (the
// border words that follow are the paragraph's).
bool paraWord(ParaProps& p, int w, bool hasParam, int param);

class ColorTable;

// The block format of a paragraph. listLevel: its level in a list, -1 when in none; keep: it
// keeps its style number and the words kept as read (which name the file's style sheet and
// colours).
QTextBlockFormat blockFormat(const ParaProps& para, const ColorTable& colors, int listLevel,
                             qreal indentWidth, bool keep);

// What a word does beyond the depth of groups kept: 0 nothing special, 1 it only opens a
// result and is passed over, 2 it starts a destination, skipped with its group.
int overflowWord(int w, bool starred);

} // namespace rtf::reader
