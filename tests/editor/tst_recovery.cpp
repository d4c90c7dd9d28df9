#include "Prerequisite.h"
#include "TestEnv.h"
#include "Waits.h"
#include "editor/Recovery.h"
#include "testing/ScriptedDialogs.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <csignal>
#include <optional>
#include <sys/mount.h>
#include <sys/resource.h>

using namespace recovery;

namespace {

// A folder whose file system has no room: a tiny tmpfs mounted on it when that is allowed,
// else a file-size limit of the process that refuses any write past a few bytes.
class FullFolder {
public:
    void fill(const QString& folder) {
        if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") == 0) {
            mounted = folder;
            QFile filler(folder + "/filler");
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'f');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
            return;
        }
        TestEnv::writeFile(folder + "/filler", "f");
        ::getrlimit(RLIMIT_FSIZE, &before);
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit tiny = before;
        tiny.rlim_cur = 1024;
        limited = ::setrlimit(RLIMIT_FSIZE, &tiny) == 0;
        QVERIFY(limited);
    }
    void release() {
        if (!mounted.isEmpty()) {
            QFile::remove(mounted + "/filler");
            ::umount(QFile::encodeName(mounted).constData());
            mounted.clear();
        }
        if (limited) {
            ::setrlimit(RLIMIT_FSIZE, &before);
            limited = false;
        }
    }
    ~FullFolder() { release(); }

private:
    QString mounted;
    bool limited = false;
    rlimit before{};
};

// A document as the recorder sees it.
struct FakeDocument : QObject {
    bool modified = true;
    QByteArray text = "typed";
    int snapshots = 0;
    // The callbacks read through this pointer, so a later change to modified or text is seen
    // without calling add() again. They are valid only while the document lives.
    Source source() {
        return {[this] { return modified; },
                [] { return QStringLiteral("/w/a.html"); },
                [] { return QStringLiteral("plain"); },
                [] { return QStringLiteral("UTF-8"); },
                [this](QByteArray& into) {
                    // Counting the requests tells a round that wrote nothing from one that wrote
                    // the same bytes again.
                    ++snapshots;
                    into = text;
                },
                {}};
    }
};

// An unreadable file gives a caption no test expects, so the comparison fails with a visible
// reason instead of an empty entry.
Entry entryOf(const QString& file) {
    Entry entry;
    if (!readEntry(file, entry)) entry.caption = "<unreadable>";
    return entry;
}

} // namespace

class TestRecovery : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    QString dir;

