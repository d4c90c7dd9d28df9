/*
 * Looks up what the machine offers the tests and lets a test give up root's rights for a while.
 * The skip list and the folder search read the environment on each call; the user guard changes
 * the ids of the whole process, from its constructor to its destructor.
 */
#include "Prerequisite.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace prerequisite {

bool skipAllowed(const char* name) {
    const QStringList allowed =
        QString::fromLocal8Bit(qgetenv("SCRIVLET_ALLOW_SKIP")).split(QLatin1Char(','));
    // Names match exactly, case included, once spaces around the commas are trimmed.
    for (const QString& a : allowed)
        if (a.trimmed() == QLatin1String(name)) return true;
    return false;
}

// Compares device numbers and returns the first writable candidate on another device. near must
// exist, or the result is empty.
QString otherFileSystemFolder(const QString& near) {
    struct stat here;
    if (stat(QFile::encodeName(near).constData(), &here) != 0) return QString();
    const QStringList candidates{QStringLiteral("/dev/shm"),
                                 QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")),
                                 QStringLiteral("/run/user/%1").arg(getuid()),
                                 QStringLiteral("/run/shm"),
                                 QStringLiteral("/tmp"),
                                 QStringLiteral("/var/tmp")};
    for (const QString& c : candidates) {
        struct stat there;
        if (c.isEmpty() || stat(QFile::encodeName(c).constData(), &there) != 0) continue;
        if (there.st_dev != here.st_dev && QFileInfo(c).isWritable()) return c;
    }
    return QString();
}

uid_t AsUnprivilegedUser::uid() {
    const passwd* nobody = getpwnam("nobody");
    return nobody ? nobody->pw_uid : 65534;
}
gid_t AsUnprivilegedUser::gid() {
    const passwd* nobody = getpwnam("nobody");
    return nobody ? nobody->pw_gid : 65534;
}

// The group changes first, because without root's effective user id the process could no longer
// switch it.
AsUnprivilegedUser::AsUnprivilegedUser() : wasRoot(geteuid() == 0) {
    if (!wasRoot) return;
    // The effective ids only: the saved root id brings the rights back afterwards.
    switched = setegid(gid()) == 0 && seteuid(uid()) == 0;
}

AsUnprivilegedUser::~AsUnprivilegedUser() {
    if (!wasRoot) return;
    // The user id comes back first, for it restores the right to set the group. Going on after a
    // failure would run the later tests without root's rights, so the program aborts.
    if (seteuid(0) != 0 || setegid(0) != 0) qFatal("cannot become root again");
}

} // namespace prerequisite
