#include "Prerequisite.h"
#include "disktree/FileOperations.h"
#include "platform/ScriptedDialogs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace FileOperations;

namespace {

void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every entry under a folder, relative, sorted; leftovers of a copy would show here.
QStringList contents(const QString& folder) {
    QStringList all;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        all << QDir(folder).relativeFilePath(it.next());
    all.sort();
    return all;
}

} // namespace

class TestFileOperations : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    QString src, dst;

private slots:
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
        progressThreshold = qint64(64) << 20;
    }

    void trashAndPermanentDelete_data() {
        QTest::addColumn<bool>("toTrash");
        QTest::addColumn<int>("answer");
        QTest::newRow("trash") << true << int(Dialogs::Yes);
        QTest::newRow("permanently") << false << int(Dialogs::Yes);
        QTest::newRow("declined") << true << int(Dialogs::No);
    }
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
        QCOMPARE(QFileInfo(dst + "/tree/link").symLinkTarget(), dst + "/tree/a file.txt");
        QCOMPARE(contents(src).isEmpty(), move);
    }

    // Copy and move across file systems go through the copy; the source goes only at the end.
    void moveAcrossFileSystems() {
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
        QCOMPARE(r, answer == Dialogs::Cancel ? Result::Cancelled : Result::Done);
        QCOMPARE(dialogs.asks.size(), 1);
        QVERIFY(dialogs.asks[0].text.contains("replace"));
        QCOMPARE(read(dst + "/f.txt"), target);
        QCOMPARE(QFile::exists(src + "/f.txt"), sourceKept);
        QCOMPARE(contents(dst), QStringList{"f.txt"});
    }

    // Folders of the same name merge after one question; a file kept back keeps its folder.
    void mergingFolders() {
        write(src + "/d/same.txt", "new");
        write(src + "/d/other.txt", "o");
        write(dst + "/d/same.txt", "old");
        ScriptedDialogs dialogs;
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
        const QString w = home.path() + "/w/";
        const Result r =
            transfer(nullptr, move ? Transfer::Move : Transfer::Copy, {w + source}, w + folder);
        QCOMPARE(r, Result::Failed);
        QVERIFY2(dialogs.messages().join("|").contains(message),
                 qPrintable(dialogs.messages().join("|")));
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
        const QString target = move && other.isValid() ? other.path() : dst;
        write(src + "/small.txt", "s");
        write(src + "/big.bin", QByteArray(3 << 20, 'b'));
        progressThreshold = 1024;
        ScriptedDialogs dialogs;
        bool sawDialog = false;
        dialogs.answerModal([&](QDialog* d) {
            auto* dialog = qobject_cast<TransferDialog*>(d);
            if (!dialog) return int(QDialog::Rejected);
            sawDialog = true;
            // Cancel once the big file is half way.
            connect(dialog, &TransferDialog::progressed, dialog, [dialog](qint64 done, qint64) {
                if (done > (1 << 20)) dialog->cancelButton->click();
            });
            dialog->run();
            return dialog->result() == Result::Done ? int(QDialog::Accepted)
                                                    : int(QDialog::Rejected);
        });
        const Result r = transfer(nullptr, move ? Transfer::Move : Transfer::Copy,
                                  {src + "/small.txt", src + "/big.bin"}, target);
        QVERIFY(sawDialog);
        QCOMPARE(r, Result::Cancelled);
        QVERIFY(!contents(target).contains("big.bin"));
        for (const QString& name : contents(target))
            QVERIFY2(name == "small.txt", qPrintable(name));
        QCOMPARE(read(src + "/big.bin").size(), 3 << 20);
    }

    void renameAndCreate() {
        write(src + "/a", "a");
        write(src + "/b", "b");
        QCOMPARE(renameEntry(src + "/a", src + "/b"), EEXIST);
        QCOMPARE(read(src + "/b"), QByteArray("b"));
        QCOMPARE(renameEntry(src + "/a", src + "/c"), 0);
        QCOMPARE(contents(src), (QStringList{"b", "c"}));
        QCOMPARE(createFolder(src + "/n"), 0);
        QCOMPARE(createFolder(src + "/n"), EEXIST);
        QVERIFY(isFolder(src + "/n"));
        QVERIFY(QFile::link(src + "/gone", src + "/dangling"));
        QVERIFY(exists(src + "/dangling"));
        QVERIFY(!isFolder(src + "/dangling"));
    }
};

QTEST_MAIN(TestFileOperations)
#include "tst_fileoperations.moc"
