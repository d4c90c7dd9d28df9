/*
 * Checks how the setting that lists file extensions becomes dialog filters, how a path is matched
 * to an entry of those filters, which paths count as rich text, and how a list of tab stops is
 * read. A DocumentTypes must have been built from a setting before its filters and lookups are
 * asked for; the rich text check and the tab stops need no object. Most tests are tables, with a
 * _data method supplying the rows.
 */
#include "editor/DocumentTypes.h"
#include "options/TabStops.h"

#include <QtTest>

class TestDocumentTypes : public QObject {
    Q_OBJECT
private slots:
    void filterFromSetting() {
        DocumentTypes types;
        QString setting;
        // build() takes the setting by reference and fills an empty one with the default
        // extensions, so the caller's string changes too.
        types.build(setting);
        QCOMPARE(setting, DocumentTypes::defaultExtensions());
        QCOMPARE(types.filter(), QString(".txt|*.txt|.htm*|*.htm*|.js|*.js|.css|*.css|.xml|*.xml|"
                                         ".rtf|*.rtf|All Files|*.*"));
        // The blank after the comma is dropped while the spelling of .HTM* is kept.
        setting = ".txt, .HTM*";
        types.build(setting);
        QCOMPARE(types.filter(), QString(".txt|*.txt|.HTM*|*.HTM*|All Files|*.*"));
        // The open dialogs show every supported file first.
        QCOMPARE(types.openFilter(),
                 QString("All supported files|*.txt;*.HTM*|.txt|*.txt|.HTM*|*.HTM*|All Files|*.*"));
    }

    // Filter numbers count from 1. A match is one higher in openFilter() because of the entry in
    // front: .HTM* is 2 in one and 3 in the other. Without a match the first index points to "All
    // Files" at the end, the other to "All supported files" at 1.
    void lookup_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<int>("filter");
        QTest::addColumn<int>("openFilter"); // in openFilter(), "All supported files" first
        QTest::newRow("star entry") << ".txt, .HTM*"
                                    << "/a/Page.html"
                                    << ".html" << 2 << 3;
        QTest::newRow("no match") << ".txt, .HTM*"
                                  << "/a/b.doc"
                                  << ".doc" << 3 << 1;
        // A path without a period gets the first extension of the setting.
        QTest::newRow("no period") << ".txt, .HTM*"
                                   << "/a/readme"
                                   << ".txt" << 1 << 1;
        // The star is cut from the entry before it serves as a default extension.
        QTest::newRow("first entry star") << ".htm*,.txt"
                                          << "readme"
                                          << ".htm" << 1 << 1;
        // The extension runs from the last period of the whole path, folders included, so it is
        // ".dir/readme" here and matches no entry.
        QTest::newRow("dot in folder") << ".txt"
                                       << "/my.dir/readme"
                                       << ".dir/readme" << 2 << 1;
        // Matching ignores case, but the extension comes back as the path spells it.
        QTest::newRow("case") << ".txt,.rtf"
                              << "/a/L.RTF"
                              << ".RTF" << 2 << 3;
    }
    void lookup() {
        QFETCH(QString, setting);
        QFETCH(QString, path);
        QFETCH(QString, extension);
        QFETCH(int, filter);
        QFETCH(int, openFilter);
        DocumentTypes types;
        types.build(setting);
        const DocumentTypes::Lookup l = types.lookup(path);
        QCOMPARE(l.defaultExtension, extension);
        QCOMPARE(l.filterIndex, filter);
        QCOMPARE(types.openLookup(path).filterIndex, openFilter);
    }

    // The path has to end in .rtf, in upper or lower case; .xrtf fails because the period does not
    // stand right before "rtf".
    void fileKind_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("rich");
        QTest::newRow("Rtf") << "/docs/Letter.Rtf" << true;
        QTest::newRow("rtf.txt") << "/docs/letter.rtf.txt" << false;
        QTest::newRow("no period") << "/docs/README" << false;
        QTest::newRow("xrtf") << "/a/c.xrtf" << false;
    }
    void fileKind() {
        QFETCH(QString, path);
        QFETCH(bool, rich);
        QCOMPARE(DocumentTypes::isRichTextPath(path), rich);
    }

    void tabStops_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVector<int>>("stops");
        QTest::newRow("empty") << "" << QVector<int>{};
        QTest::newRow("plain") << "720,1440" << QVector<int>{720, 1440};
        // Blanks inside a number are dropped, so " 7 20 " is 720. Text that is no number gives 0,
        // trailing letters are ignored, and halves go to the even neighbour: 2.5 becomes 2 and 3.5
        // becomes 4.
        QTest::newRow("lenient") << " 7 20 ,x,1e3,2.5,3.5,12abc"
                                 << QVector<int>{720, 0, 1000, 2, 4, 12};
        // A piece left empty by a comma counts as 0, whereas an entirely empty text gives no stops
        // at all.
        QTest::newRow("empty piece") << "5," << QVector<int>{5, 0};
    }
    void tabStops() {
        QFETCH(QString, text);
        QFETCH(QVector<int>, stops);
        QCOMPARE(TabStops::CreateTabStops(text), stops);
    }
};

QTEST_GUILESS_MAIN(TestDocumentTypes)
#include "tst_documenttypes.moc"
