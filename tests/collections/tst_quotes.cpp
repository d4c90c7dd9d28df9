// The quotes window over a stand-in main window: loading files as users have them, the
// search and its wrap-around, random picks, copying and auto-copy, the popup, docking.

#include "FakeCollectionsHost.h"
#include "Waits.h"
#include "collections/TextCollections.h"
#include "collections/frmQuotes.h"
#include "testing/ScriptedDialogs.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QListView>
#include <QMdiSubWindow>
#include <QMenu>
#include <QtTest>

namespace {

// Members are built in the order declared, so host must stand before quotes, which is constructed
// from it. They are destroyed in reverse, so quotes goes while the host, the scripted dialogs and
// the folder still exist.
struct Fixture {
    Fixture() : quotes(host) {}
    // The default name gives the same path on every call, so a test that needs two files side by
    // side must pass another name for the second.
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("quotes.txt")) {
        const QString path = env.work() + '/' + name;
        writeFile(path, bytes);
        return path;
    }
    frmQuotes& load(const QByteArray& bytes) {
        quotes.LoadQuotes(write(bytes));
        return quotes.Quotes();
    }
    WorkFolder env;
    ScriptedDialogs ask;
    FakeCollectionsHost host;
    TextCollections quotes;
};

QString clipboard() {
    return QGuiApplication::clipboard()->text();
}

// A row's rectangle is in viewport coordinates, so the click goes to the viewport and not to the
// list. The row must be scrolled into view, or its centre lies outside.
void press(frmQuotes& window, int row, Qt::MouseButton button) {
    QListView* list = window.List1();
    const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
    QTest::mouseClick(list->viewport(), button, {}, at);
}

} // namespace

