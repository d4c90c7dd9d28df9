#pragma once
// What the program was asked to open on its command line: files in order, each with an
// optional line to go to, standard input, or a new window of its own.

#include <QList>
#include <QString>
#include <QStringList>

class QCommandLineParser;

namespace commandline {

struct FileRequest {
    QString path; // absolute
    int line = 0; // 1-based; 0 = where the document opens
    bool operator==(const FileRequest& o) const { return path == o.path && line == o.line; }
};

struct Request {
    QList<FileRequest> files;
    bool readStandardInput = false; // "-" names standard input
    bool newWindow = false;         // never hand the files to a running instance
    // Arguments that name no file this program can reach: their bytes are not valid UTF-8, so
    // the text holds replacement characters. Shown to the user; nothing is opened for them.
    QStringList unrepresentable;
};

// Reads the arguments after the program name (options other than --new-window are
// QCommandLineParser's). Each argument is taken as the exact path, quotes included; only a
// quoted argument that names nothing while the name inside the quotes exists is taken as
// that name (a launcher that quoted it twice). "name:12" opens name at line 12 unless a file
// "name:12" exists. Arguments listed in `undecodable` go to Request::unrepresentable.
Request parseArguments(const QStringList& arguments, const QString& startFolder,
                       const QStringList& undecodable = {});

// The arguments of argv (after the program name) whose bytes do not survive the trip into a
// QString and back, as QCoreApplication::arguments() shows them.
QStringList undecodableArguments(int argc, const char* const* argv);

// The options shown by --help, for QCommandLineParser in main().
void describeOptions(QCommandLineParser& parser);

} // namespace commandline
