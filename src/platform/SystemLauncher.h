#pragma once
// The association launch: hands a file, folder, URL or program to the desktop and returns at
// once. Everything that starts another program goes through this seam; tests install a
// RecordingLauncher (testing/RecordingLauncher.h) so nothing is really started.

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
};

// The provider in use; the interactive one unless a test installed another.
Provider& provider();
void setProvider(Provider* provider); // nullptr restores the interactive provider

bool launch(const QString& target, const QString& parameters = QString(),
            const QString& verb = QString());

// What the interactive provider does with a target, decided without starting anything.
struct Plan {
    enum Kind { Nothing, OpenUrl, StartProgram } kind = Nothing;
    QUrl url;              // OpenUrl: a URL, or a local file or folder
    QString program;       // StartProgram: the resolved program path
    QStringList arguments; // StartProgram: the parameters, split
};
Plan plan(const QString& target, const QString& parameters);

// True for "mailto:", "news://", "http://x", "file:///a"; false for "C:\x" and "/a/b".
bool hasUrlScheme(const QString& target);
// The URL= value of an Internet shortcut file's [InternetShortcut] section, or "" when the file
// is not one.
QString internetShortcutUrl(const QString& path);
// Quotes one argument so that a parameters text keeps it whole: blanks and double quotes
// survive QProcess::splitCommand; a plain word comes back unchanged.
QString quoteArgument(const QString& argument);

} // namespace SystemLauncher
