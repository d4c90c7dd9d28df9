#pragma once
// The one way the program opens a file it reads (besides documents, which the text control
// opens the same way): only regular files, looked at before they are opened and opened without
// blocking, so a named pipe, a device or a socket where a file is expected can neither hang
// the window nor feed it without end; and never more than a given number of bytes.

#include <QByteArray>
#include <QString>

class QFile;

namespace checkedread {

// Why a file could not be read.
struct Failure {
    int error = 0;           // the C library's error number; 0 when none applies
    bool notRegular = false; // a pipe, device or socket stands at the path
    bool tooLarge = false;   // TooLarge::Refuse and the file is larger than allowed
    QString description;     // for the user: the system's description or our own words
};

// Opens path for reading into file. A folder fails with EISDIR, anything else that is not a
// regular file with notRegular, before it is opened; the open itself does not block, and the
// opened handle is checked again (the path may have changed in between).
bool open(QFile& file, const QString& path, Failure* failure = nullptr);

enum class TooLarge {
    Truncate, // keep the first maxBytes and say so in `truncated`
    Refuse,   // read nothing: Failure::tooLarge with the size and the limit in its words
};

struct Result {
    bool ok = false;
    Failure failure;
    QByteArray data;
    bool truncated = false; // data holds the first maxBytes; more followed
    qint64 size = 0;        // of the file when it was opened
};

// Reads at most maxBytes of a regular file (a bounded read: a file that grows meanwhile
// cannot make it read more).
Result readFile(const QString& path, qint64 maxBytes, TooLarge policy = TooLarge::Truncate);

// Reads an already open descriptor (standard input: pipes and terminals are welcome) until
// its end or maxBytes, whichever comes first.
Result readStream(int fd, qint64 maxBytes);

// "Not a regular file (a named pipe)" and the like, for the mode of what stands at a path.
QString notRegularText(unsigned mode);
// "The file is 3.2 GB; at most 64 MB of it can be read."
QString tooLargeText(qint64 size, qint64 maxBytes);
// 2147483648 -> "2 GB", 1536 -> "1.5 KB".
QString sizeText(qint64 bytes);

} // namespace checkedread