class TestQuotes : public QObject {
    Q_OBJECT
private slots:
    void loadsTheQuotesAsWritten_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("quotes");
        // The last line counts as a quote although no line end follows it.
        QTest::newRow("CR LF, blank lines skipped")
            << QByteArray("one\r\n\r\ntwo\r\n\r\n\r\nthree") << QStringList{"one", "two", "three"};
        // The LF after "three" ends that line and does not start an empty fourth quote.
        QTest::newRow("CR alone and LF alone")
            << QByteArray("one\rtwo\nthree\n") << QStringList{"one", "two", "three"};
        // Trailing blanks stay too: the first quote keeps the space before its CR LF.
        QTest::newRow("leading blanks kept")
            << QByteArray("  indented \r\n\tTab") << QStringList{"  indented ", "\tTab"};
        QTest::newRow("UTF-8 with BOM")
            << QByteArray("\xEF\xBB\xBF\xC3\xA9t\xC3\xA9\r\n") << QStringList{"\u00e9t\u00e9"};
        // The length 10 must be given because the bytes contain zeros; without it the array would
        // end at the first one, after "q".
        QTest::newRow("UTF-16 with BOM")
            << QByteArray("\xFF\xFEq\0\r\0\n\0\xE9\0", 10) << QStringList{"q", "\u00e9"};
        // The byte E9 followed by a space is not valid UTF-8, so the text has to be read as
        // Windows-1252, where 93 and 94 are the curly quotation marks.
        QTest::newRow("Windows-1252")
            << QByteArray("caf\xE9 \x93quoted\x94") << QStringList{"caf\u00e9 \u201cquoted\u201d"};
    }
    void loadsTheQuotesAsWritten() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, quotes);
        Fixture f;
        const QString path = f.write(bytes);
        f.quotes.LoadQuotes(path);
        frmQuotes& window = f.quotes.Quotes();
        QCOMPARE(window.quotes(), quotes);
        QCOMPARE(window.caption(), path);
        QVERIFY(window.isShown());
        QVERIFY(f.host.quotesOn);
        QCOMPARE(f.ask.asks.size(), 0);
    }

    void aMissingFileShowsTheErrorLineAndDisablesTheCommands() {
        Fixture f;
        // Starts as true so that the check below proves the failed load switched it off.
        f.host.quotesOn = true;
        const QString path = f.env.work() + "/none.txt";
        f.quotes.LoadQuotes(path);
        QCOMPARE(f.quotes.Quotes().quotes(),
                 QStringList{"Error: " + path + " : No such file or directory"});
        QVERIFY(!f.host.quotesOn);
        QVERIFY(!f.quotes.Quotes().mnuRCQuotes()->actions().first()->isEnabled());
    }

    void findNextContinuesBelowAndStartsAgainAtTheTop() {
        Fixture f;
        frmQuotes& window = f.load("Alpha one\nbeta\nthe ALPHA two\ngamma\n");
        // Find next without a search string asks for one.
        f.ask.answerInput("alpha");
        f.quotes.mnuFindNextQuote_Click();
        QCOMPARE(f.ask.asks.value(0).text, QString("Input the search string"));
        QCOMPARE(window.selectedIndex(), 0);
        // Row 2 holds "ALPHA" in capitals, so this match also shows that the search ignores case;
        // "beta" in row 1 is passed over.
        f.quotes.mnuFindNextQuote_Click();
        QCOMPARE(window.selectedIndex(), 2);
        // Past the last match nothing happens, and no message is shown ...
        f.quotes.mnuFindNextQuote_Click();
        QCOMPARE(window.selectedIndex(), 2);
        // ... then the search starts again at the top.
        f.quotes.mnuFindNextQuote_Click();
        QCOMPARE(window.selectedIndex(), 0);
        // A new Find proposes the last string; Cancel keeps everything.
        f.ask.answerInput(QString());
        f.quotes.mnuFindQuote_Click();
        // The null string queued above stands for Cancel, so neither the search string nor the
        // selection may change.
        QCOMPARE(window.searchString(), QString("alpha"));
        QCOMPARE(window.selectedIndex(), 0);
        QCOMPARE(f.ask.unanswered, 0);
    }

    // Row 400 can become the top line because 99 more quotes lie below it; near the end of a list
    // the view could not scroll that far.
    void theFoundQuoteIsTheTopLine() {
        Fixture f;
        QByteArray many;
        for (int i = 0; i < 500; ++i)
            many += "quote " + QByteArray::number(i) + "\n";
        frmQuotes& window = f.load(many);
        f.ask.answerInput("quote 400");
        f.quotes.mnuFindQuote_Click();
        QCOMPARE(window.selectedIndex(), 400);
        QCOMPARE(window.List1()->indexAt(QPoint(5, 2)).row(), 400);
    }

    void randomOnOneQuoteSelectsItEveryTimeAndAutoCopies() {
        Fixture f;
        f.host.autoCopyOn = true;
        frmQuotes& window = f.load("\r\nthe only one\r\n\r\n");
        for (int i = 0; i < 5; ++i) {
            // Set again in each round, since the selection stays on row 0 and the clipboard alone
            // shows that a repeated pick copies again.
            QGuiApplication::clipboard()->setText("other");
            f.quotes.mnuRandom_Click();
            QCOMPARE(window.selectedIndex(), 0);
            QCOMPARE(clipboard(), QString("the only one"));
        }
    }

    void autoCopyFollowsTheSettingForClicksAndFinds_data() {
        QTest::addColumn<bool>("autoCopy");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    void autoCopyFollowsTheSettingForClicksAndFinds() {
        QFETCH(bool, autoCopy);
        Fixture f;
        f.host.autoCopyOn = autoCopy;
        frmQuotes& window = f.load("first\nsecond\nthird\n");
        QGuiApplication::clipboard()->setText("before");
        press(window, 1, Qt::LeftButton);
        QCOMPARE(window.selectedIndex(), 1);
        QCOMPARE(clipboard(), autoCopy ? QString("second") : QString("before"));
        // Typed in capitals, but what reaches the clipboard is the quote as written in the file.
        f.ask.answerInput("THIRD");
        f.quotes.mnuFindQuote_Click();
        QCOMPARE(clipboard(), autoCopy ? QString("third") : QString("before"));
        // Ctrl+C and a double click copy whatever the setting.
        QGuiApplication::clipboard()->setText("before");
        QTest::keyClick(window.List1(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard(), QString("third"));
    }

    void aRightClickSelectsAndShowsThePopupWithoutCopying() {
        Fixture f;
        f.host.autoCopyOn = true;
        frmQuotes& window = f.load("first\nsecond\n");
        QGuiApplication::clipboard()->setText("before");
        press(window, 1, Qt::RightButton);
        QCOMPARE(window.selectedIndex(), 1);
        QCOMPARE(clipboard(), QString("before"));
        QTRY_VERIFY_WITH_TIMEOUT(window.mnuRCQuotes()->isVisible(), waits::Events);
        QAction* copy = window.mnuRCQuotes()->findChild<QAction*>("mnuRCCopyQuote");
        QVERIFY(copy);
        window.mnuRCQuotes()->hide();
        copy->trigger();
        QCOMPARE(clipboard(), QString("second"));
    }

    void copyWithNothingSelectedLeavesAnEmptyText() {
        Fixture f;
        f.load("first\n");
        QGuiApplication::clipboard()->setText("before");
        f.quotes.mnuCopyQuote_Click();
        // Nothing is selected after a load, and copying then replaces "before" with an empty text
        // instead of leaving it alone.
        QCOMPARE(clipboard(), QString());
    }

    void theLoadDialogProposesTheShownFile() {
        Fixture f;
        const QString first = f.write("a\n");
        const QString second = f.write("b\n", "other.txt");
        f.ask.answerFile(first);
        f.quotes.mnuLoadQuotes_Click();
        QCOMPARE(f.ask.asks.value(0).file.title, QString("Select a quotes or tagline file"));
        // No file is shown yet, so the first dialog proposes nothing; the second one below
        // proposes the file loaded first.
        QCOMPARE(f.ask.asks.value(0).file.fileName, QString());
        f.ask.answerFile(second);
        f.quotes.mnuLoadQuotes_Click();
        QCOMPARE(f.ask.asks.value(1).file.fileName, first);
        QCOMPARE(f.quotes.Quotes().quotes(), QStringList{"b"});
        // A null answer is Cancel: the window keeps the second file and its caption.
        f.ask.answerFile(QString());
        f.quotes.mnuLoadQuotes_Click();
        QCOMPARE(f.quotes.Quotes().caption(), second);
    }

    void itDocksAndClosingRecordsItsStateAndDisablesTheCommands() {
        Fixture f;
        frmQuotes& window = f.load("a\n");
        QMdiSubWindow* sub = window.subWindow();
        const QWidget* inner = f.host.area->viewport();
        sub->resize(300, 120);
        // QRect::right() is left + width - 1, so a window flush with the edge of an area 800 wide
        // ends at 799. The same holds for bottom().
        QCOMPARE(sub->geometry().right(), inner->width() - 1);
        QCOMPARE(sub->geometry().bottom(), inner->height() - 1);
        sub->showMaximized();
        QVERIFY(sub->close());
        // The window was closed while maximized, and the state handed to the host for that is 2.
        QCOMPARE(f.host.states.value(SideWindow::Quotes), 2);
        QVERIFY(!f.host.quotesOn);
        QVERIFY(!window.isShown());
    }

    // Files nobody should keep as quotes still load at once; what is left out is said once.
    void hugeLinesAndBinaryFilesAreCapped_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("told");
        // The line of 1,048,576 characters is dropped, while "a" and "b" around it stay, hence a
        // count of 2 and one message.
        QTest::newRow("a 1 MB line") << QByteArray("a\n") + QByteArray(1 << 20, 'x') + "\nb\n"
                                     << 2 << true;
        QByteArray binary(256 * 1024, '\0');
        // Since 251 is prime, the values run through 0 to 250 in a scattered order and then
        // repeat, so zeros, CR and LF all occur. The product fits an int up to i = 271181; a much
        // larger array would overflow it.
        for (int i = 0; i < binary.size(); ++i)
            binary[i] = char((i * 7919) % 251);
        // A count of -1 skips the exact comparison; the test then asks only that something was
        // loaded and that no message came up.
        QTest::newRow("binary") << binary << -1 << false;
    }
    void hugeLinesAndBinaryFilesAreCapped() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, count);
        QFETCH(bool, told);
        Fixture f;
        // The OK has to be queued before the load, because the message is shown while the file is
        // being read in.
        if (told) f.ask.expectOk();
        frmQuotes& window = f.load(bytes);
        if (count >= 0) QCOMPARE(window.quotes().size(), count);
        QVERIFY(!window.quotes().isEmpty());
        QCOMPARE(f.ask.messages().size(), told ? 1 : 0);
        if (told) QVERIFY(f.ask.messages().first().contains("1 line(s) were left out"));
        QCOMPARE(f.ask.unanswered, 0);
    }
};

// The moc include after this line is needed because the Q_OBJECT class is declared in a source
// file and not in a header.
QTEST_MAIN(TestQuotes)
#include "tst_quotes.moc"
