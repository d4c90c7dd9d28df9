#include "Prerequisite.h"
#include "disktree/FileOperations.h"
#include "testing/ScriptedDialogs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/mount.h>
#include <sys/stat.h>

using namespace FileOperations;

namespace {

// Parent folders are made first, so a test can name a deep path in one call. QVERIFY returns from
// this helper only: a failed open marks the test as failed, but the caller goes on. The file is
// closed when f goes out of scope, so its bytes are complete before the operation under test
// starts.
void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that can't be opened gives a marker text, not empty bytes, so a lost file can't pass for
// an empty one. Size checks fail as well, since the marker is 9 bytes long.
QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every entry under a folder, relative, sorted; leftovers of a copy would show here.
QStringList contents(const QString& folder) {
    QStringList all;
    // System adds fifos and dangling links, which would otherwise be passed over. Links are listed
    // but not entered, as FollowSymlinks is not set.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        all << QDir(folder).relativeFilePath(it.next());
    all.sort();
    return all;
}

// Makes `mirror` show the folder `of` again: a real bind mount where mounting is allowed,
// otherwise an identity check that answers for `mirror` with the identity of `of`.
struct Mirror {
    QString mirror;
    bool mounted = false;
    Mirror(const QString& of, const QString& at, bool mount) : mirror(at) {
        QDir().mkpath(at);
        // Binding fails without the needed privilege; mounted then stays false and the stub below
        // takes over, just as when mount is false.
        mounted =
            mount && ::mount(QFile::encodeName(of).constData(), QFile::encodeName(at).constData(),
                             nullptr, MS_BIND, nullptr) == 0;
        if (mounted) return;
        // Destinations inside the stub must exist as real folders: for src/d holding sub, m/sub is
        // made. Files are not copied, so the stub matches its original in identity, not in
        // content.
        for (const QString& folder : QDir(of).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            QDir().mkpath(at + "/" + folder);
        const QByteArray from = QFile::encodeName(at), to = QFile::encodeName(of);
        readIdentity = [from, to](const QByteArray& path, bool follow, Identity& out) {
            // The slash keeps siblings out: with a mirror at w/m, the path w/m/sub is looked up as
            // w/src/d/sub, while w/mx goes to the system unchanged.
            const bool inside = path == from || path.startsWith(from + '/');
            return systemIdentity(inside ? to + path.mid(from.size()) : path, follow, out);
        };
    }
    // Also runs when a failed check returns from the test early. The mount must be gone before the
    // next init() deletes the work folder, or the removal would reach the source through it. The
    // identity check is reset in both cases, so later tests get the system's answer.
    ~Mirror() {
        if (mounted) ::umount2(QFile::encodeName(mirror).constData(), MNT_DETACH);
        readIdentity = systemIdentity;
    }
};

} // namespace

class TestFileOperations : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    QString src, dst;

private slots:
    // Qt finds the trash through XDG_DATA_HOME, so trashed files land under home/data/Trash and
    // not in the trash of whoever runs the tests.
    void initTestCase() {
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
    }
    void init() {
        QDir(home.path() + "/w").removeRecursively();
        src = home.path() + "/w/src";
        dst = home.path() + "/w/dst";
        QDir().mkpath(src);
        QDir().mkpath(dst);
        // 64 MiB, or 67,108,864 bytes. cancelledLongCopy() lowers this global to 1024, so it is
        // set again for each run, even after a test that failed early.
        progressThreshold = qint64(64) << 20;
    }

