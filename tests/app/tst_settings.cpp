#include "app/SettingsCatalogue.h"
#include "app/StartupSequence.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"
#include "testing/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace settings;

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    // Two running programs: each write keeps what the other wrote, and its own changes win
    // only for the keys it changed.
    void twoStoresWriteDifferentKeysToOneFile() {
        QTemporaryDir dir;
        const QString path = dir.path() + "/settings.ini";
        const QString app = Dialogs::applicationTitle();
        // Both stores are built before the first write, so neither can learn the other's keys
        // while it is being constructed. Each save has to take in what the file holds by then.
        SettingsStore first(path), second(path);
        first.SaveSetting(app, General, "Font", "Arial,12");
        second.SaveSetting(app, General, "Tabs", "4");
        first.SaveSetting(app, RecentFiles, "RecentFile1", "/a.prj");
        second.setToolbarLayout(app, "New|Save");
        second.SaveSetting(app, General, "Font", "Mono,9"); // the later change of a key wins
        first.SaveSetting(app, General, "AutoCopy", "True");
        // A third store reads the file from scratch; what the first two still hold in memory
        // cannot hide a lost key.
        SettingsStore after(path);
        QCOMPARE(after.GetSetting(app, General, "Font"), QString("Mono,9"));
        QCOMPARE(after.GetSetting(app, General, "Tabs"), QString("4"));
        QCOMPARE(after.GetSetting(app, General, "AutoCopy"), QString("True"));
        QCOMPARE(after.GetSetting(app, RecentFiles, "RecentFile1"), QString("/a.prj"));
        QCOMPARE(after.toolbarLayout(app), QString("New|Save"));
        QVERIFY(first.lastWriteOk() && second.lastWriteOk());
        // No lock file may stay behind once the writes are done.
        QVERIFY(!QFile::exists(path + ".lock"));
    }

    // A write that cannot reach the disk is told once per run, with the path and the reason.
    void failedWriteIsShownOnce() {
        QTemporaryDir dir;
        const QString path = dir.path() + "/settings.ini";
        QVERIFY(QDir().mkpath(path)); // a folder where the file should be
        ScriptedDialogs dialogs;      // the store itself asks nothing
        QStringList told;
        SettingsStore::setWriteFailureListener(
            [&told](const QString& where, const QString& why) { told << where + ": " + why; });
        SettingsStore store(path);
        store.SaveSetting(Dialogs::applicationTitle(), General, "Font", "Arial,12");
        store.SaveSetting(Dialogs::applicationTitle(), General, "Tabs", "4");
        SettingsStore::setWriteFailureListener({});
        QVERIFY(!store.lastWriteOk());
        QVERIFY(!store.lastWriteError().isEmpty());
        QCOMPARE(told, QStringList{path + ": " + store.lastWriteError()});
        QVERIFY(dialogs.asks.isEmpty());
    }

    // Follows one file through three stores: the first fills it, the second adds a key in a batch,
    // and the third reads it all back. The raw bytes are compared at the end to pin down the file
    // format.
    void storeKeepsCreationOrderAndSurvivesReload() {
        QTemporaryDir dir;
        // The folder s does not exist yet, so the store has to create it before it can write.
        const QString path = dir.path() + "/s/settings.ini";
        const QString app = Dialogs::applicationTitle();
        {
            SettingsStore store(path);
            QCOMPARE(store.GetSetting(app, General, "Font", "Courier New,10"),
                     QString("Courier New,10"));
            // A boolean default comes back as the text False, the same form in which settings are
            // stored.
            QCOMPARE(store.GetSetting(app, General, "AutoCopy", false), QString("False"));
            store.SaveSetting(app, RecentFiles, "RecentFile2", "/b.prj");
            store.SaveSetting(app, RecentFiles, "RecentFile1", "/a.prj");
            // The value contains a line break, a backslash and an equals sign, which could each be
            // mistaken for part of the file's own syntax.
            store.SaveSetting(app, General, "Tabs", "line1\nline2\\x=y");
            store.SaveSetting(app, RecentFiles, "RecentFile2", "/c.prj"); // overwrite keeps place
            store.setToolbarLayout(app, "New|Open");
        }
        {
            // A batch writes once, at its end.
            SettingsStore store(path);
            // Declared after the store and therefore destroyed before it, so the closing write
            // still has a store to work on.
            const SettingsStore::Batch batch(store);
            store.SaveSetting(app, General, "Late", "1");
            QVERIFY(!SettingsStore(path).contains(app, General, "Late"));
        }
        SettingsStore again(path);
        QCOMPARE(again.GetSetting(app, General, "Late"), QString("1"));
        const auto recent = again.GetAllSettings(app, RecentFiles);
        QCOMPARE(recent.size(), 2);
        // RecentFile2 was created first and stays first although it was overwritten last. Entries
        // follow creation order, not name order or time of change.
        QCOMPARE(recent[0], qMakePair(QString("RecentFile2"), QString("/c.prj")));
        QCOMPARE(recent[1], qMakePair(QString("RecentFile1"), QString("/a.prj")));
        QCOMPARE(again.GetSetting(app, General, "Tabs"), QString("line1\nline2\\x=y"));
        QCOMPARE(again.toolbarLayout(app), QString("New|Open"));
        QVERIFY(again.GetAllSettings(app, "Nothing").isEmpty());
        const QByteArray text = [&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        QVERIFY(text.startsWith("Veltrix Text and HTML Scrivlet Toolbar1=New|Open\n"));
        // Tabs comes directly after the section header, so the earlier reads of Font and AutoCopy
        // did not store their defaults. The line break is written as backslash and n, the
        // backslash is doubled, and the equals sign stays as it is.
        QVERIFY(text.contains("[General]\nTabs=line1\\nline2\\\\x=y\n"));
    }

    // The expected columns go with the fallbacks true, 7 and 1.5 used in the test. A row that
    // shows 7 and 1.5 is one whose text could not be read as a number.
    void readerFallsBackOnBadValues_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("boolean");
        QTest::addColumn<int>("integer");
        QTest::addColumn<double>("single");
        QTest::newRow("true any case") << "tRUE" << true << 7 << 1.5;
        QTest::newRow("False") << "False" << false << 7 << 1.5;
        QTest::newRow("number") << "12" << true << 12 << 12.0;
        // The integer for 10.5 is 10, which fits both dropping the fraction and rounding a half to
        // the even number.
        QTest::newRow("fraction") << "10.5" << true << 10 << 10.5;
        QTest::newRow("garbage") << "abc" << true << 7 << 1.5;
        QTest::newRow("empty") << "" << true << 7 << 1.5;
    }
    void readerFallsBackOnBadValues() {
        QFETCH(QString, stored);
        QFETCH(bool, boolean);
        QFETCH(int, integer);
        QFETCH(double, single);
        QTemporaryDir dir;
        SettingsStore store(dir.path() + "/settings.ini");
        write(store, "K", stored);
        const Reader read(store);
        QCOMPARE(read.boolean("K", true), boolean);
        QCOMPARE(read.integer("K", 7), integer);
        QCOMPARE(read.single("K", 1.5), single);
        QCOMPARE(read.int16("Absent", -1), qint16(-1));
    }

    void compositeValues() {
        const FontSetting fallback{"Mono", 11};
        const FontSetting f = parseFont("Arial,10.5", fallback);
        QCOMPARE(f.name, QString("Arial"));
        QCOMPARE(f.size, 10.5);
        QCOMPARE(parseFont("Arial", fallback).name, QString("Mono"));
        QCOMPARE(parseFont("Arial,big", fallback).size, 11.0);
        QCOMPARE(formatFont("Arial", 10), QString("Arial,10"));
        QCOMPARE(formatFont("Arial", 10.5), QString("Arial,10.5"));
        const QList<OpenDocument> open{{"/a,b.txt", 3}, {"/c.htm", 1}};
        QCOMPARE(formatOpenDocuments(open), QString("3,/a,b.txt\n1,/c.htm"));
        QCOMPARE(parseOpenDocuments(formatOpenDocuments(open)), open);
        // Hand-edited lines that are no entries are passed over.
        QCOMPARE(parseOpenDocuments("x,/d.txt\n,/e.txt\n7\n0,/f.txt"),
                 (QList<OpenDocument>{{"/f.txt", 1}}));
        QCOMPARE(formatOpenDocuments({{"/line\nbreak", 1}}), QString());
        const PadSize p = parsePadSize("100,200");
        QCOMPARE(p.height, 100);
        QCOMPARE(p.width, 200);
        QCOMPARE(formatPadSize(parsePadSize("x,1")), QString("6780,4230"));
    }
};

// Runs without a GUI application object, so no test here may create a widget.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
