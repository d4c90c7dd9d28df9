#pragma once
// rummager's command line: without --print or --replace it opens its window (on the folder
// given, also in the editor's form ",FOLDER"); with them it searches or replaces and exits.

#include <QString>
#include <QStringList>

class QCommandLineParser;

namespace rummager {

// True when the arguments ask for the command-line mode rather than the window (--print,
// --replace, --help, --version before any "--").
bool wantsCommandLine(int argc, char** argv);

// Runs the command-line mode: prints the matching lines, or replaces and prints the counts.
// Returns the exit status: 0 something matched, 1 nothing did, 2 an error.
int runCommandLine(int argc, char** argv);

// Puts the window's program (rummager-window, beside this one) in place of this process,
// with the same arguments; returns 2, after saying why, only when it cannot.
int startWindow(char** argv);

// The folder the window starts on from its arguments (the program name left out): "DIR" or
// ",DIR", or "" for none.
QString startFolder(const QStringList& arguments);

// The options shown by --help.
void describeOptions(QCommandLineParser& parser);

} // namespace rummager
