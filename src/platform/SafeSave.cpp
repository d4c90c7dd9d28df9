#include "platform/SafeSave.h"

#include "platform/CheckedRead.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace safesave {

namespace {

QString errorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

Result failure(int error, const QString& description = QString()) {
    Result r;
    r.error = error;
    r.description = description.isEmpty() ? errorText(error) : description;
    return r;
}

// The mask new files get, read without changing it (umask() would, for every thread).
mode_t currentUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
            if (line.startsWith("Umask:")) return mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
    return 022;
}

bool writeAll(int fd, const char* data, qint64 size, qint64 offset) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(qMin<qint64>(size, 1 << 30)), off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

bool readAll(int fd, QByteArray& into, qint64 size) {
    into.resize(size);
    qint64 at = 0;
    while (at < size) {
        const ssize_t n = ::pread(fd, into.data() + at, size_t(size - at), off_t(at));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break; // shorter than it was a moment ago
        at += n;
    }
    into.truncate(at);
    return true;
}

// Content, length and sync of a file written in place.
bool rewrite(int fd, const QByteArray& bytes) {
    return writeAll(fd, bytes.constData(), bytes.size(), 0) && ::ftruncate(fd, bytes.size()) == 0 &&
           ::fsync(fd) == 0;
}

void syncFolder(const QString& folder) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A copy of the old content that outlives a crash during the write in place: beside the file
// when the folder can be written, else in the user's cache folder. "" when none could be made.
QString keepCopy(const QString& target, bool folderWritable, const QByteArray& old) {
    QString folder = QFileInfo(target).absolutePath();
    if (!folderWritable) {
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                 QStringLiteral("/scrivlet/safe-copies");
        if (!QDir().mkpath(folder)) return QString();
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QByteArray name =
        QFile::encodeName(folder + QStringLiteral("/.") + QFileInfo(target).fileName() +
                          QStringLiteral(".old-XXXXXX"));
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return QString();
    const bool ok = writeAll(fd, old.constData(), old.size(), 0) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        ::unlink(name.constData());
        return QString();
    }
    return QFile::decodeName(name);
}

QString folderNote(const QString& folder) {
    return QStringLiteral(" (neither the file nor its folder %1 can be written)").arg(folder);
}

Result writeInPlace(const QString& target, const struct stat& before, const QByteArray& bytes,
                    bool folderWritable) {
    const QString folder = QFileInfo(target).absolutePath();
    const QByteArray native = QFile::encodeName(target);
    const int fd = ::open(native.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        return failure(error, errorText(error) + (folderWritable ? QString() : folderNote(folder)));
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_ino != before.st_ino || st.st_dev != before.st_dev ||
        !S_ISREG(st.st_mode)) {
        ::close(fd);
        return failure(EAGAIN, QStringLiteral("The file changed while it was being saved."));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    QByteArray old;
    if (!readAll(fd, old, st.st_size)) {
        const int error = errno;
        ::close(fd);
        return failure(error);
    }
    // Kept until the new content is complete and synced. When no copy can be made, the copy
    // in memory still puts the old content back after a failed write.
    const QString copy = keepCopy(target, folderWritable, old);
    // Room first, so a full disk fails before the file is touched.
    if (bytes.size() > old.size()) {
        const int error = ::posix_fallocate(fd, 0, bytes.size());
        if (error == ENOSPC || error == EDQUOT || error == EFBIG) {
            ::close(fd);
            if (!copy.isEmpty()) QFile::remove(copy);
            return failure(error);
        }
    }
    if (rewrite(fd, bytes)) {
        ::close(fd);
        if (!copy.isEmpty()) QFile::remove(copy);
        Result r;
        r.ok = true;
        r.inPlace = true;
        return r;
    }
    const int error = errno;
    Result r = failure(error);
    if (rewrite(fd, old)) {
        if (!copy.isEmpty()) QFile::remove(copy);
    } else if (!copy.isEmpty()) {
        r.keptCopy = copy;
        r.description += QStringLiteral(" The file's former content is kept in %1.").arg(copy);
    }
    ::close(fd);
    return r;
}

enum class Replaced { Done, Failed, TryInPlace };

Replaced replaceFile(const QString& target, bool existed, const struct stat& before,
                     const Writer& write, Result& r) {
    const QString folder = QFileInfo(target).absolutePath();
    QByteArray temporary =
        QFile::encodeName(folder + QStringLiteral("/.") + QFileInfo(target).fileName() +
                          QStringLiteral(".new-XXXXXX"));
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (existed && (error == EACCES || error == EPERM)) return Replaced::TryInPlace;
        r = failure(error,
                    error == EACCES || error == EPERM || error == EROFS
                        ? errorText(error) +
                              QStringLiteral(" (the folder %1 cannot be written)").arg(folder)
                        : QString());
        return Replaced::Failed;
    }
    auto abandon = [&](int error, const QString& why = QString()) {
        ::close(fd);
        ::unlink(temporary.constData());
        r = failure(error, why);
        return Replaced::Failed;
    };
    // The new file takes what the old one was beyond its bytes: owner, mode, attributes.
    if (existed) {
        struct stat now {};
        if (::fstat(fd, &now) == 0 &&
            (now.st_uid != before.st_uid || now.st_gid != before.st_gid) &&
            ::fchown(fd, before.st_uid, before.st_gid) != 0)
            r.ownerLost = errorText(errno);
        ::fchmod(fd, before.st_mode & 07777);
        copyAttributes(target, fd, &r.attributesLost);
    } else {
        ::fchmod(fd, 0666 & ~currentUmask());
    }
    QFile out;
    if (!out.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) return abandon(EIO);
    errno = 0;
    const bool written = write(out) && out.flush();
    const int writeError = errno ? errno : EIO;
    const QString writeWhy = out.error() != QFileDevice::NoError ? out.errorString() : QString();
    out.close();
    if (!written) return abandon(writeError, writeWhy);
    if (::fsync(fd) != 0) return abandon(errno);
    ::close(fd);
    if (::rename(temporary.constData(), QFile::encodeName(target).constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        // A sticky folder lets us write another user's file but not replace it.
        if (existed && (error == EACCES || error == EPERM)) return Replaced::TryInPlace;
        r = failure(error);
        return Replaced::Failed;
    }
    syncFolder(folder);
    r.ok = true;
    return Replaced::Done;
}

} // namespace

