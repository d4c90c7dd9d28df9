#pragma once
// The association launch: hands a file, folder, URL or program to the desktop and returns at
// once. Everything that starts another program goes through this seam; tests install a
// RecordingLauncher (testing/RecordingLauncher.h) so nothing is really started.
//
// Two ways in: open() for what the user asks to see (a document, a folder, a link), which
// never runs anything, and launch() for what the user set up as a program (the Internet
// command texts, the application chosen in the "Open with" dialog, the sibling tools).

#include <QString>
#include <QStringList>
#include <QUrl>

namespace SystemLauncher {

class Provider {
public:
    virtual ~Provider() = default;
    // verb is "" (the target's default action) or "open"; parameters is a command-line text,
    // split like a shell would but never run through one. True when something was started.
    virtual bool launch(const QString& target, const QString& parameters, const QString& verb) = 0;
    // Hands a document, folder or URL to the desktop's handler for its type; runs nothing.
    // Only asked for what open() has not refused.
    virtual bool open(const QString& target) = 0;
};

// The provider in use; the interactive one unless a test installed another.
Provider& provider();
void setProvider(Provider* provider); // nullptr restores the interactive provider

// A program the user configured (or a URL): started with its parameters.
bool launch(const QString& target, const QString& parameters = QString(),
            const QString& verb = QString());

enum class OpenResult { Opened, Failed, RefusedProgram };
// A document, folder or URL opened by the desktop's handler for its type. A program or script
// that may be run is refused (RefusedProgram) and nothing is asked of the desktop.
OpenResult open(const QString& target);
// "File: PATH" CR LF and why a program is not run from here.
QString refusedProgramText(const QString& path);

// True for a file that opening could run: an executable file holding a program or a script
// (an ELF binary, "#!" first), and whatever the desktop runs by its type even without the
// execute bit (desktop entries, Windows programs, Java archives, AppImages).
bool isRunnable(const QString& path);

// What the interactive provider does with a target, decided without starting anything.
struct Plan {
    enum Kind { Nothing, OpenUrl, StartProgram, Refused } kind = Nothing;
    QUrl url;              // OpenUrl: a URL, or a local file or folder
    QString program;       // StartProgram: the resolved program path
    QStringList arguments; // StartProgram: the parameters, split
};
Plan plan(const QString& target, const QString& parameters);
// What open() does with a target: OpenUrl, Refused (a runnable file, also behind a file URL or
// an Internet shortcut) or Nothing (it does not exist). Never StartProgram.
Plan planOpen(const QString& target);

// True for "mailto:", "news://", "http://x", "file:///a"; false for "C:\x" and "/a/b".
bool hasUrlScheme(const QString& target);
// The URL= value of an Internet shortcut file's [InternetShortcut] section, or "" when the file
// is not one.
QString internetShortcutUrl(const QString& path);
// Quotes one argument so that a parameters text keeps it whole: blanks and double quotes
// survive QProcess::splitCommand; a plain word comes back unchanged.
QString quoteArgument(const QString& argument);

} // namespace SystemLauncher