    void trashAndPermanentDelete_data() {
        QTest::addColumn<bool>("toTrash");
        QTest::addColumn<int>("answer");
        QTest::newRow("trash") << true << int(Dialogs::Yes);
        QTest::newRow("permanently") << false << int(Dialogs::Yes);
        QTest::newRow("declined") << true << int(Dialogs::No);
    }
    // Two paths go in, but one question has to cover both. Its wording must follow toTrash, since
    // it tells the user whether the files can be brought back.
    void trashAndPermanentDelete() {
        QFETCH(bool, toTrash);
        QFETCH(int, answer);
        // Qt's trash needs the data folder; start without it.
        QDir(home.path() + "/data").removeRecursively();
        write(src + "/one.txt", "1");
        write(src + "/folder/inner.txt", "2");
        ScriptedDialogs dialogs;
        dialogs.answerMessage(answer);
        const Result r = deletePaths(nullptr, {src + "/one.txt", src + "/folder"}, toTrash);
        QCOMPARE(dialogs.asks.size(), 1);
        QVERIFY(dialogs.asks[0].text.contains(toTrash ? "trash" : "permanently"));
        if (answer == Dialogs::No) {
            QCOMPARE(r, Result::Declined);
            QCOMPARE(contents(src), (QStringList{"folder", "folder/inner.txt", "one.txt"}));
            return;
        }
        QCOMPARE(r, Result::Done);
        QVERIFY(contents(src).isEmpty());
        // The data folder was removed at the start of this run, so anything found here is new.
        // Otherwise one.txt from the trash row would still lie here and fail the permanent row.
        const QString trash = home.path() + "/data/Trash/files";
        QCOMPARE(QFile::exists(trash + "/one.txt"), toTrash);
        QCOMPARE(QFile::exists(trash + "/folder/inner.txt"), toTrash);
    }

    void copyAndMove_data() {
        QTest::addColumn<bool>("move");
        QTest::newRow("copy") << false;
        QTest::newRow("move") << true;
    }
    void copyAndMove() {
        QFETCH(bool, move);
        write(src + "/a file.txt", "alpha");
        write(src + "/tree/-dash", "dash");
        write(src + "/tree/deeper/new\nline", "nl");
        QVERIFY(QFile::link("a file.txt", src + "/tree/link"));
        ScriptedDialogs dialogs;
        const Result r = transfer(nullptr, move ? Transfer::Move : Transfer::Copy,
                                  {src + "/a file.txt", src + "/tree"}, dst);
        QCOMPARE(r, Result::Done);
        QCOMPARE(dialogs.asks.size(), 0);
        QCOMPARE(contents(dst), (QStringList{"a file.txt", "tree", "tree/-dash", "tree/deeper",
                                             "tree/deeper/new\nline", "tree/link"}));
        QCOMPARE(read(dst + "/tree/deeper/new\nline"), QByteArray("nl"));
        // The link holds the relative text "a file.txt", and symLinkTarget() resolves it against
        // the link's own folder. Nothing exists at that path, as the file lies one level up: the
        // link must be recreated with its text unchanged, neither followed nor pointed back into
        // src.
        QCOMPARE(QFileInfo(dst + "/tree/link").symLinkTarget(), dst + "/tree/a file.txt");
        QCOMPARE(contents(src).isEmpty(), move);
    }

    // Copy and move across file systems go through the copy; the source goes only at the end.
    void moveAcrossFileSystems() {
        // A rename can't cross file systems (it fails with EXDEV), so a folder on a different one
        // than src is needed to reach the copying path. An empty string means none was found.
        const QString otherFileSystem = prerequisite::otherFileSystemFolder(src);
        SCRIVLET_REQUIRE("filesystem", !otherFileSystem.isEmpty(),
                         "a writable folder on a second file system (such as /dev/shm)");
        QTemporaryDir other(otherFileSystem + QStringLiteral("/scrivlet-XXXXXX"));
        QVERIFY(other.isValid());
        write(src + "/tree/x.txt", "x");
        write(src + "/top.txt", "t");
        ScriptedDialogs dialogs;
        QCOMPARE(transfer(nullptr, Transfer::Move, {src + "/tree", src + "/top.txt"}, other.path()),
                 Result::Done);
        QCOMPARE(contents(other.path()), (QStringList{"top.txt", "tree", "tree/x.txt"}));
        QVERIFY(contents(src).isEmpty());
    }

