#pragma once
// Edit > Go to line (Ctrl+G, or a click on the status bar's line panel): asks for a line
// number and puts the caret at the start of that line of the active document.

#include <QString>

class frmMyMDI;

namespace gotoline {

// The line typed: a whole number from 1, blanks around it allowed; 0 when it is none.
int parseLine(const QString& typed);
void ask(frmMyMDI& main);

} // namespace gotoline
