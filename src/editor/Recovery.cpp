#include "editor/Recovery.h"

#include "platform/CheckedRead.h"
#include "platform/Dialogs.h"
#include "platform/SafeSave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QThreadPool>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace recovery {

namespace {

const QByteArray Magic = "scrivlet recovery 1\n";
const QString Suffix = QStringLiteral(".recovery");

// Percent-encoding turns line feeds, colons and percent signs into %XX, so a value stays on one
// line and the first ": " ends the name. The caption "Untitled:1" is written as "caption:
// Untitled%3A1".
QByteArray field(const char* name, const QString& value) {
    return QByteArray(name) + ": " + value.toUtf8().toPercentEncoding(" /.-_~()") + '\n';
}

} // namespace

QString folder() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/scrivlet/recovery");
}

// Gives an empty string when the kernel's file cannot be opened. Two such empty ids compare equal
// in isRunning, and the pid alone decides then.
QString bootId() {
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().trimmed())
                                          : QString();
}

qint64 processStartTime(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const QByteArray stat = file.read(4096);
    // The name in parentheses may hold blanks and parentheses; the fields follow the last ")".
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0) return 0;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // Field 3 (the state) comes first here, so field 22 is the 20th.
    return fields.size() > 19 ? fields[19].toLongLong() : 0;
}

bool isRunning(qint64 pid, const QString& boot, qint64 started) {
    if (pid <= 0 || boot != bootId()) return false;
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM) return false;
    // A live process of that pid that started at another time is not the writer.
    const qint64 now = started > 0 ? processStartTime(pid) : 0;
    return now == 0 || now == started;
}

QString notProtectedText(const QString& folder, const QString& reason) {
    return QStringLiteral("Unsaved changes are not being protected: no recovery copy can be "
                          "written to %1 (%2).  Save your documents, or make that folder "
                          "writable and give it room.")
        .arg(folder, reason);
}

bool writeEntry(const QString& path, const Entry& entry, QString* error) {
    // The user's unsaved text is for the user alone.
    const QString dir = QFileInfo(path).absolutePath();
    if (!QFileInfo::exists(dir) && QDir().mkpath(dir))
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QByteArray header = Magic;
    header += field("caption", entry.caption);
    header += field("kind", entry.kind);
    header += field("encoding", entry.encoding);
    header += field("pid", QString::number(entry.ownerPid));
    header += field("boot", entry.ownerBoot);
    header += field("started", QString::number(entry.ownerStart));
    header += field("length", QString::number(entry.content.size()));
    header += '\n';
    const safesave::Result r = safesave::writeFile(path, [&](QIODevice& out) {
        return out.write(header) == header.size() &&
               out.write(entry.content) == entry.content.size();
    });
    if (!r.ok && error) *error = r.description;
    if (r.ok) QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return r.ok;
}

bool readEntry(const QString& path, Entry& entry) {
    QFile file;
    if (!checkedread::open(file, path) || file.readLine() != Magic) return false;
    qint64 length = -1;
    for (;;) {
        const QByteArray line = file.readLine();
        if (line.isEmpty()) return false;
        if (line == "\n") break;
        const int colon = line.indexOf(": ");
        if (colon < 0) return false;
        const QByteArray name = line.left(colon);
        const QString value =
            QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(colon + 2).trimmed()));
        if (name == "caption") entry.caption = value;
        if (name == "kind") entry.kind = value;
        if (name == "encoding") entry.encoding = value;
        if (name == "pid") entry.ownerPid = value.toLongLong();
        if (name == "boot") entry.ownerBoot = value;
        if (name == "started") entry.ownerStart = value.toLongLong();
        if (name == "length") length = value.toLongLong();
    }
    entry.content = file.readAll();
    entry.file = path;
    // A file cut short is no copy to restore.
    return length == entry.content.size();
}

QList<Entry> leftBehind(const QString& dir) {
    QList<Entry> entries;
    QFileInfoList files = QDir(dir).entryInfoList({QStringLiteral("*") + Suffix}, QDir::Files,
                                                  QDir::Time | QDir::Reversed);
    for (const QFileInfo& info : files) {
        Entry entry;
        if (readEntry(info.filePath(), entry) &&
            !isRunning(entry.ownerPid, entry.ownerBoot, entry.ownerStart))
            entries << entry;
    }
    return entries;
}

