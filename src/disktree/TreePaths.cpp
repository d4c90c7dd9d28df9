/*
 * Treats keys purely as strings; only drives() asks the system, for the home folder and the
 * mounts. isWithin() is the base that keyChain(), driveOf() and the filter for pseudo volumes rest
 * on. Links and ".." are not resolved, so two spellings of one folder count as different folders.
 */
#include "disktree/TreePaths.h"

#include <QDir>
#include <QStorageInfo>
#include <algorithm>

namespace TreePaths {

QString childKey(const QString& parentKey, const QString& name) {
    if (parentKey.endsWith(QLatin1Char('/'))) return parentKey + name;
    return parentKey + QLatin1Char('/') + name;
}

// "/home/u" gives "/home", and "/home", whose only slash is at position 0, gives "/" rather than
// an empty string.
QString parentKey(const QString& key) {
    const int slash = key.lastIndexOf(QLatin1Char('/'));
    if (slash < 0 || key == QLatin1String("/")) return QString();
    if (slash == 0) return QStringLiteral("/");
    return key.left(slash);
}

bool isWithin(const QString& path, const QString& folder) {
    if (folder.isEmpty()) return false;
    if (path == folder) return true;
    // The closing "/" keeps "/home/user2" from counting as inside "/home/user"; the root "/"
    // already ends in one.
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(prefix);
}

QStringList keyChain(const QString& rootKey, const QString& path) {
    if (!isWithin(path, rootKey)) return {};
    QStringList chain{rootKey};
    const QString rest = path.mid(rootKey.size());
    QString key = rootKey;
    // The rest is "a/b" under the root "/" but "/a/b" under "/mnt"; skipping empty parts makes
    // both give the same two steps.
    for (const QString& part : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        key = childKey(key, part);
        chain << key;
    }
    return chain;
}

namespace {

// File systems that hold no user files; the selector leaves them out.
bool isPseudo(const QStorageInfo& volume) {
    static const QStringList pseudo{"proc",    "sysfs",      "devtmpfs",    "devpts",   "tmpfs",
                                    "cgroup",  "cgroup2",    "securityfs",  "pstore",   "debugfs",
                                    "tracefs", "configfs",   "fusectl",     "mqueue",   "hugetlbfs",
                                    "bpf",     "autofs",     "binfmt_misc", "efivarfs", "squashfs",
                                    "nsfs",    "rpc_pipefs", "overlay",     "ramfs"};
    const QString type = QString::fromLatin1(volume.fileSystemType());
    if (pseudo.contains(type)) return true;
    const QString root = volume.rootPath();
    // Removable media are commonly mounted under /run/media, so that folder is exempt from the
    // /run rule.
    for (const char* system : {"/proc", "/sys", "/dev", "/run", "/boot", "/snap"})
        if (isWithin(root, QString::fromLatin1(system)) &&
            !isWithin(root, QStringLiteral("/run/media")))
            return true;
    return false;
}

} // namespace

QStringList drives() {
    QStringList list{QStringLiteral("/")};
    const QString home = QDir::homePath();
    if (!home.isEmpty() && !list.contains(home)) list << home;
    QStringList others;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady() || isPseudo(volume)) continue;
        const QString root = volume.rootPath();
        if (!list.contains(root) && !others.contains(root)) others << root;
    }
    std::sort(others.begin(), others.end());
    return list + others;
}

QString driveOf(const QString& path, const QStringList& driveList) {
    QString best;
    // With "/" and "/home/u" both holding "/home/u/x", the lengths 1 and 7 decide for the home
    // folder.
    for (const QString& drive : driveList)
        if (isWithin(path, drive) && drive.size() > best.size()) best = drive;
    return best.isEmpty() ? QStringLiteral("/") : best;
}

} // namespace TreePaths