    // Yes replaces, No keeps the target and the source, Cancel stops everything.
    void replacingAsks_data() {
        QTest::addColumn<bool>("move");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<bool>("sourceKept");
        QTest::newRow("copy, yes") << false << int(Dialogs::Yes) << QByteArray("new") << true;
        QTest::newRow("copy, no") << false << int(Dialogs::No) << QByteArray("old") << true;
        QTest::newRow("move, yes") << true << int(Dialogs::Yes) << QByteArray("new") << false;
        QTest::newRow("move, no") << true << int(Dialogs::No) << QByteArray("old") << true;
        QTest::newRow("move, cancel") << true << int(Dialogs::Cancel) << QByteArray("old") << true;
    }
    void replacingAsks() {
        QFETCH(bool, move);
        QFETCH(int, answer);
        QFETCH(QByteArray, target);
        QFETCH(bool, sourceKept);
        write(src + "/f.txt", "new");
        write(dst + "/f.txt", "old");
        ScriptedDialogs dialogs;
        dialogs.answerMessage(answer);
        const Result r =
            transfer(nullptr, move ? Transfer::Move : Transfer::Copy, {src + "/f.txt"}, dst);
        // No is not a failure: the file is passed over and the result is still Done.
        QCOMPARE(r, answer == Dialogs::Cancel ? Result::Cancelled : Result::Done);
        QCOMPARE(dialogs.asks.size(), 1);
        QVERIFY(dialogs.asks[0].text.contains("replace"));
        QCOMPARE(read(dst + "/f.txt"), target);
        QCOMPARE(QFile::exists(src + "/f.txt"), sourceKept);
        // f.txt must be alone in the target, so a temporary file left beside it would be noticed
        // after any of the answers.
        QCOMPARE(contents(dst), QStringList{"f.txt"});
    }

    // Folders of the same name merge after one question; a file kept back keeps its folder.
    void mergingFolders() {
        write(src + "/d/same.txt", "new");
        write(src + "/d/other.txt", "o");
        write(dst + "/d/same.txt", "old");
        ScriptedDialogs dialogs;
        // Answers are used in the order the questions come: first for the folder d, then for
        // same.txt inside it. other.txt has no counterpart in the target and raises no question,
        // hence two in total.
        dialogs.answerMessage(Dialogs::Yes); // merge
        dialogs.answerMessage(Dialogs::No);  // keep the old same.txt
        QCOMPARE(transfer(nullptr, Transfer::Move, {src + "/d"}, dst), Result::Done);
        QCOMPARE(dialogs.asks.size(), 2);
        QCOMPARE(read(dst + "/d/same.txt"), QByteArray("old"));
        QCOMPARE(read(dst + "/d/other.txt"), QByteArray("o"));
        QCOMPARE(contents(src), (QStringList{"d", "d/same.txt"}));
    }

    void refusals_data() {
        QTest::addColumn<bool>("move");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("message");
        QTest::newRow("move into itself") << true << "src/d"
                                          << "src/d"
                                          << "Cannot move the folder";
        QTest::newRow("move into its subfolder") << true << "src/d"
                                                 << "src/d/sub"
                                                 << "Cannot move the folder";
        QTest::newRow("copy into its subfolder") << false << "src/d"
                                                 << "src/d/sub"
                                                 << "Cannot copy the folder";
        QTest::newRow("copy onto itself") << false << "src/d"
                                          << "src"
                                          << "already in this folder";
        QTest::newRow("missing source") << false << "src/none"
                                        << "dst"
                                        << "No such file";
        QTest::newRow("folder in the way") << false << "src/d/sub"
                                           << "dst"
                                           << "Is a directory";
    }
    void refusals() {
        QFETCH(bool, move);
        QFETCH(QString, source);
        QFETCH(QString, folder);
        QFETCH(QString, message);
        write(src + "/d/sub/f.txt", "f");
        QDir().mkpath(dst + "/sub/f.txt"); // a folder where a file would go
        const QStringList before = contents(home.path() + "/w");
        ScriptedDialogs dialogs;
        if (source == "src/d/sub") dialogs.answerMessage(Dialogs::Yes); // merge the folders
        dialogs.expectOk();
        const QString w = home.path() + "/w/";
        const Result r =
            transfer(nullptr, move ? Transfer::Move : Transfer::Copy, {w + source}, w + folder);
        QCOMPARE(r, Result::Failed);
        QVERIFY2(dialogs.messages().last().contains(message),
                 qPrintable(dialogs.messages().last()));
        QCOMPARE(contents(home.path() + "/w"), before);
    }