int offerRestore(QWidget* owner, const QList<Entry>& entries,
                 const std::function<bool(const Entry&)>& restore,
                 const std::function<void()>& restored) {
    if (entries.isEmpty()) return 0;
    QStringList captions;
    for (const Entry& entry : entries)
        captions << entry.caption;
    const QString crLf = QStringLiteral("\r\n");
    const int answer = Dialogs::message(
        owner,
        QStringLiteral("The program did not end properly last time. These documents have "
                       "unsaved changes that can be restored:") +
            crLf + crLf + captions.join(crLf) + crLf + crLf +
            QStringLiteral("Do you want to restore them?"),
        Dialogs::Buttons::YesNo, Dialogs::Icon::Question);
    int count = 0;
    if (answer == Dialogs::Yes) {
        for (const Entry& entry : entries)
            if (restore(entry)) ++count;
        if (restored) restored();
    } else if (Dialogs::message(owner,
                                QStringLiteral("The unsaved changes of these documents will be "
                                               "lost for good. Do you want to discard them?"),
                                Dialogs::Buttons::YesNo,
                                Dialogs::Icon::Exclamation) != Dialogs::Yes) {
        return 0; // kept for the next start
    }
    for (const Entry& entry : entries)
        QFile::remove(entry.file);
    return count;
}

Recorder::Recorder(const QString& folder, QObject* parent)
    : QObject(parent), dir(folder), idle(new QTimer(this)), longest(new QTimer(this)),
      writer(std::make_shared<std::function<bool(const QString&, const Entry&, QString*)>>(
          writeEntry)),
      pool(new QThreadPool(this)) {
    pool->setMaxThreadCount(1);
    idle->setSingleShot(true);
    longest->setSingleShot(true);
    connect(idle, &QTimer::timeout, this, &Recorder::recordChanged);
    connect(longest, &QTimer::timeout, this, &Recorder::recordChanged);
}

void Recorder::setWriter(std::function<bool(const QString&, const Entry&, QString*)> write) {
    pool->waitForDone(); // a write under way keeps the writer it started with
    writer = std::make_shared<std::function<bool(const QString&, const Entry&, QString*)>>(
        std::move(write));
}

Recorder::~Recorder() {
    // Tasks still in the pool refer to this object, so they finish while it is alive. The calls
    // they queued are dropped with the object, and finished does not run for them.
    pool->waitForDone();
}

void Recorder::add(QObject* document, Source source) {
    Document& doc = documents[document];
    doc.source = std::move(source);
    // The pid and a running number keep the names of processes and documents apart: in process
    // 4711 the third call gives 4711-3.recovery.
    doc.file = dir +
               QStringLiteral("/%1-%2").arg(QCoreApplication::applicationPid()).arg(++serial) +
               Suffix;
    connect(document, &QObject::destroyed, this, [this, document] { documents.remove(document); });
}

QString Recorder::fileOf(QObject* document) const {
    return documents.value(document).file;
}

void Recorder::edited(QObject* document) {
    const auto it = documents.find(document);
    if (it == documents.end()) return;
    it->dirty = true;
    idle->start(idleMs);
    // Typing that never pauses is written too, this often.
    if (!longest->isActive()) longest->start(longestMs);
}

namespace {
// Room for the copy: the size hint counts characters, UTF-8 may take more bytes.
qint64 withRoom(qint64 bytes) {
    // A hint of 4,000,000 bytes gives 4,000,000 + 1,000,000 + 65,536 = 5,065,536.
    return bytes + bytes / 4 + 65536;
}
constexpr qint64 QuickCopyBytes = 1 << 20; // smaller copies take no preparing
// Makes the memory real (page faults are taken here, not during the copy).
void touch(QByteArray& buffer) {
    char* data = buffer.data();
    for (qsizetype at = 0; at < buffer.capacity(); at += 4096)
        data[at] = 0;
}
} // namespace

// The pool thread allocates and touches the buffer, then a queued call on the UI thread stores it
// as the spare and begins the write that start had put off.
void Recorder::prepareSpare(QObject* document, Document& doc, qint64 bytes) {
    if (doc.preparing) return;
    doc.preparing = true;
    QPointer<Recorder> self(this);
    pool->start([self, document, bytes] {
        QByteArray buffer;
        buffer.reserve(withRoom(bytes));
        touch(buffer);
        if (!self) return;
        QMetaObject::invokeMethod(
            self,
            [self, document, buffer = std::move(buffer)]() mutable {
                if (!self) return;
                // Looked up again by its key, since the document may have been destroyed while the
                // memory was prepared.
                const auto it = self->documents.find(document);
                if (it == self->documents.end()) return;
                // Must be cleared before start is called below: if the document has outgrown the
                // buffer, start calls prepareSpare again, which would return at once with the flag
                // still set.
                it->preparing = false;
                if (it->spare.capacity() < buffer.capacity()) it->spare = std::move(buffer);
                if (it->startWhenReady && !it->writing) {
                    it->startWhenReady = false;
                    if (it->source.isModified()) self->start(document, *it, true);
                }
            },
            Qt::QueuedConnection);
    });
}

