#pragma once
// Notices when another program changes or deletes the file of an open document. Each file is
// watched (QFileSystemWatcher) and also looked at again on request (when the main window gets
// the focus back), since watches miss changes: its size, modification time and identity are
// compared with those at the last load or save, and a content hash tells a real change from a
// rewrite of the same bytes.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

class QFileSystemWatcher;
class QThreadPool;

namespace outside {

struct Fingerprint {
    bool exists = false;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    quint64 device = 0;
    quint64 inode = 0;
    QByteArray hash; // of the content; empty when not taken

    static Fingerprint of(const QString& path, bool withHash);
    bool sameStat(const Fingerprint& other) const;
};

// The content hash of a file; empty when it cannot be read.
QByteArray contentHash(const QString& path);

enum class Change { None, Changed, Deleted };

// What an open document does about a change of its file.
enum class Reaction { None, Reload, ShowChangedBar, ShowDeletedBar };
Reaction reactionTo(Change change, bool documentModified);

// The lines that differ between the text on disk and the document, as a unified listing
// ("-" only on disk, "+" only in the document) with two lines of context around each change.
QString lineDifferences(const QString& onDisk, const QString& mine);

class DiskWatch : public QObject {
    Q_OBJECT
public:
    explicit DiskWatch(QObject* parent = nullptr);

    // Records the file as the document now has it: after every load and save.
    void track(QObject* document, const QString& path);
    void untrack(QObject* document);
    bool isTracked(QObject* document) const { return records.contains(document); }

    // Looks at the file again. Each change is reported once; a later change reports again.
    Change check(QObject* document);
    // True when the file holds something else than at the last load or save (or keep()):
    // saving now would replace a newer file. False when the file is gone.
    bool isNewerOnDisk(QObject* document);
    // The user keeps the document's text over the file's current content: the file as it is
    // now no longer counts as newer.
    void keep(QObject* document);
    // Large files are hashed off the UI thread; this waits until their hashes are in.
    void waitForHashes();

public slots:
    // Checks every document, reporting each change through changedOnDisk.
    void checkAll();

signals:
    void changedOnDisk(QObject* document, outside::Change change);

private:
    struct Record {
        QString path;
        Fingerprint base;     // as the document has it
        Fingerprint reported; // the last state told about
    };
    void fileSignalled(const QString& path);
    void watchPath(const QString& path);
    // Compares the file with `base`; a rewrite of the same bytes refreshes base.
    bool differs(Record& record, const Fingerprint& now);
    // The content hash of a large file is taken off the UI thread.
    void hashLater(QObject* document, const Record& record);

    QFileSystemWatcher* watcher;
    QThreadPool* hashing;
    QHash<QObject*, Record> records;
};

} // namespace outside
