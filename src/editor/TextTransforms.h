#pragma once
// Rewrites of a selected text for the Strip commands, and the lenient number reading of the
// answers typed into their prompts. Line breaks are CR LF, as the document control gives them.

#include <QChar>
#include <QString>

namespace transforms {

// Single line breaks become one space; each empty line keeps one line break.
QString joinLines(const QString& text);

// Leading spaces go, every run of spaces becomes one space, a run after a full stop two.
// Only the space character counts.
QString squeezeBlanks(const QString& text);

// Every occurrence of c removed, letter case counting.
QString stripCharacter(const QString& text, QChar c);

// The number at the start of text: optional blanks, sign, digits, "." and fraction, exponent.
// Text that does not start with a number gives 0 ("1,5" gives 1).
double leadingNumber(const QString& text);

} // namespace transforms
