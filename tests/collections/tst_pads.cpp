// The notes pad and the text blocks pad over a stand-in main window: files kept in their
// encoding and line endings, the save question before notes are lost (also when saving
// fails), docking and the remembered size, and the text blocks shown whole.

#include "FakeCollectionsHost.h"
#include "Waits.h"
#include "collections/NotesFile.h"
#include "collections/TextCollections.h"
#include "testing/ScriptedDialogs.h"

#include <QClipboard>
#include <QDir>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QtTest>

namespace {

// Members are built in this order and destroyed in reverse. The pads come last because they are
// given the host, and the folder comes first so that it outlives everything that may still use its
// files.
struct Fixture {
    Fixture() : pads(host) {}
    // Creates the parent folder as well, so a name such as sub/first.txt works, and returns the
    // full path.
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("notes.txt")) {
        const QString path = env.work() + '/' + name;
        QDir().mkpath(QFileInfo(path).path());
        writeFile(path, bytes);
        return path;
    }
    WorkFolder env;
    ScriptedDialogs ask;
    FakeCollectionsHost host;
    TextCollections pads;
};

// Types at the end of the text through real key events, so the pad sees the same changes as from a
// user. A line break is sent as Return: "\nmine" splits into an empty part and "mine", which gives
// Return and then the word.
void type(QPlainTextEdit* edit, const QString& text) {
    edit->moveCursor(QTextCursor::End);
    const QStringList lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0) QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, lines.at(i));
    }
}

} // namespace

class TestPads : public QObject {
    Q_OBJECT
private slots:
    // Each row has its own encoding and line endings, and must come back byte for byte after
    // loading and saving.
    void notesSaveBackTheBytesTheyWereReadFrom_data() {
        QTest::addColumn<QByteArray>("bytes");
        // The byte E9 followed by A0 is not valid UTF-8, so the file has to be read as
        // Windows-1252. The A0 is a non-breaking space, which toPlainText() in Qt turns into a
        // plain space, so saving must not rely on that text alone.
        QTest::newRow("Windows-1252, CR LF, no final break")
            << QByteArray("caf\xE9\xA0non-breaking\r\n\r\nlast line");
        QTest::newRow("UTF-8, LF") << QByteArray("\xC3\xA9t\xC3\xA9\n  indented\n");
        QTest::newRow("UTF-8 with BOM, CR") << QByteArray("\xEF\xBB\xBFone\rtwo\r");
        // The length is given because the text contains zero bytes; without it the array would end
        // at the first one. Two bytes of BOM and four characters of two bytes make 10.
        QTest::newRow("UTF-16 with BOM, CR LF") << QByteArray("\xFF\xFEo\0\r\0\n\0k\0", 10);
    }
    void notesSaveBackTheBytesTheyWereReadFrom() {
        QFETCH(QByteArray, bytes);
        Fixture f;
        const QString path = f.write(bytes);
        frmMyPad& pad = f.pads.MyPad();
        pad.MyShow(path);
        QCOMPARE(pad.caption(), "Notes: " + path);
        // Filling the editor must not count as a change, or the save question would come up for
        // notes nobody touched.
        QVERIFY(!pad.isChanged());
        QVERIFY(f.host.notesSaveOn);
        f.pads.mnuNotesSave_Click();
        QCOMPARE(readFile(path), bytes);
    }

    void typedLinesTakeTheFilesLineEndings() {
        Fixture f;
        const QString path = f.write("caf\xE9\r\n");
        frmMyPad& pad = f.pads.MyPad();
        pad.MyShow(path);
        // The file ends with a line break, so the typing starts on the empty line after it.
        type(pad.Text1(), "second");
        QTest::keyClick(pad.Text1(), Qt::Key_Return);
        QVERIFY(pad.isChanged());
        QVERIFY(pad.SaveText1());
        QVERIFY(!pad.isChanged());
        // The Return typed above is stored as CR LF like the break already in the file, and the
        // accented letter is still the single byte E9.
        QCOMPARE(readFile(path), QByteArray("caf\xE9\r\nsecond\r\n"));
        // A character Windows-1252 cannot hold makes the file UTF-8 rather than a "?".
        pad.Text1()->insertPlainText(QString::fromUtf8("\xCE\xA9"));
        QVERIFY(pad.SaveText1());
        // The whole file changes encoding, not just the new character: the old E9 is now written
        // as C3 A9. No BOM is added.
        QCOMPARE(readFile(path), QByteArray("caf\xC3\xA9\r\nsecond\r\n\xCE\xA9"));
    }

