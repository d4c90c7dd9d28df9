/*
 * Keeps a fingerprint of the file behind each tracked document and tells from it whether the disk
 * has moved on. Loads, saves and keep set the base state; later looks compare a cheap stat with it
 * first and read the content only when that differs. File signals and checkAll both go through
 * check, which remembers the last state told so that changedOnDisk does not repeat itself. Large
 * files are hashed on a pool thread, and the result is posted back so that the records are changed
 * outside that thread. Two free functions choose a document's reaction and list the differing
 * lines.
 */
#include "editor/OutsideChanges.h"

#include "platform/FileHash.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QStringList>
#include <QThreadPool>
#include <algorithm>
#include <sys/stat.h>
#include <vector>

namespace outside {

Fingerprint Fingerprint::of(const QString& path, bool withHash) {
    Fingerprint f;
    struct stat st;
    // A path that cannot be examined, or that names something other than a regular file, such as a
    // directory, gives the default fingerprint with exists false.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return f;
    f.exists = true;
    f.size = st.st_size;
    f.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    f.device = quint64(st.st_dev);
    // Device and inode identify the file itself: a new file renamed over the old one shows up even
    // when size and time agree.
    f.inode = quint64(st.st_ino);
    if (withHash) f.hash = contentHash(path);
    return f;
}

// Leaves the hash out, so a fingerprint taken without one can be compared with one that has it.
bool Fingerprint::sameStat(const Fingerprint& other) const {
    return exists == other.exists && size == other.size && modifiedNs == other.modifiedNs &&
           device == other.device && inode == other.inode;
}

QByteArray contentHash(const QString& path) {
    return fileContentHash(path);
}

Reaction reactionTo(Change change, bool documentModified) {
    switch (change) {
    case Change::None:
        return Reaction::None;
    case Change::Deleted:
        return Reaction::ShowDeletedBar;
    case Change::Changed:
        // Without unsaved edits a reload loses nothing; with them the document only shows a bar,
        // so the edits survive.
        return documentModified ? Reaction::ShowChangedBar : Reaction::Reload;
    }
    return Reaction::None;
}

QString lineDifferences(const QString& onDisk, const QString& mine) {
    const QStringList a = onDisk.split(QLatin1Char('\n'));
    const QStringList b = mine.split(QLatin1Char('\n'));
    // Common ends first; the middle goes through a longest-common-subsequence table when
    // it is small enough, otherwise it is shown as replaced whole.
    qsizetype head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    qsizetype tail = 0;
    // Subtracting head keeps a line from counting at both ends: for a, a against a, head is 1 and
    // tail stays 0.
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    const qsizetype n = a.size() - head - tail, m = b.size() - head - tail;
    // Equal texts give an empty string, without even the two header lines.
    if (n == 0 && m == 0) return {};

    struct Line {
        char mark;
        qsizetype index; // in a for ' ' and '-', in b for '+'
    };
    std::vector<Line> script;
    for (qsizetype i = 0; i < head; ++i)
        script.push_back({' ', i});
    // The limit is reached at 2000 by 2000 differing lines, since the table grows with the product
    // of both counts.
    if (n * m <= 4000000) {
        // lcs[i][j] is the length of the longest common subsequence of what is left from i in a
        // and from j in b. It is filled from the end; the extra row and column of zeros stand for
        // an exhausted side.
        std::vector<std::vector<int>> lcs(size_t(n + 1), std::vector<int>(size_t(m + 1), 0));
        for (qsizetype i = n - 1; i >= 0; --i)
            for (qsizetype j = m - 1; j >= 0; --j)
                lcs[i][j] = a[head + i] == b[head + j] ? lcs[i + 1][j + 1] + 1
                                                       : std::max(lcs[i + 1][j], lcs[i][j + 1]);
        qsizetype i = 0, j = 0;
        // Walks the table forwards. On a tie the removal is taken first, so a replaced line lists
        // its "-" before its "+".
        while (i < n || j < m) {
            if (i < n && j < m && a[head + i] == b[head + j]) {
                script.push_back({' ', head + i});
                ++i, ++j;
            } else if (i < n && (j == m || lcs[i + 1][j] >= lcs[i][j + 1])) {
                script.push_back({'-', head + i++});
            } else {
                script.push_back({'+', head + j++});
            }
        }
    } else {
        for (qsizetype i = 0; i < n; ++i)
            script.push_back({'-', head + i});
        for (qsizetype j = 0; j < m; ++j)
            script.push_back({'+', head + j});
    }
    for (qsizetype i = a.size() - tail; i < a.size(); ++i)
        script.push_back({' ', i});

    // Only the changes with two lines of context each, line numbers of the file on disk.
    const int context = 2;
    // Marking before printing lets the contexts of neighbouring changes merge into one hunk. The
    // start is tested before subtracting because an unsigned index would wrap below zero.
    std::vector<bool> shown(script.size(), false);
    for (size_t k = 0; k < script.size(); ++k)
        if (script[k].mark != ' ')
            for (size_t c = k >= size_t(context) ? k - context : 0;
                 c < std::min(script.size(), k + context + 1); ++c)
                shown[c] = true;
    QString out = QStringLiteral("--- on disk\n+++ this document\n");
    // Counts the disk lines already passed. Added lines do not advance it, so the hunk numbers
    // stay those of the file on disk.
    qsizetype diskLine = 0;
    bool inHunk = false;
    for (size_t k = 0; k < script.size(); ++k) {
        const Line& line = script[k];
        if (shown[k]) {
            if (!inHunk) out += QStringLiteral("@@ line %1 @@\n").arg(diskLine + 1);
            out += QLatin1Char(line.mark) + (line.mark == '+' ? b[line.index] : a[line.index]) +
                   QLatin1Char('\n');
        }
        // Hidden lines reset this, so the next shown line after a gap opens a new hunk.
        inHunk = shown[k];
        if (line.mark != '+') ++diskLine;
    }
    return out;
}

DiskWatch::DiskWatch(QObject* parent)
    : QObject(parent), watcher(new QFileSystemWatcher(this)), hashing(new QThreadPool(this)) {
    // With a single thread, large files are read one after another.
    hashing->setMaxThreadCount(1);
    connect(watcher, &QFileSystemWatcher::fileChanged, this, &DiskWatch::fileSignalled);
}

// The job takes copies of the path and the stat, as the record may change or vanish while it runs.
// The document pointer is only a lookup key here and is not dereferenced.
void DiskWatch::hashLater(QObject* document, const Record& record) {
    QPointer<DiskWatch> self(this);
    const QString path = record.path;
    const Fingerprint taken = record.base;
    hashing->start([self, document, path, taken] {
        const QByteArray hash = contentHash(path);
        // Only if the file did not change while it was read.
        if (!self || hash.isEmpty() || !Fingerprint::of(path, false).sameStat(taken)) return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, document, path, taken, hash] {
                if (!self) return;
                const auto it = self->records.find(document);
                // Meanwhile the document may have been untracked, given another path or saved
                // again; the hash is valid only for the state it was taken from.
                if (it == self->records.end() || it->path != path || !it->base.sameStat(taken))
                    return;
                it->base.hash = hash;
                if (it->reported.sameStat(taken)) it->reported.hash = hash;
            },
            Qt::QueuedConnection);
    });
}

