// The side windows and the Defaults dialog inside the real main window: start-up loads the
// three files and restores each window's state, shut-down writes them and asks about the
// notes, "Save all" saves the notes, the menus and the toolbar's "Quotes" drop-down reach the
// quotes, and confirmed defaults reach the open documents at once.

#include "WindowTestCase.h"
#include "app/MainToolbar.h"
#include "app/frmMyMDI.h"
#include "collections/TextCollections.h"
#include "editor/frmText.h"
#include "options/frmOptions.h"
#include "platform/AppPaths.h"
#include "platform/RichTextBox.h"
#include "testing/ScriptedDialogs.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

QString setting(const QString& key) {
    return TestEnv::setting(key);
}

} // namespace

// Each test queues its dialog answers on ask before the step that opens the dialog, because that
// step does not return until the dialog has been answered.
class TestCollectionsWiring : public WindowTestCase {
    Q_OBJECT
private slots:
    void theFirstRunOpensTheShippedSideWindows() {
        env.forgetFirstRun(); // this test is the first run
        auto main = env.start();
        TextCollections& side = main->textCollections();
        const QString folder = AppPaths::userDataDir() + "/Templates";
        QVERIFY(side.quotesWindow() && side.quotesWindow()->isShown());
        QCOMPARE(side.quotesWindow()->caption(), folder + "/Quotes.txt");
        QVERIFY(!side.quotesWindow()->quotes().isEmpty());
        QCOMPARE(side.textBlocksWindow()->path(), folder + "/Often Used Text Blocks.txt");
        QCOMPARE(side.notesWindow()->path(), folder + "/Notes.txt");
        // Some of these commands are disabled while their window has no file, as mnuRandom is in
        // the toolbar test below, so finding them enabled shows that the files were really loaded.
        for (const char* name : {"mnuFindQuote", "mnuFindNextQuote", "mnuRandom", "mnuCopyQuote",
                                 "mnuNotesSave", "mnuLoadQuotes", "mnuPrefItem"})
            QVERIFY2(TestEnv::action(name)->isEnabled(), name);
    }

    void startUpRestoresEachWindowsStateAndShutDownWritesThem_data() {
        QTest::addColumn<int>("quotes");
        QTest::addColumn<int>("blocks");
        QTest::addColumn<int>("notes");
        // The codes are 0 for normal, 1 for minimised and 2 for maximised. Each row gives the
        // three windows three different codes, so a state read from or written to the wrong
        // window's key makes the test fail.
        QTest::newRow("maximised, minimised, normal") << 2 << 1 << 0;
        QTest::newRow("normal, maximised, minimised") << 0 << 2 << 1;
    }
    void startUpRestoresEachWindowsStateAndShutDownWritesThem() {
        QFETCH(int, quotes);
        QFETCH(int, blocks);
        QFETCH(int, notes);
        env.forgetFirstRun();         // this test is the first run
        { auto first = env.start(); } // the first run stores the shipped files' paths
        TestEnv::setSetting("SaveWindowState", "True");
        TestEnv::setSetting("QuotesState", QString::number(quotes));
        TestEnv::setSetting("TextBlocksState", QString::number(blocks));
        TestEnv::setSetting("MyPadState", QString::number(notes));
        auto main = env.start();
        TextCollections& side = main->textCollections();
        QCOMPARE(side.quotesWindow()->windowStateCode(), quotes);
        QCOMPARE(side.textBlocksWindow()->windowStateCode(), blocks);
        QCOMPARE(side.notesWindow()->windowStateCode(), notes);
        side.quotesWindow()->subWindow()->close(); // closed in this run: recorded as it was
        QVERIFY(main->close());
        // The quotes window is already closed here, yet its key must hold the code it had while
        // open: 2 in the first row, 0 in the second.
        QCOMPARE(setting("QuotesState"), QString::number(quotes));
        QCOMPARE(setting("TextBlocksState"), QString::number(blocks));
        QCOMPARE(setting("MyPadState"), QString::number(notes));
    }