    // The question before unsaved notes are lost, by loading another file or by closing the
    // pad; a save that fails answers like Cancel, so nothing typed is lost.
    void theSaveQuestionKeepsWhatTheUserWants_data() {
        QTest::addColumn<bool>("closing");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<bool>("goesOn"); // the other file loads / the pad closes
        QTest::addColumn<bool>("saved");
        // Makes eight rows, four answers for loading another file and the same four for closing
        // the pad.
        for (bool closing : {false, true}) {
            const char* how = closing ? "close" : "load";
            QTest::addRow("%s, Yes", how) << closing << int(Dialogs::Yes) << false << true << true;
            QTest::addRow("%s, No", how) << closing << int(Dialogs::No) << false << true << false;
            QTest::addRow("%s, Cancel", how)
                << closing << int(Dialogs::Cancel) << false << false << false;
            QTest::addRow("%s, Yes, save fails", how)
                << closing << int(Dialogs::Yes) << true << false << false;
        }
    }
    void theSaveQuestionKeepsWhatTheUserWants() {
        QFETCH(bool, closing);
        QFETCH(int, answer);
        QFETCH(bool, saveFails);
        QFETCH(bool, goesOn);
        QFETCH(bool, saved);
        Fixture f;
        const QString first = f.write("old", "sub/first.txt");
        const QString second = f.write("other", "second.txt");
        frmMyPad& pad = f.pads.MyPad();
        pad.MyShow(first);
        type(pad.Text1(), " typed");
        // Removing the folder of the first file makes its save fail, because there is no place
        // left to write to.
        if (saveFails) QVERIFY(QDir(f.env.work() + "/sub").removeRecursively());
        // Answers are used in the order they are queued: first the save question, then the OK for
        // the error message if the save fails.
        f.ask.answerMessage(answer);
        if (saveFails) f.ask.expectOk();
        // close() on the subwindow returns whether it really closed, so it gives the result
        // directly. Loading is judged below by the path and text of the pad.
        if (closing)
            QCOMPARE(pad.subWindow()->close(), goesOn);
        else
            pad.MyShow(second);
        const QStringList messages = f.ask.messages();
        // The closing question speaks of the notes file in general, while the loading question
        // names its path, since a second file is involved then.
        QCOMPARE(messages.value(0),
                 closing ? QString("Notes file has changed.\r\nDo you want to save the changes "
                                   "before continuing?")
                         : first + " has changed.\r\nDo you want to save the changes before "
                                   "continuing?");
        QCOMPARE(f.ask.asks.value(0).icon, Dialogs::Icon::Exclamation);
        if (saveFails) QVERIFY(messages.value(1).startsWith("File: " + first + "\r\n"));
        // When the save fails the file is gone with its folder, so there is nothing to compare.
        if (!saveFails) QCOMPARE(readFile(first), saved ? QByteArray("old typed") : "old");
        if (closing) {
            QCOMPARE(pad.isShown(), !goesOn);
            // The save command is available exactly as long as the pad stays open.
            QCOMPARE(f.host.notesSaveOn, !goesOn);
        } else {
            QCOMPARE(pad.path(), goesOn ? second : first);
            QCOMPARE(pad.Text1()->toPlainText(), goesOn ? QString("other") : QString("old typed"));
        }
        // Notes that were kept must still count as changed, so that the next attempt to leave them
        // asks again.
        if (!goesOn) QVERIFY(pad.isChanged());
        // Fails if a dialog came up for which no answer was queued.
        QCOMPARE(f.ask.unanswered, 0);
    }

