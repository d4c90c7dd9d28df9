#include "rummager/SafeWrite.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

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
// security and trusted name spaces) are left out rather than failing the write.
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

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

} // namespace

std::string resolvedPath(const std::string& path) {
    char buffer[PATH_MAX];
    if (realpath(path.c_str(), buffer)) return buffer;
    return path;
}

SafeWriter::~SafeWriter() {
    for (const Staged& s : staged)
        if (!s.temp.empty()) ::unlink(s.temp.c_str());
}

bool SafeWriter::stage(const std::string& path, std::string_view bytes, std::string* error) {
    const int old = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (old < 0 || fstat(old, &st) != 0) {
        *error = std::strerror(errno);
        if (old >= 0) ::close(old);
        return false;
    }
    Staged s;
    s.path = path;
    std::string temp = folderOf(path) + ".rummager-XXXXXX";
    const int fd = st.st_nlink > 1 ? -1 : mkstemp(temp.data());
    bool ok = fd >= 0;
    // The owner first: changing it may clear the set-id bits that the mode then puts back.
    // Another user's file that we may write but not own keeps its owner by an in-place write.
    if (ok && (st.st_uid != geteuid() || st.st_gid != getegid()) &&
        fchown(fd, st.st_uid, st.st_gid) != 0)
        ok = false;
    if (!ok) {
        if (fd >= 0) {
            ::close(fd);
            ::unlink(temp.c_str());
        }
        ::close(old);
        s.bytes.assign(bytes);
    } else {
        bool written = fchmod(fd, st.st_mode & 07777) == 0;
        if (written) {
            copyAttributes(old, fd);
            written = writeAll(fd, bytes) && fdatasync(fd) == 0;
        }
        if (!written) *error = std::strerror(errno);
        ::close(old);
        if (::close(fd) != 0 && written) {
            written = false;
            *error = std::strerror(errno);
        }
        if (!written) {
            ::unlink(temp.c_str());
            return false;
        }
        s.temp = temp;
    }
    std::lock_guard<std::mutex> guard(lock);
    staged.push_back(std::move(s));
    return true;
}

std::vector<std::pair<std::string, std::string>> SafeWriter::commit() {
    std::lock_guard<std::mutex> guard(lock);
    std::vector<std::pair<std::string, std::string>> failed;
    std::string error;
    for (Staged& s : staged) {
        if (!s.temp.empty()) {
            if (::rename(s.temp.c_str(), s.path.c_str()) != 0) {
                failed.emplace_back(s.path, std::strerror(errno));
                continue;
            }
            s.temp.clear();
        } else if (!rewriteInPlace(s.path, s.bytes, &error)) {
            failed.emplace_back(s.path, error);
        }
    }
    for (const Staged& s : staged)
        if (!s.temp.empty()) ::unlink(s.temp.c_str());
    staged.clear();
    return failed;
}

bool writeFileSafely(const std::string& path, std::string_view bytes, std::string* error) {
    SafeWriter writer;
    if (!writer.stage(path, bytes, error)) return false;
    const auto failed = writer.commit();
    if (failed.empty()) return true;
    *error = failed.front().second;
    return false;
}

} // namespace rummager