void DiskWatch::watchPath(const QString& path) {
    // A missing file cannot be watched; check calls this again once the file exists.
    if (!watcher->files().contains(path) && QFile::exists(path)) watcher->addPath(path);
}

void DiskWatch::track(QObject* document, const QString& path) {
    const auto old = records.constFind(document);
    // Going through untrack drops the old path's watch, unless another document still uses that
    // path.
    if (old != records.constEnd() && old->path != path) untrack(document);
    // Connected only for a new record, so repeated saves do not pile up connections.
    if (!records.contains(document))
        connect(document, &QObject::destroyed, this, [this, document] { untrack(document); });
    Record& record = records[document];
    record.path = path;
    // Reading a large file once more would hold up opening and saving it.
    const Fingerprint stat = Fingerprint::of(path, false);
    // The limit is 4 MiB. A missing file has size -1 and so never counts as large.
    const bool large = stat.size > (qint64(4) << 20);
    record.base = large ? stat : Fingerprint::of(path, true);
    record.reported = record.base;
    watchPath(path);
    if (large) hashLater(document, record);
}

void DiskWatch::waitForHashes() {
    // This ends the workers only; their results still wait as events for this object, and sending
    // them puts the hashes into the records.
    hashing->waitForDone();
    QCoreApplication::sendPostedEvents(this);
}

