#include "platform/SystemLauncher.h"

#include "platform/CheckedRead.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <iterator>

namespace SystemLauncher {

namespace {

// Without parameters an executable file is only run when it is a program: files on FAT or
// NTFS mounts carry the execute bit on every document, and a page.htm must open, not run.
bool isProgram(const QFileInfo& info) {
    if (info.suffix().isEmpty()) return true;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    for (const char* name : {"application/x-executable", "application/x-sharedlib",
                             "application/x-pie-executable", "application/vnd.appimage"})
        if (type.inherits(QLatin1String(name))) return true;
    return false;
}

// A bare name is looked up on PATH; "Notepad.exe" from a Windows habit is also tried as
// "Notepad" and "notepad".
QString findOnPath(const QString& name) {
    if (name.contains('/')) return QString();
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty() && name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) {
        const QString base = name.left(name.size() - 4);
        found = QStandardPaths::findExecutable(base);
        if (found.isEmpty()) found = QStandardPaths::findExecutable(base.toLower());
    }
    return found;
}

// Types whose handlers run the file whatever its permissions say.
const char* const RunByType[] = {"application/x-desktop",     "application/x-ms-dos-executable",
                                 "application/x-msdownload",  "application/x-msi",
                                 "application/x-ms-shortcut", "application/x-java-archive",
                                 "application/vnd.appimage",  "application/x-iso9660-appimage"};
// Types of programs and scripts, run when the file may be executed.
const char* const ProgramTypes[] = {"application/x-executable",
                                    "application/x-sharedlib",
                                    "application/x-pie-executable",
                                    "application/x-shellscript",
                                    "application/x-perl",
                                    "text/x-python",
                                    "text/x-python3",
                                    "application/x-ruby",
                                    "application/x-php",
                                    "text/x-tcl",
                                    "application/x-csh",
                                    "application/javascript"};

bool inheritsAny(const QMimeType& type, const char* const* names, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (type.inherits(QLatin1String(names[i]))) return true;
    return false;
}

// The local file a target names: a path, or a file URL.
QString localFileOf(const QString& target) {
    if (!hasUrlScheme(target)) return target;
    const QUrl url(target, QUrl::TolerantMode);
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

// A URL of a scheme such as mailto:, news: or ftp: handed to the desktop through xdg-open,
// which says when no program handles the scheme (it ends with 3, 4 when the handler fails);
// QDesktopServices reports only that xdg-open itself started. A handler slow to answer
// counts as started.
bool openOnDesktop(const QUrl& url) {
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (url.isLocalFile() || xdgOpen.isEmpty()) return QDesktopServices::openUrl(url);
    auto* process = new QProcess();
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(xdgOpen, {url.toString(QUrl::FullyEncoded)});
    if (!process->waitForStarted(2000)) {
        delete process;
        return false;
    }
    if (process->waitForFinished(1500)) {
        const bool opened =
            process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        delete process;
        return opened;
    }
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return true;
}

class InteractiveProvider : public Provider {
public:
    bool open(const QString& target) override {
        const Plan p = planOpen(target);
        return p.kind == Plan::OpenUrl && QDesktopServices::openUrl(p.url);
    }
    bool launch(const QString& target, const QString& parameters, const QString&) override {
        const Plan p = plan(target, parameters);
        switch (p.kind) {
        case Plan::OpenUrl:
            return openOnDesktop(p.url);
        case Plan::StartProgram:
            return QProcess::startDetached(p.program, p.arguments);
        case Plan::Nothing:
        case Plan::Refused:
            break;
        }
        return false;
    }
};

InteractiveProvider& interactive() {
    static InteractiveProvider instance;
    return instance;
}

Provider* current = nullptr;

} // namespace

Provider& provider() {
    return current ? *current : interactive();
}
void setProvider(Provider* p) {
    current = p;
}

bool launch(const QString& target, const QString& parameters, const QString& verb) {
    return provider().launch(target, parameters, verb);
}

OpenResult open(const QString& target) {
    if (planOpen(target).kind == Plan::Refused) return OpenResult::RefusedProgram;
    return provider().open(target) ? OpenResult::Opened : OpenResult::Failed;
}

QString refusedProgramText(const QString& path) {
    return QStringLiteral("File: ") + path + QStringLiteral("\r\n") +
           QStringLiteral("is a program or script, and programs are not run from here.  It can "
                          "be opened here as a document, to read or change its text.");
}

bool isRunnable(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) return false;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    if (inheritsAny(type, RunByType, std::size(RunByType))) return true;
    if (!info.isExecutable()) return false;
    // What the kernel itself would run, whatever the name says.
    QFile file;
    QByteArray head;
    if (checkedread::open(file, path)) head = file.read(4);
    if (head.startsWith("#!") || head.startsWith("\x7f"
                                                 "ELF"))
        return true;
    return inheritsAny(type, ProgramTypes, std::size(ProgramTypes));
}