void Recorder::discard(QObject* document) {
    const auto it = documents.find(document);
    if (it == documents.end()) return;
    // A write under way cannot be called back and may put the file in place after the removal
    // below. It carries the old number, say 0 against 1 now, so finished removes its file.
    ++it->generation;
    it->queued = false;
    it->startWhenReady = false;
    it->dirty = true; // the next change is written again
    QFile::remove(it->file);
}

void Recorder::recordChanged() {
    idle->stop();
    longest->stop();
    for (auto it = documents.begin(); it != documents.end(); ++it) {
        Document& doc = *it;
        if (!doc.source.isModified()) {
            // Saved, undone to its saved text or closed since: its copy is not wanted.
            if (!doc.writing && QFile::exists(doc.file)) discard(it.key());
            continue;
        }
        if (!doc.dirty) continue;
        if (doc.writing) {
            doc.queued = true;
            continue;
        }
        start(it.key(), doc, true);
    }
}

void Recorder::recordChangedNow() {
    pool->waitForDone();
    // Control does not return to the event loop here, so the queued calls of finished are
    // delivered by hand; otherwise writing would still be set for writes already done. They may
    // start further writes, which the last waitForDone covers.
    QCoreApplication::sendPostedEvents(this); // the finished writes
    for (auto it = documents.begin(); it != documents.end(); ++it) {
        Document& doc = *it;
        if (!doc.source.isModified()) continue;
        // A clean document is skipped while its write is under way or when its file exists. A
        // clean one without a file is written again, as after a write that failed.
        if (!doc.dirty && (doc.writing || QFile::exists(doc.file))) continue;
        start(it.key(), doc, false); // no time to prepare memory: the program ends
    }
    pool->waitForDone();
    QCoreApplication::sendPostedEvents(this);
}

void Recorder::start(QObject* document, Document& doc, bool quick) {
    // A large copy goes into memory made ready off the UI thread, so taking it is a memcpy.
    const qint64 hint = quick && doc.source.sizeHint ? doc.source.sizeHint() : 0;
    if (hint >= QuickCopyBytes && doc.spare.capacity() < hint) {
        doc.startWhenReady = true;
        prepareSpare(document, doc, hint);
        return;
    }
    Entry entry;
    entry.caption = doc.source.caption();
    entry.kind = doc.source.kind();
    entry.encoding = doc.source.encoding ? doc.source.encoding() : QString();
    entry.content = std::move(doc.spare);
    doc.spare = QByteArray();
    doc.source.snapshot(entry.content);
    entry.ownerPid = QCoreApplication::applicationPid();
    entry.ownerBoot = bootId();
    static const qint64 ownStart = processStartTime(entry.ownerPid);
    entry.ownerStart = ownStart;
    doc.dirty = false;
    doc.writing = true;
    const QString file = doc.file;
    const int generation = doc.generation;
    QPointer<Recorder> self(this);
    pool->start(
        [self, document, file, generation, write = writer, entry = std::move(entry)]() mutable {
            QString error;
            const bool ok = (*write)(file, entry, &error);
            entry.content = QByteArray(); // the memory goes back here, off the UI thread
            if (self)
                QMetaObject::invokeMethod(
                    self,
                    [self, document, file, generation, ok, error] {
                        if (self) self->finished(document, file, generation, ok, error);
                    },
                    Qt::QueuedConnection);
        });
}

void Recorder::finished(QObject* document, QString file, int generation, bool ok, QString error) {
    // Said once for a run of failures, whichever document met it first.
    if (!ok && failure.isEmpty()) {
        failure = notProtectedText(dir, error);
        emit protectionLost(failure);
    } else if (ok && !failure.isEmpty()) {
        failure.clear();
        emit protectionRestored();
    }
    const auto it = documents.find(document);
    if (it == documents.end()) return;
    Document& doc = *it;
    doc.writing = false;
    if (!ok) doc.dirty = true; // tried again at the next round
    // Saved or closed while it was written: the copy is not wanted.
    if (generation != doc.generation) QFile::remove(file);
    emit written(document);
    if (doc.queued) {
        doc.queued = false;
        if (doc.dirty && doc.source.isModified()) start(document, doc, true);
    }
}

namespace {
int signalSockets[2] = {-1, -1};

// A signal handler may call few functions; write is one of them, emitting a Qt signal is not. The
// number fits in one byte, SIGTERM being 15.
void onTerminationSignal(int number) {
    const char byte = char(number);
    [[maybe_unused]] const ssize_t n = ::write(signalSockets[0], &byte, 1);
}
} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0) return;
    notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        if (::read(signalSockets[1], &byte, 1) == 1) emit received(int(byte));
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

// The order matters: the default actions come back first, so the handler no longer writes to
// sockets being closed, and the notifier goes before the descriptor it watches.
TerminationSignals::~TerminationSignals() {
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGHUP, SIG_DFL);
    delete notifier;
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
    signalSockets[0] = signalSockets[1] = -1;
}

} // namespace recovery
