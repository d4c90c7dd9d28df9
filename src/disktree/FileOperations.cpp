/*
 * Deletes, renames, copies and moves files and folders, asking and reporting through message
 * boxes. transfer weighs the bytes to be copied and lets a Transferrer work through the sources,
 * either directly or, from progressThreshold up, inside a TransferDialog. A move tries a rename
 * first and falls back to copying, flushing and deleting when the target is on another file
 * system. Dialog and run call each other: the dialog starts the run, and the run reports through
 * advance, whose answer tells it whether Cancel was pressed.
 */
#include "disktree/FileOperations.h"

#include "platform/AppPaths.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace FileOperations {

// 64 shifted left by 20 is 67,108,864 bytes, or 64 MiB. Smaller transfers run without a progress
// dialog.
qint64 progressThreshold = qint64(64) << 20;

bool systemIdentity(const QByteArray& path, bool followLinks, Identity& out) {
    struct stat st;
    if ((followLinks ? ::stat(path.constData(), &st) : ::lstat(path.constData(), &st)) != 0)
        return false;
    out.device = quint64(st.st_dev);
    out.inode = quint64(st.st_ino);
    return true;
}

// sameEntry and folderWithin both read identities through this variable, so assigning another
// function changes both checks.
std::function<bool(const QByteArray&, bool, Identity&)> readIdentity = systemIdentity;

namespace {

// Compares device and inode, not path text, so two spellings of one entry match. An entry that
// cannot be read counts as different.
bool sameEntry(const QByteArray& a, const QByteArray& b, bool followLinks) {
    Identity first, second;
    return readIdentity(a, followLinks, first) && readIdentity(b, followLinks, second) &&
           first == second;
}

// True when `folder` is `path` or lies inside it, reached through whatever mount.
bool folderWithin(const QByteArray& folder, const QByteArray& path) {
    Identity target;
    if (!readIdentity(path, true, target)) return false;
    // The canonical path has its links resolved, so cutting off the last part really leads to the
    // parent. For a folder that does not exist it is empty, and the answer is false.
    QByteArray at = QFile::encodeName(QFileInfo(QFile::decodeName(folder)).canonicalFilePath());
    while (!at.isEmpty()) {
        Identity here;
        if (readIdentity(at, true, here) && here == target) return true;
        if (at == "/") break;
        const int slash = at.lastIndexOf('/');
        // Climbs one level per round: /a/b becomes /a, then the slash at position 0 gives the
        // root, where the loop ends.
        at = slash <= 0 ? QByteArray("/") : at.left(slash);
    }
    return false;
}

// Makes a folder's new entries durable; 0 or the errno.
int syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    // Some file systems cannot sync a folder; their entries are as safe as they get.
    return error == EINVAL || error == EROFS ? 0 : error;
}

const QString CrLf = QStringLiteral("\r\n");

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}
QString decoded(const QByteArray& path) {
    return QFile::decodeName(path);
}

