#include "help/HelpFiles.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cerrno>
#include <cmath>

namespace HelpFiles {

namespace {

const char ManualRoot[] = "qthelp://org.scrivlet.manual/manual/";

// The page name is relative to the manual's root and may carry a fragment, as in
// projects.html#menu.
QUrl manualPage(const QString& page) {
    return QUrl(QLatin1String(ManualRoot) + page);
}

const QHash<int, QString>& topics() {
    static const QHash<int, QString> pages{
        {1000, QStringLiteral("file.html")},
        {2000, QStringLiteral("edit.html")},
        {FindReplaceTopic, QStringLiteral("findreplace.html")},
        {2300, QStringLiteral("projects.html#menu")},
        {2600, QStringLiteral("disktree.html#menu")},
        {3000, QStringLiteral("collections.html#quotes")},
        {4000, QStringLiteral("options.html")},
        {4100, QStringLiteral("rummager.html")},
        {5000, QStringLiteral("window.html")},
        {5100, QStringLiteral("preview.html")},
        {7000, QStringLiteral("help.html")},
        {10000, QStringLiteral("external.html#open-with")},
    };
    return pages;
}

bool readable(const QString& path) {
    const QFileInfo info(path);
    // An empty file counts as missing, since it cannot be a usable help file.
    return info.isFile() && info.isReadable() && info.size() > 0;
}

} // namespace

QString helpDir(const QString& programFolder) {
    return programFolder + QStringLiteral("/help");
}

QString collectionPath(const QString& programFolder) {
    return helpDir(programFolder) + QStringLiteral("/scrivlet.qhc");
}

QString tagReferencePath(const QString& programFolder) {
    return helpDir(programFolder) + QStringLiteral("/tagref/index.html");
}

QString shippedHelpDir() {
    const QString installed = AppPaths::shippedDataDir() + QStringLiteral("/help");
    // The collection file marks a complete folder; the folder alone is not enough. Without the
    // built folder below, the installed path is returned even when nothing is there, and reinstall
    // then reports it as not found.
    if (QFileInfo::exists(installed + QStringLiteral("/scrivlet.qhc"))) return installed;
#ifdef SCRIVLET_BUILT_HELP_DIR
    // The source tree's data folder holds only what the help is generated from.
    return QStringLiteral(SCRIVLET_BUILT_HELP_DIR);
#else
    return installed;
#endif
}

// Tests the three files that the help engine works with. The tag reference's HTML pages are not
// covered, so a caller that opens them has to check for itself.
bool present(const QString& programFolder) {
    const QString dir = helpDir(programFolder);
    return readable(collectionPath(programFolder)) &&
           readable(dir + QStringLiteral("/manual.qch")) &&
           readable(dir + QStringLiteral("/tagref.qch"));
}

// Compares modification times file by file and stops at the first answer. Shipped at 12:00 and
// copied at 12:05 is current; a shipped file from 12:10 makes the copy outdated; equal times count
// as current. A missing copy is outdated too, provided the shipped file exists.
bool outdated(const QString& shippedFolder, const QString& programFolder) {
    for (const char* name : {"scrivlet.qhc", "manual.qch", "tagref.qch"}) {
        const QFileInfo shipped(shippedFolder + '/' + QLatin1String(name));
        const QFileInfo own(helpDir(programFolder) + '/' + QLatin1String(name));
        if (!shipped.isFile()) return false; // nothing to bring
        // A copy is always younger than its original, unless the program was rebuilt or
        // reinstalled since.
        if (!own.isFile() || shipped.lastModified() > own.lastModified()) return true;
    }
    return false;
}

QUrl startPage() {
    return manualPage(QStringLiteral("index.html"));
}

QString localCopyOf(const QUrl& page, const QString& helpFolder) {
    if (page.scheme() != QLatin1String("qthelp") ||
        !page.host().startsWith(QLatin1String("org.scrivlet.")))
        return QString();
    // A page's path in the collection is its path below the help folder: "/tagref/a.html".
    const QString path = QDir::cleanPath(page.path());
    if (path.contains(QLatin1String(".."))) return QString();
    return helpFolder + path;
}

QUrl tagReferenceStart() {
    return QUrl(QStringLiteral("qthelp://org.scrivlet.tagref/tagref/index.html"));
}

// 2300 leads to projects.html#menu; 0 or an unlisted number such as 1234 leads to the start page,
// so the result is a usable address for any number.
QUrl topicUrl(int context) {
    const auto it = topics().constFind(context);
    return it == topics().cend() ? startPage() : manualPage(*it);
}

bool hasTopic(int context) {
    return topics().contains(context);
}

QUrl popupUrl(int number) {
    // An empty address tells the caller that there is no such popup; ShowHelpPopup then shows
    // nothing.
    if (number != DragDropPopup) return QUrl();
    return manualPage(QStringLiteral("popups/%1.html").arg(number));
}

int menuContext(const QString& menuName) {
    static const QHash<QString, int> contexts{
        {QStringLiteral("mnuFile"), 1000},
        {QStringLiteral("mnuEdit"), 2000},
        {QStringLiteral("mnuProjList"), 2300},
        {QStringLiteral("mnuTreeView"), 2600},
        {QStringLiteral("mnuQuotes"), 3000},
        {QStringLiteral("mnuOptions"), 4000},
        {QStringLiteral("mnuRCQuotes"), 4000},
        {QStringLiteral("mnuWindow"), 5000},
        {QStringLiteral("mnuHelp"), 7000},
        // Menu items with a page of their own.
        {QStringLiteral("mnuSAR"), 4100},
        {QStringLiteral("mnuPreview"), 5100},
    };
    return contexts.value(menuName);
}

QString noticeText(const QString& programFolder, const QString& shippedFolder) {
    const QString crlf2 = QStringLiteral("\r\n\r\n");
    // The arg call belongs to the last string only. It fills both places in one pass, so a folder
    // name that itself contains %2 is left intact.
    return QStringLiteral("Warning: the help files of Veltrix Scrivlet do not appear to be in its "
                          "folder, or they cannot be read.  If you click 'Install Help Engine', "
                          "I will copy them again from the program's installed files.  If you "
                          "click 'Cancel', you will be returned to the main screen.") +
           crlf2 +
           QStringLiteral("After installing the help files, you may have to close Veltrix "
                          "Scrivlet and start it again, to keep this message from "
                          "reappearing.") +
           crlf2 +
           QStringLiteral("You can also install the help files yourself by copying the folder "
                          "'%1' into '%2' with your file manager.  If '%1' does not exist, "
                          "reinstall Veltrix Scrivlet from your system's packages.")
               .arg(QDir::toNativeSeparators(shippedFolder),
                    QDir::toNativeSeparators(programFolder));
}

QString notInstalledMessage() {
    return QStringLiteral("Error: Veltrix Scrivlet's help files were *not* installed.");
}

// Copies the shipped tree over the user's copy and returns an empty string on success, otherwise
// the path and the reason. It stops at the first failure and keeps what was copied until then;
// files that exist only in the target stay. An open help window must be closed first, as
// reinstallHelpFiles does, because it holds the collection open.
QString reinstall(const QString& shippedFolder, const QString& programFolder) {
    const QString target = helpDir(programFolder);
    if (!QFileInfo::exists(shippedFolder + QStringLiteral("/scrivlet.qhc")))
        return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(shippedFolder),
                                            AppPaths::systemErrorText(ENOENT));
    const QDir source(shippedFolder);
    QDirIterator it(shippedFolder, QDir::Files | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        // The path below the shipped folder is kept, so tagref/index.html lands in the tagref
        // folder of the target.
        const QString to = target + '/' + source.relativeFilePath(from);
        // Cleared so that a value found after mkpath fails is not left over from an earlier call.
        // If none was set, the failure is reported as EACCES.
        errno = 0;
        if (!QDir().mkpath(QFileInfo(to).absolutePath())) {
            const int error = errno ? errno : EACCES;
            return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(QFileInfo(to).path()),
                                                AppPaths::systemErrorText(error));
        }
        // QFile::copy refuses to overwrite, so the old file has to go first. If it cannot be
        // removed, the copy below fails and reports it.
        QFile::remove(to);
        QFile file(from);
        if (!file.copy(to))
            return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(to), file.errorString());
        // The installed files are read-only; the user's copy must be writable for the engine.
        QFile::setPermissions(to, QFile::permissions(to) | QFile::WriteOwner | QFile::ReadOwner);
    }
    return QString();
}

// A twip is 1/1440 inch: 720 twips at 96 dots per inch give 48 pixels. The result is rounded to
// the nearest pixel, so 100 twips (6.67) give 7 and -100 give -7.
int twipsToPixels(int twips, double dotsPerInch) {
    return int(std::lround(twips * dotsPerInch / 1440.0));
}

} // namespace HelpFiles