    // The switch governs only the restoring. The stored 2 is ignored at start-up, and shut-down
    // still records the state the window had in this run, which replaces the 2 with 0.
    void withoutRememberedStatesTheWindowsOpenNormal() {
        env.forgetFirstRun(); // this test is the first run
        { auto first = env.start(); }
        TestEnv::setSetting("QuotesState", "2"); // "SaveWindowState" is off
        auto main = env.start();
        QCOMPARE(main->textCollections().quotesWindow()->windowStateCode(), 0);
        main->textCollections().quotesWindow()->subWindow()->close();
        QVERIFY(main->close());
        QCOMPARE(setting("QuotesState"), QString("0"));
    }

    void theNotesQuestionAtShutDown_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QByteArray>("onDisk");
        // Yes and No both let the program close and differ only in what is on disk. Cancel leaves
        // the file as it was and also keeps the main window and the notes open.
        QTest::newRow("Yes") << int(Dialogs::Yes) << true << QByteArray("my notes");
        QTest::newRow("No") << int(Dialogs::No) << true << QByteArray("old");
        QTest::newRow("Cancel") << int(Dialogs::Cancel) << false << QByteArray("old");
    }
    void theNotesQuestionAtShutDown() {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(QByteArray, onDisk);
        const QString notes = env.work() + "/notes.txt";
        TestEnv::writeFile(notes, "old");
        TestEnv::setSetting("NotesFile", notes);
        auto main = env.start();
        QPlainTextEdit* text = main->textCollections().notesWindow()->Text1();
        // With everything selected the typing replaces "old", so the file holds exactly "my notes"
        // if it is saved.
        text->selectAll();
        QTest::keyClicks(text, "my notes");
        ask.answerMessage(answer);
        QCOMPARE(main->close(), closes);
        // value(0) yields an empty string when no question was asked, so the comparison fails
        // instead of reading past the end of the list.
        QCOMPARE(ask.messages().value(0),
                 QString("Notes file has changed.\r\nDo you want to save the changes before "
                         "continuing?"));
        QCOMPARE(TestEnv::readFile(notes), onDisk);
        QCOMPARE(main->textCollections().notesWindow()->isShown(), !closes);
    }

    void saveAllSavesTheNotes() {
        const QString notes = env.work() + "/notes.txt";
        TestEnv::writeFile(notes, "old");
        TestEnv::setSetting("NotesFile", notes);
        auto main = env.start();
        QPlainTextEdit* text = main->textCollections().notesWindow()->Text1();
        // Typing goes in at the cursor, so it has to stand after "old" for the file to become "old
        // and new".
        text->moveCursor(QTextCursor::End);
        QTest::keyClicks(text, " and new");
        ask.answerFile(QString()); // the untitled project is not saved
        TestEnv::action("mnuSaveAll")->trigger();
        // The single request is the project's Save As. The notes already have a path and must be
        // written without asking for one.
        QCOMPARE(ask.asks.size(), 1);
        QCOMPARE(ask.asks.first().kind, Dialogs::Ask::SaveFile);
        QCOMPARE(TestEnv::readFile(notes), QByteArray("old and new"));
    }

    void theQuotesMenuAndToolbarReachTheQuotes() {
        auto main = env.start();
        // No quotes file: the commands wait for one.
        QVERIFY(!TestEnv::action("mnuRandom")->isEnabled());
        QVERIFY(!main->Toolbar1()->itemAction("Quotes", "Random")->isEnabled());
        QVERIFY(main->Toolbar1()->itemAction("Quotes", "Load")->isEnabled());
        const QString quotes = env.work() + "/q.txt";
        // With a single quote in the file, a random choice can only be index 0, which makes the
        // selection and the copied text predictable. The line ending is not part of the quote.
        TestEnv::writeFile(quotes, "only one\r\n");
        ask.answerFile(quotes);
        main->Toolbar1()->itemAction("Quotes", "Load")->trigger();
        frmQuotes* window = main->textCollections().quotesWindow();
        QCOMPARE(window->caption(), quotes);
        QVERIFY(TestEnv::action("mnuRandom")->isEnabled());
        QVERIFY(main->Toolbar1()->itemAction("Quotes", "Random")->isEnabled());
        main->Toolbar1()->itemAction("Quotes", "Random")->trigger();
        QCOMPARE(window->selectedIndex(), 0);
        // A document window's menus carry the same commands.
        main->mnuNew_Click();
        TestEnv::action("mnuCopyQuote")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("only one"));
        // Closing the window takes the quotes away again, so the command must go back to the
        // disabled state it had at the start.
        window->subWindow()->close();
        QVERIFY(!TestEnv::action("mnuRandom")->isEnabled());
    }

    void cancelledDefaultsWriteNothingAndBrowsingProposesTheShownNotes() {
        env.forgetFirstRun();    // this test is the first run
        auto main = env.start(); // the first run opens the shipped notes
        const QString notes = main->textCollections().notesWindow()->path();
        // Read after the start, so that whatever the first run stored is already in the copy and
        // only the dialog could cause a difference.
        const QByteArray before = TestEnv::readFile(env.settingsFile());
        // The function runs while the Defaults dialog is open, that is, during the trigger below.
        // The file answer queued after it is therefore in place when Command1_6 asks for a file.
        ask.answerModal([&](QDialog* d) {
            // With the field empty, the proposed file name has to come from the notes window and
            // not from the dialog's own text.
            d->findChild<QLineEdit*>("Text4")->clear();
            d->findChild<QPushButton*>("Command1_6")->click();
            // A real change is typed before the dialog is cancelled; without it, unchanged
            // settings would prove nothing.
            d->findChild<QLineEdit*>("Text3")->setText("360");
            d->findChild<QPushButton*>("Command1_1")->click();
            return d->result();
        });
        ask.answerFile(QString());
        TestEnv::action("mnuPrefItem")->trigger();
        // Request 0 is the Defaults dialog itself and request 1 the file dialog opened from inside
        // it.
        QCOMPARE(ask.asks.value(1).file.fileName, notes);
        QCOMPARE(TestEnv::readFile(env.settingsFile()), before);
        // Cancelling must leave the running program's tab text alone too, not just the settings
        // file.
        QVERIFY(main->state().tabsText.isEmpty());
    }

    void confirmedDefaultsReachOpenDocumentsAtOnce() {
        auto main = env.start();
        const QString page = env.work() + "/page.htm";
        TestEnv::writeFile(page, "<p>x</p>");
        frmText* doc = TestEnv::open(*main, page);
        ask.answerModal([&](QDialog* d) {
            // The blank middle part is deliberate input: it counts as a tab stop of 0 and keeps
            // its place, so the list has three stops and not two.
            d->findChild<QLineEdit*>("Text3")->setText("720, ,1440");
            // Command1_2 and Command1_4 use up the font and colour answers queued below, and
            // Command1_0 confirms the dialog.
            d->findChild<QPushButton*>("Command1_2")->click();
            d->findChild<QPushButton*>("Command1_4")->click();
            d->findChild<QPushButton*>("Command1_0")->click();
            return d->result();
        });
        Dialogs::FontChoice font;
        font.name = "Liberation Mono";
        font.size = 14;
        ask.answerFont(font);
        ask.answerColor(0x0000FF);
        TestEnv::action("mnuPrefItem")->trigger();
        QCOMPARE(main->state().TabStops, (QVector<int>{720, 0, 1440}));
        // The document was opened before the dialog, so these values can only have reached it
        // through the confirmation.
        QCOMPARE(doc->RichTextBox1->selTabCount(), 3);
        QCOMPARE(doc->RichTextBox1->selTabs(0), 720);
        QCOMPARE(doc->RichTextBox1->selTabs(1), 0);
        QCOMPARE(doc->RichTextBox1->selTabs(2), 1440);
        QCOMPARE(doc->RichTextBox1->backColor(), 0x0000FF);
        QCOMPARE(doc->RichTextBox1->documentFont().family(), QString("Liberation Mono"));
        // The setting keeps the text as typed, blank included, while the program's state holds the
        // parsed numbers 720, 0 and 1440.
        QCOMPARE(setting("Tabs"), QString("720, ,1440"));
        QCOMPARE(setting("Font"), QString("Liberation Mono,14"));
        // The colour is stored as a decimal number, here 255.
        QCOMPARE(setting("rtbBackColor"), QString::number(0x0000FF));
        // New defaults change how the page is shown and not its content, so they must not lead to
        // a question about saving it.
        QVERIFY(!doc->isModified());
    }
};

QTEST_MAIN(TestCollectionsWiring)
#include "tst_collectionswiring.moc"
