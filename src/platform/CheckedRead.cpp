#include "platform/CheckedRead.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace checkedread {

namespace {

bool fail(Failure* failure, Failure why) {
    if (failure) *failure = std::move(why);
    return false;
}

Failure systemFailure(int error) {
    Failure f;
    f.error = error;
    f.description = QString::fromLocal8Bit(std::strerror(error));
    return f;
}

Failure notRegularFailure(mode_t mode) {
    Failure f;
    f.notRegular = true;
    f.description = notRegularText(mode);
    return f;
}

constexpr qint64 Chunk = 1 << 20;

} // namespace

QString notRegularText(unsigned mode) {
    const char* what = S_ISFIFO(mode)                   ? " (a named pipe)"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? " (a device)"
                       : S_ISSOCK(mode)                 ? " (a socket)"
                                                        : "";
    return QStringLiteral("Not a regular file") + QLatin1String(what);
}

QString sizeText(qint64 bytes) {
    if (bytes < 1024) return QStringLiteral("%1 bytes").arg(bytes);
    const char* units[] = {"KB", "MB", "GB", "TB"};
    double value = double(bytes);
    int unit = -1;
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    const bool whole = value >= 10 || value == double(qint64(value));
    return QString::number(value, 'f', whole ? 0 : 1) + QLatin1Char(' ') +
           QLatin1String(units[unit]);
}

QString tooLargeText(qint64 size, qint64 maxBytes) {
    return QStringLiteral("The file is %1; at most %2 of it can be read.")
        .arg(sizeText(size), sizeText(maxBytes));
}

bool open(QFile& file, const QString& path, Failure* failure) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::stat(native.constData(), &st) != 0) return fail(failure, systemFailure(errno));
    if (S_ISDIR(st.st_mode)) return fail(failure, systemFailure(EISDIR));
    // A pipe would block the open until a writer comes; a device may never end.
    if (!S_ISREG(st.st_mode)) return fail(failure, notRegularFailure(st.st_mode));
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fail(failure, systemFailure(errno));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const Failure why =
            S_ISDIR(st.st_mode) ? systemFailure(EISDIR) : notRegularFailure(st.st_mode);
        ::close(fd);
        return fail(failure, why);
    }
    // Reads of a regular file never wait anyway; the flag goes so no reader sees EAGAIN.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    file.setFileName(path);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const Failure why = systemFailure(EIO);
        ::close(fd);
        return fail(failure, why);
    }
    return true;
}

Result readFile(const QString& path, qint64 maxBytes, TooLarge policy) {
    Result r;
    QFile file;
    if (!open(file, path, &r.failure)) return r;
    r.size = file.size();
    if (policy == TooLarge::Refuse && r.size > maxBytes) {
        r.failure.tooLarge = true;
        r.failure.description = tooLargeText(r.size, maxBytes);
        return r;
    }
    r.data.reserve(qMin(r.size, maxBytes));
    while (r.data.size() < maxBytes) {
        const QByteArray part = file.read(qMin(Chunk, maxBytes - r.data.size()));
        if (part.isEmpty()) break;
        r.data += part;
    }
    if (file.error() != QFileDevice::NoError) {
        r.failure = systemFailure(EIO);
        r.failure.description = file.errorString();
        r.data.clear();
        return r;
    }
    char more;
    r.truncated = r.data.size() >= maxBytes && file.read(&more, 1) == 1;
    if (r.truncated && policy == TooLarge::Refuse) {
        r.data.clear();
        r.failure.tooLarge = true;
        r.failure.description = tooLargeText(qMax(r.size, maxBytes + 1), maxBytes);
        return r;
    }
    r.ok = true;
    return r;
}

Result readStream(int fd, qint64 maxBytes) {
    Result r;
    r.data.reserve(qMin(maxBytes, Chunk));
    QByteArray buffer(int(qMin(maxBytes + 1, Chunk)), Qt::Uninitialized);
    qint64 wanted = maxBytes + 1; // one byte more tells a cut from an end
    while (wanted > 0) {
        const ssize_t n = ::read(fd, buffer.data(), size_t(qMin<qint64>(wanted, buffer.size())));
        if (n > 0) {
            r.data.append(buffer.constData(), n);
            wanted -= n;
            continue;
        }
        if (n == 0) break;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, -1);
            continue;
        }
        r.failure = systemFailure(errno);
        return r;
    }
    r.truncated = r.data.size() > maxBytes;
    if (r.truncated) r.data.truncate(maxBytes);
    r.size = r.data.size();
    r.ok = true;
    return r;
}

} // namespace checkedread
