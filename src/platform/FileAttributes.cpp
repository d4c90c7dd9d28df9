/*
 * Reads a file's attributes from its stat mode and its name, makes files writable for their owner,
 * and words the reason why an item is unsuitable.
 */
#include "platform/FileAttributes.h"

#include "platform/AppPaths.h"

#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>

FileAttributes FileAttributes::of(const QString& path) {
    FileAttributes a;
    struct stat st;
    const QByteArray native = QFile::encodeName(path);
    // stat follows symbolic links, so the mode describes the target, while hidden below goes by
    // the name in the path.
    if (::stat(native.constData(), &st) != 0) return a;
    a.exists = true;
    a.directory = S_ISDIR(st.st_mode);
    a.system = !S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode);
    a.readOnly = !(st.st_mode & S_IWUSR);
    a.hidden = QFileInfo(path).fileName().startsWith('.');
    return a;
}

bool FileAttributes::clearReadOnly(const QString& path, QString* error) {
    struct stat st;
    const QByteArray native = QFile::encodeName(path);
    if (::stat(native.constData(), &st) != 0 ||
        ::chmod(native.constData(), st.st_mode | S_IWUSR) != 0) {
        if (error) *error = AppPaths::systemErrorText(errno);
        return false;
    }
    return true;
}

QString FileAttributes::failureNote() const {
    // The first match wins, so a hidden directory is reported as a directory.
    if (directory) return QStringLiteral("item is a directory");
    if (system) return QStringLiteral("item is a system file or folder");
    if (hidden) return QStringLiteral("item is a hidden file or folder");
    return QString();
}
