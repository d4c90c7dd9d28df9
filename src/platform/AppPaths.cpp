/*
 * Finds the shipped files and the user's own folder, and fills the one from the other. The path
 * functions only work out names, while copyShippedFiles writes to disk and takes both folders as
 * arguments, so it does not depend on the lookups.
 */
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstring>

namespace AppPaths {

QString shippedDataDir() {
    const QString appDir = QCoreApplication::applicationDirPath();
    const QStringList candidates{
        appDir + QStringLiteral("/data"),
        QDir::cleanPath(appDir + QStringLiteral("/../share/scrivlet")),
        QStringLiteral(SCRIVLET_SOURCE_DATA_DIR),
    };
    // A folder counts only if it holds Welcome.rtf, so an unrelated data folder is passed over.
    // With no match, the last candidate is returned unchecked.
    for (const QString& c : candidates)
        if (QFileInfo(c + QStringLiteral("/Welcome.rtf")).exists()) return c;
    return candidates.last();
}

QString userDataDir() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/scrivlet");
}

QString firstRunRecord() {
    return userDataDir() + QStringLiteral("/.first-run-done");
}

bool copyShippedFiles(const QString& from, const QString& to) {
    if (!QDir().mkpath(to)) return false;
    const QDir source(from);
    // Without the Hidden flag, names that begin with a dot would be left out.
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString target = to + '/' + source.relativeFilePath(path);
        if (info.isDir()) {
            QDir().mkpath(target);
        } else if (!QFileInfo::exists(target)) {
            // The iterator promises no order, so a file may come before its folder; mkpath also
            // succeeds when the folder already exists.
            QDir().mkpath(QFileInfo(target).absolutePath());
            if (QFile::copy(path, target))
                // The shipped files are read-only; the user's copy is theirs to edit.
                QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner |
                                                  QFile::ReadOwner);
        }
    }
    return true;
}

QString systemErrorText(int errorNumber) {
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

} // namespace AppPaths