    // Another program changed the notes file while the pad had it: saving asks before it
    // replaces that; No keeps the file and the notes typed here.
    void notesChangedOnDiskAreNotReplacedUnasked_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("replace") << int(Dialogs::Yes);
        QTest::newRow("keep the file") << int(Dialogs::No);
    }
    // Saves once normally, then changes the file behind the pad's back and saves again. Only the
    // second save may ask.
    void notesChangedOnDiskAreNotReplacedUnasked() {
        QFETCH(int, answer);
        Fixture f;
        const QString path = f.write("mine\n");
        frmMyPad& pad = f.pads.MyPad();
        pad.MyShow(path);
        type(pad.Text1(), "more");
        QVERIFY(pad.SaveText1()); // our own save is no outside change
        type(pad.Text1(), " and more");
        // Written directly and not through the pad, which makes it the outside change.
        writeFile(path, "theirs\n");
        f.ask.answerMessage(answer);
        QCOMPARE(pad.SaveText1(), answer == Dialogs::Yes);
        QVERIFY(f.ask.messages().value(0).contains("has been changed on disk"));
        // Yes stores all that was typed in both rounds after the first line; No leaves the other
        // program's text in place.
        QCOMPARE(readFile(path), answer == Dialogs::Yes ? QByteArray("mine\nmore and more")
                                                        : QByteArray("theirs\n"));
        // Refusing to replace the file leaves the notes unsaved, so they still count as changed.
        QCOMPARE(pad.isChanged(), answer != Dialogs::Yes);
    }

    // Notes not changed here follow the file when another program changes it, also after
    // the pad's own save and a replace by renaming; notes typed here stay as they are.
    void unchangedNotesFollowTheFileOnDisk() {
        Fixture f;
        const QString path = f.write("first\n");
        frmMyPad& pad = f.pads.MyPad();
        pad.MyShow(path);
        writeFile(path, "second\n");
        QTRY_COMPARE_WITH_TIMEOUT(pad.Text1()->toPlainText(), QString("second\n"), waits::Events);
        QVERIFY(!pad.isChanged());
        type(pad.Text1(), "mine");
        QVERIFY(pad.SaveText1());
        QCOMPARE(readFile(path), QByteArray("second\nmine"));
        const QString other = f.write("third\n", "other.txt");
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(other, path));
        QTRY_COMPARE_WITH_TIMEOUT(pad.Text1()->toPlainText(), QString("third\n"), waits::Events);
        type(pad.Text1(), "typed");
        auto* watcher = pad.findChild<QFileSystemWatcher*>();
        QVERIFY(watcher);
        QSignalSpy signalled(watcher, &QFileSystemWatcher::fileChanged); // after the pad's own
        writeFile(path, "fourth\n");
        QTRY_VERIFY_WITH_TIMEOUT(!signalled.isEmpty(), waits::Events);
        // The pad looks at the file 200 ms after the signal, once a write in pieces is done.
        QVERIFY(waits::pastTimers(500));
        QCOMPARE(pad.Text1()->toPlainText(), QString("third\ntyped"));
        QVERIFY(pad.isChanged());
    }

    // The error text is ordinary content of the pad. It can be added to, and saving writes it to
    // the new file together with what was typed.
    void aMissingNotesFileStartsWithTheErrorTextAndSavingCreatesIt() {
        Fixture f;
        const QString path = f.env.work() + "/new notes.txt";
        frmMyPad& pad = f.pads.MyPad();
        pad.MyShow(path);
        QCOMPARE(pad.Text1()->toPlainText(), "Error: " + path + "\nNo such file or directory");
        QVERIFY(f.host.notesSaveOn);
        type(pad.Text1(), "\nmine");
        f.pads.mnuNotesSave_Click();
        // There is no earlier file whose line endings could be kept, so the breaks are plain LF.
        QCOMPARE(readFile(path), ("Error: " + path + "\nNo such file or directory\nmine").toUtf8());
    }

    // Stored sizes are in twips and window sizes in pixels, at 15 twips to a pixel. The test
    // checks the conversion both ways, when the pad opens and when it closes.
    void thePadDocksTopRightKeepsItsSizeAndRecordsItsState() {
        Fixture f;
        f.host.padHeight = 3000; // twips
        f.host.padWidth = 4500;
        const QString path = f.write("notes");
        frmMyPad& pad = f.pads.MyPad();
        pad.MyShow(path);
        QMdiSubWindow* sub = pad.subWindow();
        // 4500 / 15 = 300 wide and 3000 / 15 = 200 high. The host stores the height first, while
        // QSize takes the width first.
        QCOMPARE(sub->size(), QSize(300, 200));
        QCOMPARE(sub->geometry().top(), 0);
        QCOMPARE(sub->geometry().right(), f.host.area->viewport()->width() - 1);
        sub->resize(330, 240);
        // The right edge stays at the border when the pad grows from 300 to 330, so its left edge
        // moves 30 pixels to the left.
        QCOMPARE(sub->geometry().right(), f.host.area->viewport()->width() - 1);
        QVERIFY(sub->close());
        QCOMPARE(f.host.states.value(SideWindow::MyPad), 0);
        // The new size reaches the host in twips: 240 * 15 = 3600 high and 330 * 15 = 4950 wide.
        QCOMPARE(f.host.padHeight, 240 * 15);
        QCOMPARE(f.host.padWidth, 330 * 15);
        // Save all leaves a closed pad alone.
        writeFile(path, "changed on disk");
        f.pads.saveNotesIfOpen();
        QCOMPARE(readFile(path), QByteArray("changed on disk"));
    }

    // A file over the limit is loaded only up to that limit. Saving it would cut off the rest, so
    // the save is refused with a message and the file keeps every byte.
    void largeNotesAreShownInPartAndNotWrittenBack() {
        Fixture f;
        QByteArray big(notes::MaxFileBytes + 4096, 'n');
        // Breaks the text at one point, so that the content is not a single line.
        big[1000] = '\n';
        const QString path = f.write(big);
        // Queued before loading, because the notice about the partial text appears inside MyShow.
        f.ask.expectOk();
        frmMyPad& pad = f.pads.MyPad();
        pad.MyShow(path);
        QVERIFY(f.ask.messages().value(0).contains("Only the first 2 MB"));
        type(pad.Text1(), "x");
        f.ask.expectOk();
        QVERIFY(!pad.SaveText1());
        QVERIFY(f.ask.messages().value(1).startsWith("File: " + path));
        // The typed character is still in the pad after the refused save and still counts as a
        // change.
        QVERIFY(pad.isChanged());
        QCOMPARE(readFile(path), big);
        QCOMPARE(f.ask.unanswered, 0);
    }

    // Opens the file through the menu command, then goes through reloading, copying and closing.
    // This pad never writes its file, so it asks nothing about typed text.
    void textBlocksAreShownWholeInTheDocumentFont() {
        Fixture f;
        // The line of 3000 characters shows that long lines are not cut, and the empty line that
        // blocks are not split there.
        const QByteArray bytes = "Regards,\r\n  Me\r\n\r\n" + QByteArray(3000, 'w') + "\r\n";
        const QString path = f.write(bytes, "blocks.txt");
        f.host.textBlocks = path;
        f.ask.answerFile(path);
        f.pads.mnuTextBlocksOpen_Click();
        QCOMPARE(f.ask.asks.value(0).file.title, QString("Select a text blocks file"));
        // The dialog starts with the file the host names as the current text blocks file.
        QCOMPARE(f.ask.asks.value(0).file.fileName, path);
        frmTextBlocks& pad = f.pads.TextBlocks();
        QCOMPARE(pad.caption(), "Text blocks: " + path);
        QCOMPARE(pad.Text1()->toPlainText(), "Regards,\n  Me\n\n" + QString(3000, 'w') + "\n");
        QCOMPARE(pad.Text1()->font().family(), QString("Courier New"));
        QCOMPARE(pad.Text1()->font().pointSizeF(), 12.0);
        // Typing lasts until the next load; the file is never written.
        type(pad.Text1(), "typed");
        // Loading the same path again throws the typing away without a question.
        pad.MyShow(path);
        QCOMPARE(readFile(path), bytes);
        QVERIFY(!pad.Text1()->toPlainText().contains("typed"));
        // Ctrl+C copies the selection; with none the clipboard holds an empty text.
        QGuiApplication::clipboard()->setText("before");
        QTest::keyClick(pad.Text1(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
        pad.Text1()->selectAll();
        QTest::keyClick(pad.Text1(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), pad.Text1()->toPlainText());
        QVERIFY(pad.subWindow()->close());
        QCOMPARE(f.host.states.value(SideWindow::TextBlocks), 0);
        QCOMPARE(f.ask.unanswered, 0);
    }

    // The pad opens even if the file is missing and shows the error in place of the blocks. No
    // dialog answer is queued, as none is expected.
    void aMissingTextBlocksFileShowsTheErrorText() {
        Fixture f;
        const QString path = f.env.work() + "/gone.txt";
        f.pads.TextBlocks().MyShow(path);
        QCOMPARE(f.pads.TextBlocks().Text1()->toPlainText(),
                 "Error: " + path + "\nNo such file or directory");
        QVERIFY(f.pads.TextBlocks().isShown());
    }
};

QTEST_MAIN(TestPads)
#include "tst_pads.moc"
