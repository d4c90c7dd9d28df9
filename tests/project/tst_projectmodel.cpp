/*
 * Checks how project entries are classified and shown, how compaction and the recent list keep
 * their order, and which permutation the sort returns. Qt Test runs the private void slots without
 * parameters, calling the matching _data slot first to fill the table that QFETCH reads row by
 * row. referenceSort takes an argument, so it runs only when a test calls it.
 */
#include "project/ProjectModel.h"
#include "project/ProjectSort.h"
#include "project/RecentProjects.h"

#include <QtTest>

class TestProjectModel : public QObject {
    Q_OBJECT
private slots:
    void entryRules_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("tip");
        using K = ProjectModel::Kind;
        QTest::newRow("document") << "/w/site/index.htm" << int(K::Document) << "index.htm"
                                  << "/w/site/index.htm";
        QTest::newRow("no slash") << "notes.txt" << int(K::Document) << "notes.txt"
                                  << "notes.txt";
        QTest::newRow("folder") << "/a/b/" << int(K::FolderShortcut) << "/a/b/"
                                << "/a/b/ [Folder shortcut]";
        QTest::newRow("shortcut") << "/d/manual.pdf.lnk" << int(K::ReadOnlyShortcut)
                                  << "manual.pdf.lnk"
                                  << "/d/manual.pdf.lnk [Read only shortcut]";
        QTest::newRow("shortcut any case")
            << "/d/Guide.LnK" << int(K::ReadOnlyShortcut) << "Guide.LnK"
            << "/d/Guide.LnK [Read only shortcut]";
        // The last three characters decide, not an extension.
        QTest::newRow("ends lnk") << "/d/ulnk" << int(K::ReadOnlyShortcut) << "ulnk"
                                  << "/d/ulnk [Read only shortcut]";
        // The trailing slash makes the last three characters "nk/", so the shortcut ending does
        // not match.
        QTest::newRow("folder named lnk") << "/d/x.lnk/" << int(K::FolderShortcut) << "/d/x.lnk/"
                                          << "/d/x.lnk/ [Folder shortcut]";
    }
    // Runs once for each row. The QFETCH names and types have to match the columns, hence the kind
    // compared as int.
    void entryRules() {
        QFETCH(QString, entry);
        QFETCH(int, kind);
        QFETCH(QString, line);
        QFETCH(QString, tip);
        QCOMPARE(int(ProjectModel::kindOf(entry)), kind);
        QCOMPARE(ProjectModel::listText(entry), line);
        QCOMPARE(ProjectModel::tooltipText(entry), tip);
    }

    void compactKeepsOrder() {
        ProjectModel m;
        m.setEntries({"a", "b", "c", "d", "e"}, "tip");
        // Six flags for five entries, because position 0 belongs to "tip". Flags 2 and 4 therefore
        // remove b and d, and c moves from position 3 to 2.
        QVector<bool> removed(6, false);
        removed[2] = removed[4] = true;
        m.compact(removed);
        QCOMPARE(m.ProjectItems(), QStringList({"tip", "a", "c", "e"}));
        QCOMPARE(m.indexOf("C"), 2);
        QCOMPARE(m.indexOf("tip"), 0);
    }

    void recentPushAndOrder() {
        MemoryRecentFilesStore store;
        RecentProjects recent(store);
        QVERIFY(!recent.RefreshRecentFilesMenu()); // nothing to show yet
        QVERIFY(!recent.separatorVisible());
        // Six pushes into a list that keeps five: /p/1.prj drops off the end and the newest path
        // sits in RecentFile1.
        for (int i = 1; i <= 6; ++i)
            recent.AddToRecentFiles(QString("/p/%1.prj").arg(i));
        const QStringList newestFirst{"/p/6.prj", "/p/5.prj", "/p/4.prj", "/p/3.prj", "/p/2.prj"};
        QCOMPARE(recent.visibleCaptions(), newestFirst);
        QCOMPARE(store.value("RecentFile1"), QString("/p/6.prj"));
        // A listed path keeps its place, whatever its letter case.
        recent.AddToRecentFiles("/P/3.PRJ");
        QCOMPARE(recent.visibleCaptions(), newestFirst);
        // Positions count from 1, so with 6, 5, 4, 3 on top the path is at 4; 0 means it is not
        // listed.
        QCOMPARE(recent.entryOf("/p/3.PRJ"), 4);
        QCOMPARE(recent.entryOf("/p/1.prj"), 0);
        QCOMPARE(store.all().size(), 5);
    }

    void sortOrder_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("three") << QStringList{"index.htm", "About.htm", "notes.txt"}
                               << QStringList{"About.htm", "index.htm", "notes.txt"};
        QTest::newRow("one") << QStringList{"x"} << QStringList{"x"};
        QTest::newRow("none") << QStringList{} << QStringList{};
        QTest::newRow("case") << QStringList{"b", "A", "C", "d"} << QStringList{"A", "b", "C", "d"};
        QTest::newRow("reverse") << QStringList{"e", "d", "c", "b", "a", "/x/"}
                                 << QStringList{"/x/", "a", "b", "c", "d", "e"};
    }
    void sortOrder() {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, sorted);
        int yields = 0;
        const QVector<int> order = ProjectSort::order(texts, [&] { ++yields; });
        QStringList out;
        for (int i : order)
            out << texts.at(i);
        QCOMPARE(out, sorted);
    }
    // The exchanges done on the lines' texts themselves, step by step.
    static QStringList referenceSort(QStringList t) {
        // The blank line shifts the texts to indices 1 to n, which leaves 0 free to mean "no
        // exchange" in lastSwap.
        t.prepend(QString()); // line 0
        const int n = int(t.size()) - 1;
        // Five texts give the gaps 3 and 1; an empty list gives gap 0 and skips the loop.
        for (int gap = (n + 1) / 2; gap > 0; gap /= 2) {
            int limit = n - gap, lastSwap;
            do {
                lastSwap = 0;
                for (int j = 1; j <= limit; ++j)
                    if (t[j].compare(t[j + gap], Qt::CaseInsensitive) > 0) {
                        t.swapItemsAt(j, j + gap);
                        lastSwap = j;
                    }
                // Pairs above the last exchange were already in order, and the pass has carried
                // the largest text of each gap chain upwards, so the next pass can stop one gap
                // lower. A limit below 1 makes an empty pass, which ends the loop.
                limit = lastSwap - gap;
            } while (lastSwap != 0);
        }
        return t.mid(1);
    }
    void sortGivesTheExchangeSortsResult() {
        // Many texts equal but for their letter case: their final order is the algorithm's own.
        quint32 seed = 7;
        for (int size : {2, 3, 31, 64, 1000, 2047}) {
            QStringList texts;
            for (int i = 0; i < size; ++i) {
                // Unsigned wraparound and the fixed start make each run produce the same texts.
                // The first step turns 7 into 3429651764, where (seed >> 8) % 23 is 14 and both
                // case bits are clear, giving name14.htm.
                seed = seed * 1103515245u + 12345u;
                QString t = QString("name%1.htm").arg((seed >> 8) % 23);
                if (seed & 0x10000) t = t.toUpper();
                if (seed & 0x20000) t[0] = t[0].toUpper();
                texts << t;
            }
            const QVector<int> order = ProjectSort::order(texts);
            QStringList out;
            for (int i : order)
                out << texts.at(i);
            QCOMPARE(out, referenceSort(texts));
        }
    }
};

// Supplies main(). The .moc include after it has to stay, because a Q_OBJECT class is defined in
// this source file.
QTEST_MAIN(TestProjectModel)
#include "tst_projectmodel.moc"
