/*
 * Reads one folder through the POSIX directory calls, settling what each entry is before deciding
 * whether the tree gets to see it.
 */
#include "disktree/FolderListing.h"

#include <QFile>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

void FolderListing::list(const QString& folder, const std::function<void()>& step) {
    clear();
    const QByteArray native = QFile::encodeName(folder);
    DIR* dir = ::opendir(native.constData());
    if (!dir) {
        error = errno;
        return;
    }
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (step) step();
        const char* name = entry->d_name;
        if (name[0] == '.') continue; // hidden, and "." and ".."
        int kind = entry->d_type;
        // The type from readdir is not enough for links, which count as what they lead to, and
        // some file systems report no type at all; both cost an extra fstatat.
        if (kind == DT_LNK || kind == DT_UNKNOWN) {
            struct stat st;
            if (::fstatat(fd, name, &st, 0) == 0)
                kind = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_CHR;
            else if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                kind = DT_REG; // dangling link
            else
                continue; // gone since the folder was read
        }
        if (kind != DT_DIR && kind != DT_REG) continue; // system entries
        const QByteArray raw(name);
        const QString decoded = QFile::decodeName(raw);
        int attributes = kind == DT_DIR ? Directory : 0;
        // A name whose bytes do not survive decoding and encoding again could not be reached
        // through its QString, so it is marked.
        if (QFile::encodeName(decoded) != raw) attributes |= Undecodable;
        names << decoded;
        this->attributes << attributes;
    }
    ::closedir(dir);
}
