#pragma once
// Crash recovery: the text of every changed document is kept in a recovery folder
// ($XDG_STATE_HOME/scrivlet/recovery) while it is unsaved, one file per document, written
// within two seconds after typing pauses, at least every ten seconds while it goes on, and
// when the user turns to another program, and removed when the document is saved or closed
// without saving. Files left by a program that is no longer running are what the next start
// offers to restore. A copy that cannot be written (a full or read-only folder) is reported
// once, so the user knows that unsaved work is not protected; a failed write never leaves a
// cut or empty copy.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QSocketNotifier;
class QThreadPool;
class QTimer;
class QWidget;

namespace recovery {

// $XDG_STATE_HOME/scrivlet/recovery (~/.local/state/scrivlet/recovery by default).
QString folder();

struct Entry {
    QString caption;  // the document's caption: its path, or "Untitled..."
    QString kind;     // "rich" (content is RTF) or "plain" (content is UTF-8 text)
    QString encoding; // of a plain document's file, for the user's information
    QByteArray content;
    qint64 ownerPid = 0;
    QString ownerBoot;     // the kernel's boot id when written: pids start again after a reboot
    qint64 ownerStart = 0; // the writer's start time (clock ticks after boot); 0 unknown
    QString file;          // where it was read from
};

// Writes beside the old copy and replaces it only when the new one is complete on disk, so a
// crash or a full disk while writing keeps the previous copy and never leaves a cut one.
bool writeEntry(const QString& path, const Entry& entry, QString* error = nullptr);
bool readEntry(const QString& path, Entry& entry);

// The entries in `folder` whose program is no longer running, oldest first.
QList<Entry> leftBehind(const QString& folder);
// Whether the writer of a copy still runs: the same boot, a live process of that pid, and (when
// known) the same start time, so a pid that now belongs to another process does not count.
bool isRunning(qint64 pid, const QString& boot, qint64 started = 0);
QString bootId();
// Field 22 of /proc/PID/stat: when the process started, in clock ticks after boot; 0 unknown.
qint64 processStartTime(qint64 pid);
// What the user reads when copies cannot be written to `folder`.
QString notProtectedText(const QString& folder, const QString& reason);

// At start-up: lists what was left behind and asks whether to restore it. Yes calls restore
// for each entry, then restored(), then removes the old files; No asks a second time before
// the files are removed (a second No keeps them for the next start). Returns the number
// restored.
int offerRestore(QWidget* owner, const QList<Entry>& entries,
                 const std::function<bool(const Entry&)>& restore,
                 const std::function<void()>& restored);

// What the recorder needs to know of a document.
struct Source {
    std::function<bool()> isModified;
    std::function<QString()> caption;
    std::function<QString()> kind;
    std::function<QString()> encoding;
    // A copy into the given buffer, taken on the UI thread; must be quick. The recorder hands
    // in memory made ready off the UI thread, so the copy is a plain memcpy.
    std::function<void(QByteArray& into)> snapshot;
    std::function<qint64()> sizeHint; // about the bytes a snapshot takes (optional)
};

class Recorder : public QObject {
    Q_OBJECT
public:
    explicit Recorder(const QString& folder = recovery::folder(), QObject* parent = nullptr);
    ~Recorder() override; // waits for writes in progress

    // Documents register once; `document` going away forgets it (its file stays, so a window
    // closed by a crash of the program is still recovered).
    void add(QObject* document, Source source);
    // The document was edited: it is written after idleMs without another edit.
    void edited(QObject* document);
    // Saved, or closed without saving: its recovery file goes.
    void discard(QObject* document);

    QString fileOf(QObject* document) const;
    int idleMs = 2000;     // written this long after the last edit
    int longestMs = 10000; // and at least this often while editing goes on

    // True from a write that failed until one succeeds again; the text says why.
    bool isFailing() const { return !failure.isEmpty(); }
    QString failureText() const { return failure; }
    // Replaces how a copy is written (tests simulate a disk that fails).
    void setWriter(std::function<bool(const QString&, const Entry&, QString*)> writer);

public slots:
    // Writes every changed document that changed since its last write, off the UI thread.
    void recordChanged();
    // The same, waiting until everything is on disk: when the program is about to end.
    void recordChangedNow();

signals:
    void written(QObject* document); // a write finished (from the UI thread's view)
    // The first failed write after a success (or since the start): unsaved work is no longer
    // protected. Said once; the next success says protectionRestored.
    void protectionLost(const QString& text);
    void protectionRestored();

private:
    struct Document {
        Source source;
        QString file;
        bool dirty = true;    // edited since the last write began
        bool writing = false; // a write is on its way
        bool queued = false;  // another write wanted once this one is done
        int generation = 0;   // raised by discard: a write of an older one is thrown away
        QByteArray spare;     // memory for the next snapshot, touched off the UI thread
        bool preparing = false;
        bool startWhenReady = false; // the write waits for that memory
    };
    void prepareSpare(QObject* document, Document& doc, qint64 bytes);
    // quick: a large copy waits for memory made ready off the UI thread.
    void start(QObject* document, Document& doc, bool quick);
    void finished(QObject* document, QString file, int generation, bool ok, QString error);

    QString dir;
    QTimer* idle;
    QTimer* longest;
    QString failure;
    std::shared_ptr<std::function<bool(const QString&, const Entry&, QString*)>> writer;
    QThreadPool* pool; // one thread: the writes of a document keep their order
    QHash<QObject*, Document> documents;
    int serial = 0;
};

// SIGTERM and SIGHUP as a Qt signal, through a socket pair: the handler only writes a byte.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signalNumber);

private:
    QSocketNotifier* notifier = nullptr;
};

} // namespace recovery