// The root already ends in a slash, so "/" and "x" give "/x" and not "//x".
QByteArray joinNative(const QByteArray& folder, const QByteArray& name) {
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// A path with a trailing slash would give an empty name, which is why run() strips those slashes
// first.
QByteArray baseName(const QByteArray& path) {
    const int slash = path.lastIndexOf('/');
    return slash < 0 ? path : path.mid(slash + 1);
}

// "/a/b" gives "/a", "/a" gives "/", and a bare name gives ".", so the result can always be opened
// as a path.
QByteArray folderOf(const QByteArray& path) {
    const int slash = path.lastIndexOf('/');
    if (slash < 0) return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

// The names in a folder, "." and ".." left out; false with errno set when it cannot be read.
bool namesIn(const QByteArray& folder, std::vector<QByteArray>& names) {
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return false;
    // readdir returns null both at the end and on an error; errno tells them apart if it is
    // cleared beforehand. It is saved before closedir, which may change it.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (!std::strcmp(entry->d_name, ".") || !std::strcmp(entry->d_name, "..")) continue;
        names.emplace_back(entry->d_name);
    }
    const int failure = errno;
    ::closedir(dir);
    errno = failure;
    return failure == 0;
}

// Removes a file, link or whole folder; false with errno set on the first failure.
bool removeTree(const QByteArray& path) {
    struct stat st;
    // lstat does not follow links, so a link to a folder is unlinked itself and the folder behind
    // it keeps its contents.
    if (::lstat(path.constData(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) return ::unlink(path.constData()) == 0;
    // The names are collected and the folder closed before anything is removed, so no listing is
    // open while its entries vanish or while the recursion goes deeper. What was removed before a
    // failure stays removed.
    std::vector<QByteArray> names;
    if (!namesIn(path, names)) return false;
    for (const QByteArray& name : names)
        if (!removeTree(joinNative(path, name))) return false;
    return ::rmdir(path.constData()) == 0;
}

// Returns 0 or the errno; an occupied target gives EEXIST.
int renameNoReplace(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // These two mean that the file system or the kernel does not know the flag. Any other error is
    // a real answer and goes back to the caller.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // File systems without the no-replace flag: link and unlink refuse to replace as well,
    // and for folders a check comes close enough.
    struct stat st;
    if (::lstat(to.constData(), &st) == 0) return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

// Counts regular files only: links and special files add 0, and so does anything that cannot be
// examined. The sum steers the progress display, so errors are left for the transfer itself to
// report.
qint64 bytesIn(const QByteArray& path) {
    struct stat st;
    if (::lstat(path.constData(), &st) != 0) return 0;
    if (S_ISREG(st.st_mode)) return st.st_size;
    if (!S_ISDIR(st.st_mode)) return 0;
    std::vector<QByteArray> names;
    namesIn(path, names);
    qint64 total = 0;
    for (const QByteArray& name : names)
        total += bytesIn(joinNative(path, name));
    return total;
}

// One copy or move run: the questions asked on the way, the progress, the first failure.
class Transferrer {
public:
    Transferrer(QWidget* owner, Transfer kind) : owner(owner), kind(kind) {}

    Result run(const QStringList& sources, const QString& folder);

    TransferDialog* dialog = nullptr;

private:
    // Ok goes on, Skipped means the user kept the existing entry, and Stop ends the whole run.
    // Whoever returns Stop first has set result, through refuse or cancelled.
    enum Step { Ok, Skipped, Stop };

    Step entry(const QByteArray& source, const QByteArray& target);
    Step copyFile(const QByteArray& source, const struct stat& st, const QByteArray& target,
                  bool replace);
    Step fail(const QByteArray& path, int error) {
        return refuse(QStringLiteral("Error: ") + decoded(path) + CrLf +
                      AppPaths::systemErrorText(error));
    }
    Step refuse(const QString& text) {
        // A move keeps the reason for its one closing message, which says what was moved.
        if (kind == Transfer::Copy)
            Dialogs::message(owner, text, Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
        stopReason = text;
        result = Result::Failed;
        return Stop;
    }
    void reportStoppedMove(const QStringList& moved, const QString& partly,
                           const QStringList& notMoved, const QString& folder);
    Step flushed(const QByteArray& file, int fd, const QByteArray& target);
    Step cancelled() {
        result = Result::Cancelled;
        return Stop;
    }
    // Without a dialog there is nothing to cancel, so small transfers always go on.
    bool advance(qint64 bytes, const QByteArray& path) {
        return !dialog || dialog->advance(bytes, decoded(path));
    }
    // Yes replaces (or merges two folders), No skips the entry, Cancel stops the run.
    Step askReplace(const QByteArray& target, bool folders);

    QWidget* owner;
    Transfer kind;
    Result result = Result::Done;
    QString stopReason;
    bool movedSome = false; // something of the current source has reached the target
};

// A move that stops after part of it arrived says in one message where everything is.
void Transferrer::reportStoppedMove(const QStringList& moved, const QString& partly,
                                    const QStringList& notMoved, const QString& folder) {
    QString text = result == Result::Cancelled
                       ? QStringLiteral("The move was cancelled part way.")
                       : QStringLiteral("The move stopped part way.") + CrLf + stopReason;
    if (!moved.isEmpty())
        text += CrLf + QStringLiteral("Moved to \"%1\": %2").arg(folder, moved.join(", "));
    if (!partly.isEmpty())
        text += CrLf +
                QStringLiteral("Partly moved (what was not moved is still there): %1").arg(partly);
    if (!notMoved.isEmpty())
        text += CrLf + QStringLiteral("Not moved: %1").arg(notMoved.join(", "));
    Dialogs::message(owner, text, Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
}

// Before a move removes its source, the copy and its name in the folder must be on disk.
Transferrer::Step Transferrer::flushed(const QByteArray& file, int fd, const QByteArray& target) {
    // Copies skip this because their source remains. A negative fd means there is no open file
    // left to sync and leaves just the folder entry; the calls in this class pass -1, as copyFile
    // syncs the data before closing.
    if (kind != Transfer::Move) return Ok;
    if (fd >= 0 && ::fsync(fd) != 0) return fail(file, errno);
    if (const int error = syncFolder(folderOf(target))) return fail(target, error);
    return Ok;
}

Transferrer::Step Transferrer::askReplace(const QByteArray& target, bool folders) {
    const QString where = decoded(folderOf(target));
    const QString name = decoded(baseName(target));
    const QString text =
        folders ? QStringLiteral("The folder \"%1\" already holds a folder named \"%2\".%3"
                                 "Do you want to merge them? Each file of the same name will "
                                 "be asked about.")
                      .arg(where, name, CrLf)
                : QStringLiteral("The folder \"%1\" already holds a file named \"%2\".%3"
                                 "Do you want to replace it?")
                      .arg(where, name, CrLf);
    switch (Dialogs::message(owner, text, Dialogs::Buttons::YesNoCancel, Dialogs::Icon::Question)) {
    case Dialogs::Yes:
        return Ok;
    case Dialogs::No:
        return Skipped;
    // Any answer other than Yes or No, not just the Cancel button, stops the run.
    default:
        return cancelled();
    }
}

Transferrer::Step Transferrer::copyFile(const QByteArray& source, const struct stat& st,
                                        const QByteArray& target, bool replace) {
    // A link is copied as a link, with its text unchanged, so a relative link may point elsewhere
    // from its new place.
    if (S_ISLNK(st.st_mode)) {
        QByteArray link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(source.constData(), link.data(), link.size());
        if (n < 0) return fail(source, errno);
        // readlink adds no terminating zero and returns the length, so the buffer is cut to that
        // length.
        link.truncate(int(n));
        QByteArray temp = joinNative(folderOf(target), ".scrivlet-part-link");
        ::unlink(temp.constData());
        if (::symlink(link.constData(), temp.constData()) != 0) return fail(target, errno);
        const int error = replace ? (::rename(temp.constData(), target.constData()) ? errno : 0)
                                  : renameNoReplace(temp, target);
        if (error) {
            ::unlink(temp.constData());
            return fail(target, error);
        }
        return flushed(target, -1, target);
    }
    // Pipes, sockets and devices are refused here, before an open that could block on a pipe.
    if (!S_ISREG(st.st_mode)) return fail(source, ENOTSUP);

    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return fail(source, errno);
    // The partial copy lies in the target's own folder, so the final rename stays within one file
    // system. mkstemp writes the chosen name back into temp, which the cleanup and the rename
    // below rely on.
    QByteArray temp = joinNative(folderOf(target), ".scrivlet-part-XXXXXX");
    const int out = ::mkstemp(temp.data());
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return fail(target, error);
    }
    // Whatever goes wrong from here, the partial copy goes and the target stays as it was.
    auto abandon = [&](int error) {
        ::close(in);
        ::close(out);
        ::unlink(temp.constData());
        // Error 0 stands for Cancel, which needs no error text. Failures passed in here are blamed
        // on the target; a failed read is handled apart, because it has to name the source.
        return error ? fail(target, error) : cancelled();
    };
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            // errno is kept first, since the close and unlink calls that follow may overwrite it.
            const int error = errno;
            ::close(in);
            ::close(out);
            ::unlink(temp.constData());
            return fail(source, error);
        }
        if (n == 0) break;
        // write may take less than it was given: of 1000 bytes it may accept 600, and the next
        // round writes the other 400 from offset 600.
        for (ssize_t written = 0; written < n;) {
            const ssize_t w = ::write(out, buffer.data() + written, size_t(n - written));
            if (w < 0) {
                if (errno == EINTR) continue;
                return abandon(errno);
            }
            written += w;
        }
        // Asked after each block of at most 1 MiB, so Cancel also works in the middle of a large
        // file.
        if (!advance(n, source)) return abandon(0);
    }
    ::fchmod(out, st.st_mode & 07777);
    // The times are set after the last write, because writing would set the modification time to
    // now again.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out, times);
    ::close(in);
    // The data has to reach the disk before the rename gives it its final name and the source is
    // removed.
    if (kind == Transfer::Move && ::fsync(out) != 0) {
        const int error = errno;
        ::close(out);
        ::unlink(temp.constData());
        return fail(target, error);
    }
    // Some file systems report a failed write only on close, so the result is checked while the
    // target is still untouched.
    if (::close(out) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        return fail(target, error);
    }
    // Without permission to replace, a target that has appeared since entry() looked is reported
    // as EEXIST.
    const int error = replace ? (::rename(temp.constData(), target.constData()) ? errno : 0)
                              : renameNoReplace(temp, target);
    if (error) {
        ::unlink(temp.constData());
        return fail(target, error);
    }
    return flushed(target, -1, target);
}

// Handles one file, link or folder and calls itself for a folder's contents. lstat is used on both
// sides, so a link to a folder is treated like a file and never entered.
Transferrer::Step Transferrer::entry(const QByteArray& source, const QByteArray& target) {
    struct stat st;
    if (::lstat(source.constData(), &st) != 0) return fail(source, errno);
    // Zero bytes change no total, but the call shows the current path and notices Cancel between
    // entries, also when they are empty or merely renamed.
    if (!advance(0, source)) return cancelled();
    const bool folder = S_ISDIR(st.st_mode);
    struct stat existing;
    const bool occupied = ::lstat(target.constData(), &existing) == 0;
    bool replace = false;
    if (occupied) {
        // The same entry reached through a second mount: replacing it would remove the source.
        if (sameEntry(source, target, false))
            return refuse(QStringLiteral("\"%1\" and \"%2\" are the same %3.")
                              .arg(decoded(source), decoded(target),
                                   folder ? QStringLiteral("folder") : QStringLiteral("file")));
        const bool existingFolder = S_ISDIR(existing.st_mode);
        // A folder and a file cannot replace each other, so this fails without a question.
        if (folder != existingFolder) return fail(target, folder ? ENOTDIR : EISDIR);
        const Step answer = askReplace(target, folder);
        if (answer != Ok) return answer;
        replace = true;
    }

    // A free target takes the source, even a whole folder, in one rename. An occupied file is
    // replaced by rename. Two folders of the same name cannot be renamed together and go on to the
    // merge below. EXDEV means another file system, so the entry has to be copied.
    if (kind == Transfer::Move) {
        if (!occupied) {
            const int error = renameNoReplace(source, target);
            if (error == 0) return movedSome = true, Ok;
            if (error != EXDEV) return fail(source, error);
        } else if (!folder) {
            if (::rename(source.constData(), target.constData()) == 0) return movedSome = true, Ok;
            if (errno != EXDEV) return fail(source, errno);
        }
    }

    if (folder) {
        // The new folder starts with full access for its owner, so that a source folder without
        // write permission can still be filled. Its real permissions follow after the contents; a
        // folder that was merged into keeps its own.
        if (!occupied && ::mkdir(target.constData(), 0700) != 0) return fail(target, errno);
        std::vector<QByteArray> names;
        if (!namesIn(source, names)) return fail(source, errno);
        std::sort(names.begin(), names.end()); // in the order the user sees them
        bool complete = true;
        Step step = Ok;
        for (const QByteArray& name : names) {
            step = entry(joinNative(source, name), joinNative(target, name));
            if (step == Stop) break;
            if (step == Skipped) complete = false;
        }
        // The new folder takes the source's permissions, also when the run stopped inside it.
        if (!occupied) ::chmod(target.constData(), st.st_mode & 07777);
        if (step == Stop) return Stop;
        // A moved folder goes once all of it has arrived; skipped entries keep it.
        if (kind == Transfer::Move && complete) {
            if (flushed(target, -1, target) != Ok) return Stop;
            if (::rmdir(source.constData()) != 0) return fail(source, errno);
        }
        return Ok;
    }

    const Step step = copyFile(source, st, target, replace);
    if (step != Ok) return step;
    // copyFile returns Ok for a move only after the data and the folder entry were flushed, so the
    // source is unlinked last.
    if (kind == Transfer::Move) {
        if (::unlink(source.constData()) != 0) return fail(source, errno);
        movedSome = true;
    }
    return Ok;
}

Result Transferrer::run(const QStringList& sources, const QString& folder) {
    const QByteArray destination = native(folder);
    QStringList moved;
    for (int i = 0; i < sources.size(); ++i) {
        QString source = sources[i];
        // "/a/b//" becomes "/a/b", since baseName would otherwise be empty. The size test keeps
        // "/" from becoming an empty path.
        while (source.size() > 1 && source.endsWith(QLatin1Char('/')))
            source.chop(1);
        const QByteArray nativeSource = native(source);
        movedSome = false;
        Step step = Ok;
        // A folder inside itself would be copied without end, so that is checked before anything
        // is created. Links are exempt because they are not entered. exists() does not follow
        // links either, so a broken link can still be transferred.
        if (!exists(source)) {
            step = fail(nativeSource, ENOENT);
        } else if (isFolder(source) && !QFileInfo(source).isSymLink() &&
                   folderWithin(destination, nativeSource)) {
            step = refuse((kind == Transfer::Move
                               ? QStringLiteral("Cannot move the folder \"%1\" into itself or "
                                                "into one of its own folders.")
                               : QStringLiteral("Cannot copy the folder \"%1\" into itself or "
                                                "into one of its own folders."))
                              .arg(source));
        } else if (sameEntry(folderOf(nativeSource), destination, true)) {
            // Moving into the folder it is in changes nothing; a copy would copy it onto itself.
            if (kind == Transfer::Move) continue;
            step = refuse(QStringLiteral("\"%1\" is already in this folder.").arg(source));
        } else {
            step = entry(nativeSource, joinNative(destination, baseName(nativeSource)));
        }
        if (step != Stop) {
            if (kind == Transfer::Move) moved << source;
            continue;
        }
        // A copy has shown its message already. A move has kept quiet so far and speaks below,
        // except when it was cancelled before anything moved: then stopReason is empty.
        if (kind == Transfer::Copy) return result;
        // The source that stopped is listed once. With three sources and a stop at the second (i =
        // 1), a partial move lists the third as not moved; otherwise the second and third are
        // listed.
        if (!moved.isEmpty() || movedSome)
            reportStoppedMove(moved, movedSome ? source : QString(),
                              sources.mid(movedSome ? i + 1 : i), folder);
        else if (!stopReason.isEmpty())
            Dialogs::message(owner, stopReason, Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
        return result;
    }
    return Result::Done;
}

} // namespace

// Uses lstat, so a link counts as existing even when its target is gone.
bool exists(const QString& path) {
    struct stat st;
    return ::lstat(native(path).constData(), &st) == 0;
}

// Uses stat, so a link to a folder counts as a folder; run() tests for links separately.
bool isFolder(const QString& path) {
    struct stat st;
    return ::stat(native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkpath also succeeds when the folder is already there. The user's trash normally lies below this
// folder, so deletePaths calls this before trashing.
bool ensureDataHome() {
    return QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

// One question covers the whole list. The first failure ends the loop, and entries deleted before
// it stay deleted.
Result deletePaths(QWidget* owner, const QStringList& paths, bool toTrash) {
    if (paths.isEmpty()) return Result::Done;
    QString text;
    if (paths.size() == 1)
        text = (toTrash ? QStringLiteral("Are you sure you want to move \"%1\" to the trash?")
                        : QStringLiteral("Are you sure you want to permanently delete \"%1\"?"))
                   .arg(paths.first());
    else
        text = (toTrash ? QStringLiteral("Are you sure you want to move these %1 items to the "
                                         "trash?")
                        : QStringLiteral("Are you sure you want to permanently delete these %1 "
                                         "items?"))
                   .arg(paths.size());
    if (Dialogs::message(owner, text, Dialogs::Buttons::YesNo, Dialogs::Icon::Question) !=
        Dialogs::Yes)
        return Result::Declined;
    if (toTrash) ensureDataHome();
    for (const QString& path : paths) {
        if (!exists(path)) continue; // already gone: nothing to lose
        if (toTrash) {
            QFile file(path);
            if (!file.moveToTrash()) {
                Dialogs::fileError(owner, QStringLiteral("Error: "), path, file.errorString());
                return Result::Failed;
            }
        } else if (!removeTree(native(path))) {
            Dialogs::fileError(owner, QStringLiteral("Error: "), path,
                               AppPaths::systemErrorText(errno));
            return Result::Failed;
        }
    }
    return Result::Done;
}

// Returns 0 or the errno, and gives EEXIST for a name already in use.
int renameEntry(const QString& from, const QString& to) {
    return renameNoReplace(native(from), native(to));
}

int createFolder(const QString& path) {
    // The process umask narrows 0777, as usual for new folders.
    return ::mkdir(native(path).constData(), 0777) == 0 ? 0 : errno;
}

Result transfer(QWidget* owner, Transfer kind, const QStringList& sources, const QString& folder) {
    if (sources.isEmpty()) return Result::Done;
    if (!isFolder(folder)) {
        Dialogs::fileError(owner, QStringLiteral("Error: "), folder,
                           AppPaths::systemErrorText(exists(folder) ? ENOTDIR : ENOENT));
        return Result::Failed;
    }
    // Only bytes that have to be copied count: a move within one file system is a rename.
    struct stat destination;
    ::stat(native(folder).constData(), &destination);
    qint64 bytes = 0;
    for (const QString& source : sources) {
        struct stat st;
        if (::lstat(native(source).constData(), &st) != 0) continue;
        if (kind == Transfer::Move && st.st_dev == destination.st_dev) continue;
        bytes += bytesIn(native(source));
        // Reaching the threshold settles the choice: after sources of 40 and 30 MiB the sum is 70
        // MiB, and further ones need no counting.
        if (bytes >= progressThreshold) break;
    }
    Transferrer transferrer(owner, kind);
    if (bytes < progressThreshold) return transferrer.run(sources, folder);

    // The count above may have stopped early, so the total for the bar is summed anew.
    qint64 total = 0;
    for (const QString& source : sources)
        total += bytesIn(native(source));
    // The lambda holds a reference to transferrer, and transferrer gets a pointer to the dialog.
    // Both are locals that live until exec returns, and the pointer must be set before then,
    // because the work runs inside exec.
    TransferDialog dialog(
        owner, kind == Transfer::Move ? QStringLiteral("Moving") : QStringLiteral("Copying"), total,
        [&] { return transferrer.run(sources, folder); });
    transferrer.dialog = &dialog;
    Dialogs::exec(&dialog);
    // A dialog closed before it ran did nothing.
    return dialog.result();
}

TransferDialog::TransferDialog(QWidget* owner, const QString& caption, qint64 totalBytes,
                               std::function<Result()> work)
    : QDialog(owner), work(std::move(work)), total(totalBytes) {
    setWindowTitle(caption);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    label = new QLabel(this);
    label->setMinimumWidth(360);
    // Plain text keeps a path that contains markup characters from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    bar = new QProgressBar(this);
    // The bar counts thousandths, because byte totals can exceed the int range it accepts.
    bar->setRange(0, 1000);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    layout->addWidget(label);
    layout->addWidget(bar);
    layout->addWidget(cancelButton, 0, Qt::AlignRight);
    connect(cancelButton, &QPushButton::clicked, this, &TransferDialog::cancel);
}

void TransferDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The timer lets the show event finish first; the work then starts from the dialog's event
    // loop. A second show may queue another call, which run() turns away through started.
    if (!started) QTimer::singleShot(0, this, &TransferDialog::run);
}

void TransferDialog::reject() {
    // Escape and the close box cancel; the work closes the dialog when it has stopped.
    if (running) {
        cancel();
        return;
    }
    QDialog::reject();
}

// Only raises a flag. The work sees it when advance next returns false, and cleans up its partial
// copy before the dialog closes.
void TransferDialog::cancel() {
    cancelled = true;
}

void TransferDialog::run() {
    if (started) return;
    started = true;
    // While this is set, reject() cancels instead of closing, so the dialog stays open as long as
    // the work is on the stack.
    running = true;
    outcome = work();
    running = false;
    work = nullptr;
    if (outcome == Result::Done)
        accept();
    else
        QDialog::reject();
}

bool TransferDialog::advance(qint64 bytes, const QString& currentPath) {
    done += bytes;
    emit progressed(done, total);
    // Repaint and take the Cancel click a few times a second, not for every block.
    if (!sinceShown.isValid() || sinceShown.elapsed() > 40 || done == total) {
        sinceShown.start();
        label->setText(currentPath);
        // With 32 of 128 MiB done this gives 250. The cap covers files that grew after they were
        // counted, and the test for 0 avoids a division by zero.
        bar->setValue(total > 0 ? int(qMin<qint64>(1000, done * 1000 / total)) : 0);
        // The work blocks the event loop, so this call is what lets the label repaint and a click
        // reach cancel().
        QCoreApplication::processEvents();
    }
    return !cancelled;
}

} // namespace FileOperations
