#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace commandline {

namespace {

QString absolute(const QString& path, const QString& startFolder) {
    return QFileInfo(path).isRelative() ? QDir(startFolder).absoluteFilePath(path)
                                        : QDir::cleanPath(path);
}

} // namespace

void describeOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral("Text and HTML editor"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(
        QStringLiteral("new-window"),
        QStringLiteral(
            "Start a window of its own instead of opening the files in the running one.")));
    parser.addPositionalArgument(
        QStringLiteral("files"),
        QStringLiteral("Files to open, in order; FILE:N or +N FILE opens at line N; - reads "
                       "standard input into a new document."),
        QStringLiteral("[+N] [FILE[:N]...] [-]"));
}

QStringList undecodableArguments(int argc, const char* const* argv) {
    QStringList found;
    for (int i = 1; i < argc; ++i) {
        const QByteArray raw(argv[i]);
        const QString decoded = QFile::decodeName(raw);
        if (QFile::encodeName(decoded) != raw) found << decoded;
    }
    return found;
}

Request parseArguments(const QStringList& arguments, const QString& startFolder,
                       const QStringList& undecodable) {
    Request request;
    QStringList words;
    for (const QString& a : arguments) {
        if (a == QLatin1String("--new-window")) {
            request.newWindow = true;
            continue;
        }
        if (undecodable.contains(a)) {
            request.unrepresentable << a;
            continue;
        }
        QString w = a;
        // Quotes belong to the name, unless only the name inside them exists.
        if (w.size() > 2 && w.startsWith('"') && w.endsWith('"') &&
            !QFileInfo::exists(absolute(w, startFolder)) &&
            QFileInfo::exists(absolute(w.mid(1, w.size() - 2), startFolder)))
            w = w.mid(1, w.size() - 2);
        if (!w.isEmpty()) words << w;
    }
    // A path with spaces that reached us unquoted comes as several words; the whole line
    // names the file when none of the words does.
    if (words.size() > 1) {
        const QString joined = words.join(' ');
        bool anyExists = false;
        for (const QString& w : words)
            if (QFileInfo::exists(absolute(w, startFolder))) anyExists = true;
        if (!anyExists && QFileInfo::exists(absolute(joined, startFolder))) words = {joined};
    }

    static const QRegularExpression plusLine(QStringLiteral("^\\+(\\d+)$"));
    static const QRegularExpression colonLine(QStringLiteral("^(.+):(\\d+)$"));
    int pendingLine = 0;
    for (const QString& w : words) {
        if (w == QLatin1String("-")) {
            request.readStandardInput = true;
            continue;
        }
        if (const auto m = plusLine.match(w); m.hasMatch()) {
            pendingLine = m.captured(1).toInt();
            continue;
        }
        FileRequest file{absolute(w, startFolder), pendingLine};
        pendingLine = 0;
        if (const auto m = colonLine.match(w); m.hasMatch() && !QFileInfo::exists(file.path)) {
            file.path = absolute(m.captured(1), startFolder);
            file.line = m.captured(2).toInt();
        }
        request.files << file;
    }
    return request;
}

} // namespace commandline