private slots:
    // Qt Test calls this before each test function and each data row. The folder itself is
    // removed, so the code under test starts with a path that does not exist and has to create it.
    void init() {
        dir = home.path() + "/recovery";
        QDir(dir).removeRecursively();
    }

    void folderFollowsXdgState() {
        qputenv("XDG_STATE_HOME", "/somewhere/state");
        QCOMPARE(folder(), QStringLiteral("/somewhere/state/scrivlet/recovery"));
        // With the variable gone the path falls back to .local/state under the home folder.
        qunsetenv("XDG_STATE_HOME");
        QCOMPARE(folder(), QDir::homePath() + "/.local/state/scrivlet/recovery");
    }

    // Only files of programs that are gone are offered; a file cut short is not.
    void leftBehindByDeadProgramsOnly() {
        Entry mine{"Untitled:1", "rich", "", "{\\rtf1 x}", QCoreApplication::applicationPid(),
                   bootId(),     0,      {}};
        Entry dead{"/w/line\nbreak.txt",
                   "plain",
                   "Windows-1252",
                   QByteArray("a\0b", 3),
                   999999999,
                   bootId(),
                   0,
                   {}};
        Entry rebooted = mine;
        rebooted.ownerBoot = "another-boot";
        // This very pid, but a process that started at another time: the writer is gone.
        Entry reused = mine;
        mine.ownerStart = processStartTime(mine.ownerPid);
        reused.ownerStart = mine.ownerStart + 1;
        QVERIFY(mine.ownerStart > 0);
        QVERIFY(writeEntry(dir + "/5.recovery", reused));
        QVERIFY(writeEntry(dir + "/1.recovery", mine));
        QVERIFY(writeEntry(dir + "/2.recovery", dead));
        QVERIFY(writeEntry(dir + "/3.recovery", rebooted));
        QVERIFY(writeEntry(dir + "/4.recovery", dead));
        QFile cut(dir + "/4.recovery");
        QVERIFY(cut.resize(cut.size() - 1));
        const QList<Entry> entries = leftBehind(dir);
        QCOMPARE(entries.size(), 3);
        // Files written in the same instant come in any order.
        const auto found = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) {
            return e.ownerPid == dead.ownerPid;
        });
        QVERIFY(found != entries.end());
        const Entry& back = *found;
        QCOMPARE(back.caption, dead.caption);
        QCOMPARE(back.kind, dead.kind);
        QCOMPARE(back.encoding, dead.encoding);
        QCOMPARE(back.content, dead.content);
    }

    // Written after the idle time, again only after another edit, gone when discarded.
    void recorderWritesChangedDocuments() {
        Recorder recorder(dir);
        recorder.idleMs = 50;
        FakeDocument document, unchanged;
        unchanged.modified = false;
        recorder.add(&document, document.source());
        recorder.add(&unchanged, unchanged.source());
        QSignalSpy written(&recorder, &Recorder::written);
        recorder.edited(&document);
        recorder.edited(&unchanged);
        QTRY_COMPARE_WITH_TIMEOUT(written.size(), 1, waits::Events);
        const QString file = recorder.fileOf(&document);
        QCOMPARE(entryOf(file).content, QByteArray("typed"));
        QCOMPARE(entryOf(file).caption, QStringLiteral("/w/a.html"));
        QVERIFY(!QFile::exists(recorder.fileOf(&unchanged)));
        recorder.recordChanged(); // a focus change without an edit writes nothing
        QCOMPARE(document.snapshots, 1);
        document.text = "typed more";
        recorder.edited(&document);
        recorder.recordChanged();
        QTRY_COMPARE_WITH_TIMEOUT(written.size(), 2, waits::Events);
        QCOMPARE(entryOf(file).content, QByteArray("typed more"));
        recorder.discard(&document);
        QVERIFY(!QFile::exists(file));
        // Saved elsewhere (or undone to its saved text): the next round takes the copy away.
        recorder.recordChanged();
        QTRY_COMPARE_WITH_TIMEOUT(written.size(), 3, waits::Events);
        QVERIFY(QFile::exists(file));
        document.modified = false;
        recorder.recordChanged();
        QVERIFY(!QFile::exists(file));
    }

    // Typing that never pauses is still written, long before it stops.
    void writtenWhileTypingGoesOn() {
        Recorder recorder(dir);
        recorder.idleMs = 300;
        recorder.longestMs = 600;
        FakeDocument document;
        recorder.add(&document, document.source());
        QSignalSpy written(&recorder, &Recorder::written);
        QTimer typing;
        connect(&typing, &QTimer::timeout, &recorder, [&] { recorder.edited(&document); });
        typing.start(50);
        QTRY_COMPARE_WITH_TIMEOUT(written.size(), 1, waits::Events);
        QVERIFY(typing.isActive());
        QCOMPARE(entryOf(recorder.fileOf(&document)).content, QByteArray("typed"));
    }

    // No copy can be written: said once, no empty or partial copy stays; once the folder works
    // again, that is said too and the copy is there.
    void unwritableFolderIsReported_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("read-only folder") << "read-only";
        QTest::newRow("full disk") << "full";
    }
    void unwritableFolderIsReported() {
        QFETCH(QString, how);
        QVERIFY(QDir().mkpath(dir));
        FullFolder full;
        std::optional<prerequisite::AsUnprivilegedUser> user;
        if (how == "full") {
            full.fill(dir);
        } else {
            QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
            user.emplace();
            SCRIVLET_REQUIRE("nonroot", user->ok(),
                             "a user without root's rights (switching to nobody was refused)");
        }
        Recorder recorder(dir);
        FakeDocument document;
        document.text = QByteArray(256 * 1024, 'x');
        recorder.add(&document, document.source());
        QSignalSpy lost(&recorder, &Recorder::protectionLost);
        QSignalSpy restored(&recorder, &Recorder::protectionRestored);
        QSignalSpy written(&recorder, &Recorder::written);
        for (int round = 1; round <= 2; ++round) {
            recorder.edited(&document);
            recorder.recordChanged();
            QTRY_COMPARE_WITH_TIMEOUT(written.size(), round, waits::Events);
        }
        QCOMPARE(lost.size(), 1);
        QVERIFY(recorder.isFailing());
        QVERIFY(lost[0][0].toString().startsWith("Unsaved changes are not being protected"));
        QVERIFY(lost[0][0].toString().contains(dir));
        const QStringList left =
            QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        user.reset();
        full.release();
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(left, how == "full" ? QStringList{"filler"} : QStringList());
        recorder.recordChanged(); // the failed copy is still wanted
        QTRY_COMPARE_WITH_TIMEOUT(restored.size(), 1, waits::Events);
        QVERIFY(!recorder.isFailing());
        QCOMPARE(entryOf(recorder.fileOf(&document)).content, document.text);
    }

    // Saved while its copy was being written: the copy does not come back.
    void discardDuringAWrite() {
        Recorder recorder(dir);
        FakeDocument document;
        document.text = QByteArray(64 << 20, 'x');
        recorder.add(&document, document.source());
        QSignalSpy written(&recorder, &Recorder::written);
        recorder.recordChanged();
        recorder.discard(&document);
        QTRY_COMPARE_WITH_TIMEOUT(written.size(), 1, waits::Events);
        QVERIFY(!QFile::exists(recorder.fileOf(&document)));
    }

    void recordNowWaits() {
        Recorder recorder(dir);
        FakeDocument document;
        recorder.add(&document, document.source());
        // The file is read on the next line without running the event loop, so this call must
        // return only once the copy is on disk.
        recorder.recordChangedNow();
        QCOMPARE(entryOf(recorder.fileOf(&document)).content, QByteArray("typed"));
    }

    void offer_data() {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("restored");
        QTest::addColumn<bool>("filesKept");
        QTest::newRow("restore") << QList<int>{Dialogs::Yes} << 2 << false;
        QTest::newRow("discard") << QList<int>{Dialogs::No, Dialogs::Yes} << 0 << false;
        QTest::newRow("keep for later") << QList<int>{Dialogs::No, Dialogs::No} << 0 << true;
    }
    void offer() {
        QFETCH(QList<int>, answers);
        QFETCH(int, restored);
        QFETCH(bool, filesKept);
        Entry a{"/w/a.txt", "plain", "UTF-8", "a", 999999999, bootId(), 0, {}};
        Entry b{"Untitled:2", "rich", "", "{\\rtf1 b}", 999999999, bootId(), 0, {}};
        QVERIFY(writeEntry(dir + "/a.recovery", a));
        QVERIFY(writeEntry(dir + "/b.recovery", b));
        ScriptedDialogs dialogs;
        for (int answer : answers)
            dialogs.answerMessage(answer);
        QStringList seen;
        bool told = false;
        const int count = offerRestore(
            nullptr, leftBehind(dir),
            [&](const Entry& e) {
                seen << e.caption;
                return true;
            },
            [&] { told = true; });
        QCOMPARE(count, restored);
        QCOMPARE(dialogs.unanswered, 0);
        QCOMPARE(dialogs.asks.size(), answers.size());
        QVERIFY(dialogs.messages()[0].contains("\r\n/w/a.txt\r\n"));
        QVERIFY(dialogs.messages()[0].contains("\r\nUntitled:2\r\n"));
        QCOMPARE(seen.size(), restored);
        QCOMPARE(told, restored > 0);
        QCOMPARE(leftBehind(dir).size(), filesKept ? 2 : 0);
    }

    void terminationSignal_data() {
        QTest::addColumn<int>("number");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void terminationSignal() {
        QFETCH(int, number);
        TerminationSignals signals_;
        QSignalSpy spy(&signals_, &TerminationSignals::received);
        ::raise(number);
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, waits::Events);
        QCOMPARE(spy[0][0].toInt(), number);
    }
};

// The moc file is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
