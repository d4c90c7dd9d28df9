// The checked read and the safe save on their own: what stands at a path decides whether it is
// read at all, reads stop at their cap, and a save that fails half-way leaves the old content
// (and no stray files) behind, also when it wrote into the file itself.

#include "platform/CheckedRead.h"
#include "platform/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

class TestCheckedIo : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString at(const QString& name) const { return dir.filePath(name); }

private slots:
    void initTestCase() {
        QCOMPARE(::mkfifo(QFile::encodeName(at("pipe")).constData(), 0600), 0);
        QVERIFY(QDir().mkpath(at("folder")));
        write(at("ten"), "0123456789");
    }

    void reading_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<bool>("refuseLarger");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("truncated");
        QTest::addColumn<QString>("why");
        QTest::newRow("whole") << "ten" << qint64(10) << true << true << QByteArray("0123456789")
                               << false << "";
        QTest::newRow("cut at the cap")
            << "ten" << qint64(4) << false << true << QByteArray("0123") << true << "";
        QTest::newRow("too large") << "ten" << qint64(4) << true << false << QByteArray() << false
                                   << "The file is 10 bytes; at most 4 bytes of it can be read.";
        QTest::newRow("named pipe") << "pipe" << qint64(4) << false << false << QByteArray()
                                    << false << "Not a regular file (a named pipe)";
        QTest::newRow("device") << "/dev/zero" << qint64(4) << false << false << QByteArray()
                                << false << "Not a regular file (a device)";
        QTest::newRow("folder") << "folder" << qint64(4) << false << false << QByteArray() << false
                                << "Is a directory";
        QTest::newRow("missing") << "gone" << qint64(4) << false << false << QByteArray() << false
                                 << "No such file or directory";
    }
    void reading() {
        QFETCH(QString, path);
        QFETCH(qint64, cap);
        QFETCH(bool, refuseLarger);
        if (!path.startsWith('/')) path = at(path);
        const checkedread::Result r = checkedread::readFile(
            path, cap,
            refuseLarger ? checkedread::TooLarge::Refuse : checkedread::TooLarge::Truncate);
        QTEST(r.ok, "ok");
        QTEST(r.data, "data");
        QTEST(r.truncated, "truncated");
        QTEST(r.failure.description, "why");
    }

    // Standard input may be a pipe that never ends: read up to the cap.
    void streamStopsAtItsCap() {
        int ends[2];
        QCOMPARE(::pipe(ends), 0);
        QCOMPARE(::write(ends[1], "abcdef", 6), ssize_t(6));
        const checkedread::Result r = checkedread::readStream(ends[0], 4);
        ::close(ends[0]);
        ::close(ends[1]);
        QVERIFY(r.ok);
        QCOMPARE(r.data, QByteArray("abcd"));
        QVERIFY(r.truncated);
    }

    // A write that fails midway, replacing the file or writing into it (a second name):
    // the old content stays under every name, and no other file is left in the folder.
    void failedSaveLeavesTheOldContent_data() {
        QTest::addColumn<bool>("linked");
        QTest::newRow("replaced") << false;
        QTest::newRow("in place (hard link)") << true;
    }
    void failedSaveLeavesTheOldContent() {
        QFETCH(bool, linked);
        QTemporaryDir folder;
        const QString path = folder.filePath("doc.txt"), other = folder.filePath("other.txt");
        write(path, "old\n");
        if (linked) QCOMPARE(::link(QFile::encodeName(path), QFile::encodeName(other)), 0);
        // A file-size limit makes the disk "full" past a few kilobytes.
        rlimit before{};
        ::getrlimit(RLIMIT_FSIZE, &before);
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit tiny = before;
        tiny.rlim_cur = 4096;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
        const safesave::Result r = safesave::writeFile(path, QByteArray(64 * 1024, 'n'));
        ::setrlimit(RLIMIT_FSIZE, &before);
        QVERIFY(!r.ok);
        QCOMPARE(r.error, EFBIG);
        QCOMPARE(r.inPlace, false);
        QCOMPARE(read(path), QByteArray("old\n"));
        QStringList expected{"doc.txt"};
        if (linked) {
            QCOMPARE(read(other), QByteArray("old\n"));
            expected << "other.txt";
        }
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), expected);
        // And once there is room, the same save goes through under both names.
        const safesave::Result again = safesave::writeFile(path, QByteArray("new\n"));
        QVERIFY(again.ok);
        QCOMPARE(again.inPlace, linked);
        QCOMPARE(read(linked ? other : path), QByteArray("new\n"));
    }

    void nothingIsWrittenIntoAPipe() {
        const safesave::Result r = safesave::writeFile(at("pipe"), QByteArray("x"));
        QVERIFY(!r.ok);
        QCOMPARE(r.description, QString("Not a regular file (a named pipe)"));
    }
};

QTEST_MAIN(TestCheckedIo)
#include "tst_checkedio.moc"