bool copyAttributes(const QString& fromPath, int toFd, QString* lost) {
    const QByteArray from = QFile::encodeName(fromPath);
    ssize_t size = ::listxattr(from.constData(), nullptr, 0);
    if (size <= 0) return size == 0 || errno == ENOTSUP;
    QByteArray names(size, Qt::Uninitialized);
    size = ::listxattr(from.constData(), names.data(), size_t(names.size()));
    if (size < 0) return false;
    QStringList failed;
    for (const QByteArray& name : names.left(size).split('\0')) {
        if (name.isEmpty()) continue;
        const ssize_t length = ::getxattr(from.constData(), name.constData(), nullptr, 0);
        QByteArray value(qMax<ssize_t>(length, 0), Qt::Uninitialized);
        const bool ok =
            length >= 0 &&
            ::getxattr(from.constData(), name.constData(), value.data(), size_t(value.size())) ==
                length &&
            ::fsetxattr(toFd, name.constData(), value.constData(), size_t(value.size()), 0) == 0;
        if (!ok && !name.startsWith("security.") && !name.startsWith("trusted."))
            failed << QString::fromUtf8(name);
    }
    if (lost) *lost = failed.join(QStringLiteral(", "));
    return failed.isEmpty();
}

Result writeFile(const QString& path, const Writer& write) {
    // A symbolic link stays: the file it names is written.
    QString target = path;
    const QFileInfo info(path);
    if (info.isSymLink()) {
        target = info.canonicalFilePath();
        if (target.isEmpty()) target = info.symLinkTarget();
    }
    const QByteArray native = QFile::encodeName(target);
    struct stat before {};
    const bool existed = ::stat(native.constData(), &before) == 0;
    if (existed && S_ISDIR(before.st_mode)) return failure(EISDIR);
    // A pipe or device is never written: the write could block or go nowhere.
    if (existed && !S_ISREG(before.st_mode))
        return failure(EINVAL, checkedread::notRegularText(before.st_mode));
    const QString folder = QFileInfo(target).absolutePath();
    // The effective ids decide, as they do for the writes that follow.
    const bool folderWritable =
        ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
    Result r;
    // Another name of the file would keep the old text after a rename; a folder that cannot
    // be written holds no temporary file.
    if (!existed || (before.st_nlink <= 1 && folderWritable)) {
        if (replaceFile(target, existed, before, write, r) != Replaced::TryInPlace) return r;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    errno = 0;
    if (!write(buffer)) return failure(errno ? errno : EIO);
    return writeInPlace(target, before, buffer.data(), folderWritable);
}

Result writeFile(const QString& path, const QByteArray& bytes) {
    return writeFile(path, [&bytes](QIODevice& out) { return out.write(bytes) == bytes.size(); });
}

} // namespace safesave
