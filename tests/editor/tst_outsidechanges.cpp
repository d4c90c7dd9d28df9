#include "Waits.h"
#include "editor/OutsideChanges.h"
#include "platform/FileChangedBar.h"

#include <QFileSystemWatcher>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <sys/stat.h>
#include <utime.h>

using namespace outside;

namespace {

// Rewrites the file in place and gives it the present time, so a test that needs a particular time
// calls setModified() afterwards.
void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Sets the modification time, so a rewrite can keep or change it on purpose.
void setModified(const QString& path, qint64 seconds) {
    // The first field is the access time and the second the modification time, both in whole
    // seconds.
    const struct utimbuf times = {time_t(seconds), time_t(seconds)};
    QCOMPARE(::utime(QFile::encodeName(path).constData(), &times), 0);
}

} // namespace

// Lets the spy's QVariant arguments be read back as Change. It has to stand outside any namespace
// and before the first such use.
Q_DECLARE_METATYPE(outside::Change)

class TestOutsideChanges : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    // What another program does to the file, and what the document is told.
    void check_data() {
        QTest::addColumn<QString>("outside");
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("newer");
        QTest::newRow("nothing") << "" << int(Change::None) << false;
        // In this row and the next the time moves but the bytes do not, so a new time alone must
        // not count as a change.
        QTest::newRow("touched") << "touch" << int(Change::None) << false;
        QTest::newRow("same bytes rewritten") << "rewrite same" << int(Change::None) << false;
        // The size stays at 8 bytes, so it takes the contents to tell the two apart.
        QTest::newRow("changed, same size") << "same size" << int(Change::Changed) << true;
        QTest::newRow("appended") << "append" << int(Change::Changed) << true;
        QTest::newRow("replaced by a rename") << "rename over" << int(Change::Changed) << true;
        // With the file gone there is nothing newer that saving could overwrite, hence false.
        QTest::newRow("deleted") << "delete" << int(Change::Deleted) << false;
    }
    void check() {
        QFETCH(QString, outside);
        QFETCH(int, change);
        QFETCH(bool, newer);
        // Named after the row, because the rows share one folder.
        const QString path = dir.filePath(QTest::currentDataTag());
        write(path, "one\ntwo\n");
        // A time far in the past makes sure that any later write gives a different one.
        setModified(path, 1000000);
        DiskWatch watch;
        QObject document;
        watch.track(&document, path);
        if (outside == "touch") setModified(path, 2000000);
        if (outside == "rewrite same") write(path, "one\ntwo\n");
        if (outside == "same size") {
            write(path, "one\nTWO\n");
            setModified(path, 1000001);
        }
        if (outside == "append") write(path, "one\ntwo\nthree\n");
        if (outside == "rename over") {
            write(path + ".new", "new\n");
            // QFile::rename() refuses a target that exists, so the old file is removed first.
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::rename(path + ".new", path));
        }
        if (outside == "delete") QVERIFY(QFile::remove(path));
        QCOMPARE(int(watch.check(&document)), change);
        QCOMPARE(int(watch.check(&document)), int(Change::None)); // told once
        // The change is reported once but not forgotten: the file still counts as newer until
        // keep() accepts it.
        QCOMPARE(watch.isNewerOnDisk(&document), newer);
        watch.keep(&document);
        QVERIFY(!watch.isNewerOnDisk(&document));
    }

    // A large file is hashed off the UI thread; once that is done a touch is no change.
    void largeFileHashedLater() {
        const QString path = dir.filePath("large.txt");
        // 5 MiB, large enough for the hash to be computed in the background.
        write(path, QByteArray(5 << 20, 'x'));
        setModified(path, 1000000);
        DiskWatch watch;
        QObject document;
        watch.track(&document, path);
        // Without the finished hash there would be nothing to compare the touched file's contents
        // with.
        watch.waitForHashes();
        setModified(path, 2000000);
        QCOMPARE(watch.check(&document), Change::None);
        // Same size as before, so the difference lies in the bytes alone.
        write(path, QByteArray(5 << 20, 'y'));
        QCOMPARE(watch.check(&document), Change::Changed);
    }

    // The watch reports by itself, also after the file was replaced by a rename once.
    void watchReports() {
        const QString path = dir.filePath("watched.txt");
        write(path, "a");
        DiskWatch watch;
        QObject document, other;
        watch.track(&document, path);
        watch.track(&other, dir.filePath("other.txt"));
        QSignalSpy spy(&watch, &DiskWatch::changedOnDisk);
        write(path + ".new", "bb");
        QCOMPARE(::rename(QFile::encodeName(path + ".new"), QFile::encodeName(path)), 0);
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, waits::Events);
        QCOMPARE(spy[0][0].value<QObject*>(), &document);
        QCOMPARE(spy[0][1].value<Change>(), Change::Changed);
        write(path, "ccc");
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 2, waits::Events);
        // Our own save is recorded: once the watch has looked at the file, no report follows.
        auto* watcher = watch.findChild<QFileSystemWatcher*>();
        QVERIFY(watcher);
        QSignalSpy looked(watcher, &QFileSystemWatcher::fileChanged); // after the watch's own
        write(path, "dddd");
        watch.track(&document, path);
        QTRY_VERIFY_WITH_TIMEOUT(!looked.isEmpty(), waits::Events);
        QCOMPARE(spy.size(), 2);
        QVERIFY(QFile::remove(path));
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 3, waits::Events);
        QCOMPARE(spy[2][1].value<Change>(), Change::Deleted);
    }

    // The second argument says whether the document has unsaved text. It decides between reloading
    // and asking when the file changed, and makes no difference when the file was deleted.
    void reactions() {
        QCOMPARE(reactionTo(Change::Changed, false), Reaction::Reload);
        QCOMPARE(reactionTo(Change::Changed, true), Reaction::ShowChangedBar);
        QCOMPARE(reactionTo(Change::Deleted, false), Reaction::ShowDeletedBar);
        QCOMPARE(reactionTo(Change::Deleted, true), Reaction::ShowDeletedBar);
        QCOMPARE(reactionTo(Change::None, true), Reaction::None);
    }

    void differences() {
        QCOMPARE(lineDifferences("a\nb", "a\nb"), QString());
        const QString listing = lineDifferences("1\n2\n3\n4\n5\n6\n7\n8\n9\n10",
                                                "1\n2\n3\n4\nfive\n6\n7\n8\n9\n10\n11");
        QCOMPARE(listing, QStringLiteral("--- on disk\n+++ this document\n"
                                         "@@ line 3 @@\n 3\n 4\n-5\n+five\n 6\n 7\n"
                                         "@@ line 9 @@\n 9\n 10\n+11\n"));
    }

    void bar() {
        FileChangedBar bar;
        bar.showChanged();
        QVERIFY(bar.isVisible());
        QCOMPARE(bar.label->text(), QStringLiteral("The file has been changed on disk."));
        QSignalSpy reload(&bar, &FileChangedBar::reloadRequested);
        QSignalSpy differences(&bar, &FileChangedBar::differencesRequested);
        // Looking at the differences settles nothing, so the bar stays; reloading answers it and
        // hides it.
        bar.differencesButton->click();
        QCOMPARE(differences.size(), 1);
        QVERIFY(bar.isVisible());
        bar.reloadButton->click();
        QCOMPARE(reload.size(), 1);
        QVERIFY(!bar.isVisible());
        // A deleted file can be neither reloaded nor compared, so those two buttons go away.
        bar.showDeleted();
        QVERIFY(bar.label->text().contains("deleted"));
        QVERIFY(bar.reloadButton->isHidden() && bar.differencesButton->isHidden());
    }
};

QTEST_MAIN(TestOutsideChanges)
#include "tst_outsidechanges.moc"