Plan planOpen(const QString& target) {
    Plan p;
    if (target.trimmed().isEmpty()) return p;
    const QString local = localFileOf(target);
    if (!local.isEmpty()) {
        const QFileInfo info(local);
        if (!info.exists()) return p;
        if (isRunnable(local)) {
            p.kind = Plan::Refused;
            return p;
        }
        const QString link = info.isFile() ? internetShortcutUrl(local) : QString();
        if (!link.isEmpty()) {
            // The link of a shortcut is looked at as if it had been opened itself.
            if (!localFileOf(link).isEmpty() && isRunnable(localFileOf(link))) {
                p.kind = Plan::Refused;
                return p;
            }
            p.kind = Plan::OpenUrl;
            p.url = QUrl(link, QUrl::TolerantMode);
            return p;
        }
        p.kind = Plan::OpenUrl;
        p.url = QUrl::fromLocalFile(info.absoluteFilePath());
        return p;
    }
    const QUrl url(target, QUrl::TolerantMode);
    if (url.isValid()) {
        p.kind = Plan::OpenUrl;
        p.url = url;
    }
    return p;
}

bool hasUrlScheme(const QString& target) {
    // Two letters at least, so that a drive letter "C:" is no scheme.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]+:"));
    return scheme.match(target).hasMatch();
}

QString internetShortcutUrl(const QString& path) {
    const QString lower = path.toLower();
    if (!lower.endsWith(QLatin1String(".url")) && !lower.endsWith(QLatin1String(".lnk")))
        return QString();
    QFile file;
    if (!checkedread::open(file, path) || file.size() > 65536) return QString();
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    bool inSection = false;
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith('[')) {
            inSection = line.compare(QLatin1String("[InternetShortcut]"), Qt::CaseInsensitive) == 0;
        } else if (inSection && line.startsWith(QLatin1String("URL="), Qt::CaseInsensitive)) {
            return line.mid(4).trimmed();
        }
    }
    return QString();
}

QString quoteArgument(const QString& argument) {
    if (!argument.isEmpty() && !argument.contains('"') &&
        !argument.contains(QRegularExpression(QStringLiteral("\\s"))))
        return argument;
    QString quoted = argument;
    // Three quotes in a row stand for one literal quote.
    quoted.replace(QLatin1String("\""), QLatin1String("\"\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

Plan plan(const QString& target, const QString& parameters) {
    Plan p;
    if (target.trimmed().isEmpty()) return p;
    if (hasUrlScheme(target)) {
        const QUrl url(target, QUrl::TolerantMode);
        if (url.isValid()) {
            p.kind = Plan::OpenUrl;
            p.url = url;
        }
        return p;
    }
    const QFileInfo info(target);
    if (info.exists()) {
        if (info.isFile()) {
            const QString link = internetShortcutUrl(target);
            if (!link.isEmpty()) {
                p.kind = Plan::OpenUrl;
                p.url = QUrl(link, QUrl::TolerantMode);
                return p;
            }
            if (info.isExecutable() && (!parameters.trimmed().isEmpty() || isProgram(info))) {
                p.kind = Plan::StartProgram;
                p.program = info.absoluteFilePath();
                p.arguments = QProcess::splitCommand(parameters);
                return p;
            }
        }
        // A document or folder opens in its application; parameters mean nothing to it.
        p.kind = Plan::OpenUrl;
        p.url = QUrl::fromLocalFile(info.absoluteFilePath());
        return p;
    }
    const QString program = findOnPath(target);
    if (!program.isEmpty()) {
        p.kind = Plan::StartProgram;
        p.program = program;
        p.arguments = QProcess::splitCommand(parameters);
    }
    return p;
}

} // namespace SystemLauncher
