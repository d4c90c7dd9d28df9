#include "rummager/SafeWrite.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace rummager {

namespace {

bool writeAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// Copies the extended attributes that can be set here; ones this user may not set (the
// security and trusted name spaces) are left out rather than failing the save.
void copyAttributes(int from, int to) {
    const ssize_t size = flistxattr(from, nullptr, 0);
    if (size <= 0) return;
    std::vector<char> names(static_cast<size_t>(size));
    const ssize_t got = flistxattr(from, names.data(), names.size());
    if (got <= 0) return;
    std::vector<char> value;
    for (const char* name = names.data(); name < names.data() + got;
         name += std::strlen(name) + 1) {
        const ssize_t length = fgetxattr(from, name, nullptr, 0);
        if (length < 0) continue;
        value.resize(size_t(length) + 1);
        const ssize_t read = fgetxattr(from, name, value.data(), value.size());
        if (read < 0) continue;
        fsetxattr(to, name, value.data(), size_t(read), 0);
    }
}

bool rewriteInPlace(const std::string& path, std::string_view bytes, std::string* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = std::strerror(errno);
        return false;
    }
    const bool ok = ftruncate(fd, 0) == 0 && writeAll(fd, bytes) && fdatasync(fd) == 0;
    if (!ok) *error = std::strerror(errno);
    ::close(fd);
    return ok;
}

} // namespace

std::string resolvedPath(const std::string& path) {
    char buffer[PATH_MAX];
    if (realpath(path.c_str(), buffer)) return buffer;
    return path;
}

bool writeFileSafely(const std::string& path, std::string_view bytes, std::string* error) {
    const int old = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (old < 0 || fstat(old, &st) != 0) {
        *error = std::strerror(errno);
        if (old >= 0) ::close(old);
        return false;
    }
    if (st.st_nlink > 1) {
        ::close(old);
        return rewriteInPlace(path, bytes, error);
    }
    const size_t slash = path.rfind('/');
    std::string temp = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
                       ".rummager-XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        ::close(old);
        return rewriteInPlace(path, bytes, error);
    }
    bool ok = true;
    // The owner first: changing it may clear the set-id bits that the mode then puts back.
    if ((st.st_uid != geteuid() || st.st_gid != getegid()) &&
        fchown(fd, st.st_uid, st.st_gid) != 0) {
        // Another user's file that we may write but not own: keep its owner by writing in place.
        ::close(fd);
        ::unlink(temp.c_str());
        ::close(old);
        return rewriteInPlace(path, bytes, error);
    }
    ok = fchmod(fd, st.st_mode & 07777) == 0;
    if (ok) {
        copyAttributes(old, fd);
        ok = writeAll(fd, bytes) && fdatasync(fd) == 0;
    }
    if (!ok) *error = std::strerror(errno);
    ::close(old);
    if (::close(fd) != 0 && ok) {
        ok = false;
        *error = std::strerror(errno);
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        *error = std::strerror(errno);
    }
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

} // namespace rummager
