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
};

// Reads the arguments after the program name (options other than --new-window are
// QCommandLineParser's). "name:12" opens name at line 12 unless a file "name:12" exists.
Request parseArguments(const QStringList& arguments, const QString& startFolder);

// The options shown by --help, for QCommandLineParser in main().
void describeOptions(QCommandLineParser& parser);

} // namespace commandline
