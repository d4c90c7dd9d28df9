#pragma once
// Writing a whole file so that a failure never loses the old content and a success keeps what
// the old file was beyond its bytes.
//
// Usually the new content goes into a temporary file beside the old one, which takes the old
// file's mode, owner and group and extended attributes (POSIX ACLs among them) and is synced
// before it replaces the old file by rename. Two cases are written into the old file itself
// instead: a file with more than one name (hard links), which a rename would split, and a
// writable file in a folder the user cannot write, where no temporary file can be made. Those
// first copy the old content aside (beside the file, or into the user's cache folder), write,
// sync, and only then drop the copy; a write that fails puts the old content back.

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

namespace safesave {

struct Result {
    bool ok = false;
    int error = 0;        // the C library's error number of a failure
    QString description;  // the system's description; names the folder when it was the trouble
    bool inPlace = false; // written into the existing file
    // Saved, but the new file could not take the old one's owner and group: why (else "").
    QString ownerLost;
    // Saved, but these extended attributes could not be carried over (else empty).
    QString attributesLost;
    // A failed in-place write whose old content could not be put back: it is kept here.
    QString keptCopy;
};

// Writes into the device; false when something went wrong (errno, or the device's error).
using Writer = std::function<bool(QIODevice& out)>;

Result writeFile(const QString& path, const Writer& write);
Result writeFile(const QString& path, const QByteArray& bytes);

// Copies the extended attributes of the file at fromPath to an open file; the names of those
// that could not be set (other than security.* and trusted.*, which need privileges the user
// rarely has) go to `lost`, comma-separated.
bool copyAttributes(const QString& fromPath, int toFd, QString* lost = nullptr);

} // namespace safesave