void DiskWatch::untrack(QObject* document) {
    const auto it = records.find(document);
    if (it == records.end()) return;
    // Copied because the erase destroys the record that holds it.
    const QString path = it->path;
    records.erase(it);
    disconnect(document, &QObject::destroyed, this, nullptr);
    // Two documents can show the same file, so the watch stays until the last one is gone.
    for (const Record& other : std::as_const(records))
        if (other.path == path) return;
    watcher->removePath(path);
}

bool DiskWatch::differs(Record& record, const Fingerprint& now) {
    if (now.sameStat(record.base)) return false;
    if (!now.exists || !record.base.exists) return now.exists != record.base.exists;
    // Touched or rewritten with the same bytes: nothing the document lacks.
    const QByteArray hash = contentHash(record.path);
    // While the base hash is empty, pending or failed, nothing can match it, and a changed stat
    // counts as a real change.
    if (!hash.isEmpty() && hash == record.base.hash) {
        // Taking over the new stat spares reading the content again at the next look.
        record.base = now;
        record.base.hash = hash;
        record.reported = record.base;
        return false;
    }
    return true;
}

Change DiskWatch::check(QObject* document) {
    const auto it = records.find(document);
    if (it == records.end()) return Change::None;
    Record& record = *it;
    const Fingerprint now = Fingerprint::of(record.path, false);
    if (now.exists) watchPath(record.path); // a file replaced by a rename loses its watch
    if (!differs(record, now)) return Change::None;
    // The file goes on differing from the base until a load, a save or keep, so repeats are
    // recognised by the reported state instead.
    if (now.sameStat(record.reported)) return Change::None; // told already
    record.reported = now;
    return now.exists ? Change::Changed : Change::Deleted;
}

// Newer means different here: the times are not ordered, so an older copy put back counts too. A
// real difference leaves the reported state alone, so check can still announce it.
bool DiskWatch::isNewerOnDisk(QObject* document) {
    const auto it = records.find(document);
    if (it == records.end()) return false;
    const Fingerprint now = Fingerprint::of(it->path, false);
    return now.exists && differs(*it, now);
}

// If the file is gone, the base records it as missing, and its return then counts as a change.
void DiskWatch::keep(QObject* document) {
    const auto it = records.find(document);
    if (it == records.end()) return;
    const Fingerprint stat = Fingerprint::of(it->path, false);
    const bool large = stat.size > (qint64(4) << 20);
    it->base = large ? stat : Fingerprint::of(it->path, true);
    it->reported = it->base;
    if (large) hashLater(document, *it);
}

void DiskWatch::checkAll() {
    // A copy of the keys, so slots may track or untrack documents during the loop; check answers
    // None for one that has left.
    const QList<QObject*> documents = records.keys();
    for (QObject* document : documents) {
        const Change change = check(document);
        if (change != Change::None) emit changedOnDisk(document, change);
    }
}

void DiskWatch::fileSignalled(const QString& path) {
    const QList<QObject*> documents = records.keys();
    for (QObject* document : documents) {
        // An earlier slot may have removed this document or moved it to another path.
        if (!records.contains(document) || records.value(document).path != path) continue;
        const Change change = check(document);
        if (change != Change::None) emit changedOnDisk(document, change);
    }
}

} // namespace outside
