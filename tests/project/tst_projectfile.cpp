/*
 * Checks how ProjectFile turns the bytes of a project file into entries and back. The decoding
 * cases feed byte arrays straight to decode, while the others go through real files in a temporary
 * folder that is deleted when its test ends. Reading has to report lines it leaves out instead of
 * losing them silently, and a write that fails must leave existing files alone.
 */
#include "project/ProjectFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A file that can't be opened gives the same empty array as an empty file.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// The file is closed when f goes out of scope, so the bytes are on disk before the caller reads
// them.
void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

class TestProjectFile : public QObject {
    Q_OBJECT
private slots:
    void decodeLines_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("entries");
        const QStringList ab{"/a b/x.htm", "c.txt"};
        QTest::newRow("crlf") << QByteArray("/a b/x.htm\r\nc.txt\r\n") << ab;
        QTest::newRow("lone cr") << QByteArray("/a b/x.htm\rc.txt\r") << ab;
        QTest::newRow("lone lf") << QByteArray("/a b/x.htm\nc.txt\n") << ab;
        QTest::newRow("no last end") << QByteArray("/a b/x.htm\r\nc.txt") << ab;
        QTest::newRow("empty lines") << QByteArray("\r\n/a b/x.htm\r\n\r\n\n\rc.txt\r\n\r\n") << ab;
        QTest::newRow("spaces kept") << QByteArray("  x \r\n") << QStringList{"  x "};
        QTest::newRow("duplicates") << QByteArray("x\r\nx\r\n") << QStringList{"x", "x"};
        QTest::newRow("empty") << QByteArray() << QStringList();
        QTest::newRow("windows-1252") << QByteArray("caf\xe9\r\n") << QStringList{"caf\u00e9"};
        QTest::newRow("utf-8") << QByteArray("caf\xc3\xa9\r\n") << QStringList{"caf\u00e9"};
        // The length of 5 is passed because the one-argument constructor would stop at the NUL and
        // keep only "a".
        QTest::newRow("nul") << QByteArray("a\0b\r\n", 5)
                             << QStringList{QString("a") + QChar(0) + "b"};
    }
    void decodeLines() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, entries);
        // Starts at -1, so the check for 0 passes only if decode really sets the count.
        int dropped = -1;
        QCOMPARE(ProjectFile::decode(bytes, &dropped), entries);
        QCOMPARE(dropped, 0);
    }

    void roundTripAndEmptyFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("p.prj");
        const QStringList entries{"/w/site/index.htm", "/d/manual.pdf.lnk", "/w/site/images/"};
        QVERIFY(ProjectFile::write(path, entries));
        QCOMPARE(bytesOf(path),
                 QByteArray("/w/site/index.htm\r\n/d/manual.pdf.lnk\r\n/w/site/images/\r\n"));
        const ProjectFile::ReadResult r = ProjectFile::read(path);
        QVERIFY(r.ok);
        QCOMPARE(r.entries, entries);

        QVERIFY(ProjectFile::write(path, {}));
        QCOMPARE(QFileInfo(path).size(), 0);
        QVERIFY(ProjectFile::read(path).ok);
        QVERIFY(ProjectFile::read(path).entries.isEmpty());
    }

    void failures() {
        QTemporaryDir dir;
        const ProjectFile::ReadResult missing = ProjectFile::read(dir.filePath("none.prj"));
        QVERIFY(!missing.ok);
        QVERIFY(missing.missing);
        const ProjectFile::ReadResult folder = ProjectFile::read(dir.path());
        QVERIFY(!folder.ok);
        QVERIFY(!folder.missing);
        QVERIFY(!folder.error.isEmpty());

        // A failed save leaves the old file whole.
        const QString path = dir.filePath("p.prj");
        QVERIFY(ProjectFile::write(path, {"old"}));
        QString error;
        // p.prj is a plain file, so nothing can be created beneath it and the write has to fail.
        QVERIFY(!ProjectFile::write(dir.filePath("p.prj/child.prj"), {"new"}, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(bytesOf(path), QByteArray("old\r\n"));
    }

    // The line cut by the size limit and the lines after it are counted, not shown.
    void linesBeyondTheSizeLimitCount() {
        QTemporaryDir dir;
        const QString path = dir.filePath("huge.prj");
        QByteArray bytes;
        for (int i = 0; i < 10; ++i)
            bytes += "/f/" + QByteArray::number(i) + "\r\n";
        // The four dropped lines are the run of x, /a, /b and /c. The empty line between /a and /b
        // isn't counted, and /c counts without a line end.
        bytes += QByteArray(ProjectFile::MaxFileBytes, 'x') + "\r\n/a\r\n\r\n/b\n/c";
        put(path, bytes);
        const ProjectFile::ReadResult r = ProjectFile::read(path);
        QVERIFY(r.ok && r.truncated);
        QCOMPARE(r.entries.size(), 10);
        QCOMPARE(r.entries.last(), QString("/f/9"));
        QCOMPARE(r.droppedLines, 4);
    }

    void capsOnHugeOrBadFiles() {
        QTemporaryDir dir;
        const QString path = dir.filePath("big.prj");
        QByteArray bytes;
        for (int i = 0; i < 40000; ++i)
            bytes += "/f/" + QByteArray::number(i) + "\r\n";
        bytes += QByteArray(ProjectFile::MaxEntryLength + 1, 'x') + "\r\n";
        // These 9 bytes include two NULs, hence the explicit length. This line and the overlong
        // one before it follow the 40000 short ones, which gives the + 2 in the expected count.
        bytes += QByteArray("\xff\xfe\0\0bad\r\n", 9);
        put(path, bytes);
        const ProjectFile::ReadResult r = ProjectFile::read(path);
        QVERIFY(r.ok);
        QCOMPARE(r.entries.size(), ProjectFile::MaxEntries);
        QCOMPARE(r.entries.last(), QString("/f/%1").arg(ProjectFile::MaxEntries - 1));
        QCOMPARE(r.droppedLines, 40000 - ProjectFile::MaxEntries + 2);

        int dropped = 0;
        // An overlong line is skipped by itself: "ok" after it is still read.
        const QStringList one = ProjectFile::decode(
            QByteArray(ProjectFile::MaxEntryLength + 1, 'y') + "\nok\n", &dropped);
        QCOMPARE(one, QStringList{"ok"});
        QCOMPARE(dropped, 1);
    }
};

QTEST_MAIN(TestProjectFile)
#include "tst_projectfile.moc"