    // A cancelled long copy leaves no partial file behind and keeps the source.
    void cancelledLongCopy_data() {
        QTest::addColumn<bool>("move");
        QTest::newRow("copy") << false;
        QTest::newRow("move") << true;
    }
    void cancelledLongCopy() {
        QFETCH(bool, move);
        QTemporaryDir other(QStringLiteral("/dev/shm/scrivlet-XXXXXX"));
        // A move within one file system can be a plain rename, which copies no bytes and leaves
        // nothing to cancel. The move row therefore goes to /dev/shm if a folder can be made
        // there.
        const QString target = move && other.isValid() ? other.path() : dst;
        write(src + "/small.txt", "s");
        write(src + "/big.bin", QByteArray(3 << 20, 'b'));
        // Low enough for the 3 MiB file (3,145,728 bytes) to bring up the progress dialog; it
        // would stay far below the 64 MiB that init() sets.
        progressThreshold = 1024;
        ScriptedDialogs dialogs;
        bool sawDialog = false;
        // Stands in for the user while the modal dialog is open. A dialog of another type is
        // rejected at once and leaves sawDialog false, which fails the check after the transfer.
        dialogs.answerModal([&](QDialog* d) {
            auto* dialog = qobject_cast<TransferDialog*>(d);
            if (!dialog) return int(QDialog::Rejected);
            sawDialog = true;
            // Cancel once the big file is half way.
            connect(dialog, &TransferDialog::progressed, dialog, [dialog](qint64 done, qint64) {
                if (done > (1 << 20)) dialog->cancelButton->click();
            });
            // The connection must be in place by now: progress is reported during run(), and the
            // result is read as soon as it returns.
            dialog->run();
            return dialog->result() == Result::Done ? int(QDialog::Accepted)
                                                    : int(QDialog::Rejected);
        });
        if (move) dialogs.expectOk(); // what was moved before the cancel
        const Result r = transfer(nullptr, move ? Transfer::Move : Transfer::Copy,
                                  {src + "/small.txt", src + "/big.bin"}, target);
        QVERIFY(sawDialog);
        QCOMPARE(r, Result::Cancelled);
        QCOMPARE(dialogs.unanswered, 0);
        if (move) QVERIFY(dialogs.messages().value(0).contains("Not moved: " + src + "/big.bin"));
        QVERIFY(!contents(target).contains("big.bin"));
        // Stricter than the check before it: a partial file under a temporary name fails too.
        // small.txt may be there, as it comes before big.bin in the list.
        for (const QString& name : contents(target))
            QVERIFY2(name == "small.txt", qPrintable(name));
        QCOMPARE(read(src + "/big.bin").size(), 3 << 20);
    }

    // A second mount of the same folder is the same folder: nothing is replaced by itself.
    void secondMountOfTheSameFolder_data() {
        QTest::addColumn<bool>("move");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("mirrored");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("mount");
        for (const bool mount : {true, false}) {
            const char* how = mount ? "mounted" : "stubbed";
            QTest::addRow("%s: move a file into its own folder", how) << true << "src/d/f.txt"
                                                                      << "src/d"
                                                                      << "m"
                                                                      << "" << mount;
            QTest::addRow("%s: copy a file into its own folder", how)
                << false << "src/d/f.txt"
                << "src/d"
                << "m"
                << "already in this folder" << mount;
            QTest::addRow("%s: move a folder into itself", how)
                << true << "src/d"
                << "src/d"
                << "m/sub"
                << "Cannot move the folder" << mount;
            QTest::addRow("%s: copy a folder into itself", how)
                << false << "src/d"
                << "src/d"
                << "m"
                << "Cannot copy the folder" << mount;
            QTest::addRow("%s: move a folder onto itself", how) << true << "src/d"
                                                                << "src/d"
                                                                << "dst/d"
                                                                << "are the same folder" << mount;
            QTest::addRow("%s: copy a folder onto itself", how) << false << "src/d"
                                                                << "src/d"
                                                                << "dst/d"
                                                                << "are the same folder" << mount;
        }
    }
    void secondMountOfTheSameFolder() {
        QFETCH(bool, move);
        QFETCH(QString, source);
        QFETCH(QString, mirrored);
        QFETCH(QString, folder);
        QFETCH(QString, message);
        QFETCH(bool, mount);
        const QString w = home.path() + "/w/";
        write(w + "src/d/f.txt", "keep me");
        write(w + "src/d/sub/g.txt", "and me");
        // "dst/d" mirrors the folder itself; otherwise the mirror is "m".
        const QString at = folder == "dst/d" ? w + "dst/d" : w + "m";
        Mirror mirror(w + mirrored, at, mount);
        qInfo("%s", mirror.mounted ? "through a real bind mount" : "through a stubbed identity");
        if (mount && !mirror.mounted) qInfo("mount --bind is not allowed here");
        const QStringList before = contents(w + "src");
        ScriptedDialogs dialogs;
        if (!message.isEmpty()) dialogs.expectOk();
        const Result r = transfer(nullptr, move ? Transfer::Move : Transfer::Copy, {w + source},
                                  folder == "dst/d" ? w + "dst" : w + folder);
        QCOMPARE(r, message.isEmpty() ? Result::Done : Result::Failed);
        QCOMPARE(dialogs.unanswered, 0);
        QCOMPARE(dialogs.messages().size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) QVERIFY(dialogs.messages().first().contains(message));
        QCOMPARE(contents(w + "src"), before);
        QCOMPARE(read(w + "src/d/f.txt"), QByteArray("keep me"));
        QCOMPARE(read(w + "src/d/sub/g.txt"), QByteArray("and me"));
    }

    // A move that stops part way says in one message what arrived and what stayed; a folder
    // it created has the source folder's permissions.
    void moveStoppedPartWay() {
        QTemporaryDir other(QStringLiteral("/dev/shm/scrivlet-XXXXXX"));
        QVERIFY2(other.isValid(), "a second file system is needed to copy across");
        write(src + "/a.txt", "a");
        write(src + "/tree/a.txt", "ta");
        // A fifo has no stored bytes to copy, so the move across file systems stops at it: a.txt
        // has arrived by then, tree is half done and c.txt is not begun.
        QCOMPARE(::mkfifo(QFile::encodeName(src + "/tree/b.fifo").constData(), 0600), 0);
        // With the common umask 022 a new folder gets 0755, so 0750 shows whether the permissions
        // were really carried over.
        QCOMPARE(::chmod(QFile::encodeName(src + "/tree").constData(), 0750), 0);
        write(src + "/c.txt", "c");
        ScriptedDialogs dialogs;
        dialogs.expectOk();
        const Result r = transfer(nullptr, Transfer::Move,
                                  {src + "/a.txt", src + "/tree", src + "/c.txt"}, other.path());
        QCOMPARE(r, Result::Failed);
        QCOMPARE(dialogs.messages().size(), 1);
        const QString text = dialogs.messages().first();
        QVERIFY2(text.contains("Moved to \"" + other.path() + "\": " + src + "/a.txt\r\n") &&
                     text.contains("Partly moved (what was not moved is still there): " + src +
                                   "/tree\r\n") &&
                     text.endsWith("Not moved: " + src + "/c.txt") &&
                     text.contains(src + "/tree/b.fifo"),
                 qPrintable(text));
        QCOMPARE(contents(other.path()), (QStringList{"a.txt", "tree", "tree/a.txt"}));
        // What arrived is gone from the source even though the move failed as a whole; nothing is
        // rolled back.
        QCOMPARE(contents(src), (QStringList{"c.txt", "tree", "tree/b.fifo"}));
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(other.path() + "/tree").constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, 0750u);
    }

    void renameAndCreate() {
        write(src + "/a", "a");
        write(src + "/b", "b");
        // A plain rename() would silently replace b. Here the existing name must be refused with
        // an errno value and b must keep its bytes; 0 means success.
        QCOMPARE(renameEntry(src + "/a", src + "/b"), EEXIST);
        QCOMPARE(read(src + "/b"), QByteArray("b"));
        QCOMPARE(renameEntry(src + "/a", src + "/c"), 0);
        QCOMPARE(contents(src), (QStringList{"b", "c"}));
        QCOMPARE(createFolder(src + "/n"), 0);
        QCOMPARE(createFolder(src + "/n"), EEXIST);
        QVERIFY(isFolder(src + "/n"));
        QVERIFY(QFile::link(src + "/gone", src + "/dangling"));
        // The link's target was never made. exists() has to report the link itself, where
        // QFile::exists() would follow it and say false, so a name held by a dangling link counts
        // as taken.
        QVERIFY(exists(src + "/dangling"));
        QVERIFY(!isFolder(src + "/dangling"));
    }
};

// Supplies main(). The moc output is included below because the Q_OBJECT class is defined in a
// .cpp file.
QTEST_MAIN(TestFileOperations)
#include "tst_fileoperations.moc"
