// The main window end to end: start-up, document windows, saving, closing and shut-down,
// driven through the real windows with scripted answers.

#include "Waits.h"
#include "WindowTestCase.h"
#include "app/CommandState.h"
#include "app/MainLayout.h"
#include "app/MainToolbar.h"
#include "app/StatusBar.h"
#include "app/WindowCommands.h"
#include "app/frmMyMDI.h"
#include "collections/TextCollections.h"
#include "collections/frmTextBlocks.h"
#include "disktree/DiskTree.h"
#include "editor/Document.h"
#include "editor/DocumentRegistry.h"
#include "editor/frmText.h"
#include "launch/frmNoExtApp.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"
#include "testing/RecordingLauncher.h"
#include "testing/ScriptedDialogs.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>
#include <QtTest>
#include <functional>

namespace {

QString setting(const QString& key) {
    return TestEnv::setting(key);
}
void setSetting(const QString& key, const QString& value) {
    TestEnv::setSetting(key, value);
}

// The focus goes to the editor first, and the keys then pass through its real key handling, so the
// change flag, undo and shortcuts react as they do for a user. Text lands at the caret, which in a
// freshly opened document is at the start: typing "new " into "old" gives "new old".
void type(frmText* doc, const QString& text) {
    QWidget* editor = doc->RichTextBox1->editorWidget();
    editor->setFocus();
    QTest::keyClicks(editor, text);
}

} // namespace

class TestMainWindow : public WindowTestCase {
    Q_OBJECT
private slots:
    void untitledSlotsAreReused() {
        auto main = env.start();
        main->mnuNew_Click();
        main->mnuNew_Click();
        main->mnuNew_Click();
        QCOMPARE(main->documents().documentInSlot(1)->caption(), QString("Untitled:1"));
        QCOMPARE(main->documents().documentInSlot(3)->caption(), QString("Untitled:3"));
        QPointer<frmText> second = main->documents().documentInSlot(2);
        ask.answerMessage(Dialogs::No); // a new document counts as changed
        second->mnuClose_Click();
        QCOMPARE(
            ask.messages().last(),
            QString("The text in [Untitled:2] has changed.\r\nDo you want to save the changes?"));
        const DocumentRegistry& registry = main->documents().registry();
        QVERIFY(registry.isFree(2));
        QVERIFY(!registry.inSlot(2));
        // The closed window goes with its text; its slot is taken by the next new document.
        QTRY_VERIFY_WITH_TIMEOUT(!second, waits::Events);
        main->mnuNew_Click();
        QCOMPARE(main->documents().documentInSlot(2)->caption(), QString("Untitled:2"));
        QCOMPARE(registry.lastSlot(), 3);
    }

    void openActivatesTheDocumentOfTheSameFile() {
        const QString path = env.work() + "/Index.htm";
        TestEnv::writeFile(path, "<p>hi</p>\n");
        TestEnv::writeFile(env.work() + "/INDEX.HTM", "<p>other</p>\n");
        QFile::link(path, env.work() + "/link.htm");
        auto main = env.start();
        frmText* doc = TestEnv::open(*main, path);
        QVERIFY(doc);
        QCOMPARE(doc->RichTextBox1->text(), QString("<p>hi</p>\r\n"));
        QCOMPARE(doc->RichTextBox1->kind(), richtext::Kind::Plain);
        QVERIFY(!doc->isModified());
        doc->subWindow()->showMinimized();
        main->mnuNew_Click();
        // Another name of the same file (a link, a path with "..") brings back its document.
        for (QString same : {path, env.work() + "/link.htm", env.work() + "/../work/Index.htm"}) {
            QCOMPARE(main->OpenPath(same), doc->document());
            QCOMPARE(main->activeDocument(), doc);
            QVERIFY(!doc->subWindow()->isMinimized());
        }
        QCOMPARE(main->loadedDocuments().size(), 2);
        // File names differ in case on Linux: INDEX.HTM is a file of its own.
        QString twin = env.work() + "/INDEX.HTM";
        Document* other = main->OpenPath(twin);
        QVERIFY(other && other != doc->document());
        QCOMPARE(other->text().text(), QString("<p>other</p>\r\n"));
        QCOMPARE(main->loadedDocuments().size(), 3);
    }

    // A path given at start-up that does not exist yet becomes the caption of an empty document.
    // It counts as changed from the outset, because nothing on disk matches it.
    void missingFileOpensEmptyAndSaveCreatesIt() {
        const QString path = env.work() + "/new page.htm";
        auto main = env.start(path);
        frmText* doc = main->activeDocument();
        QVERIFY(doc);
        QCOMPARE(doc->caption(), path);
        QVERIFY(doc->isModified());
        type(doc, "abc");
        // The shortcut is sent to the editor widget, so it must get past the editor to the
        // document's Save. No file answer is queued: the caption already is a full path, and Save
        // writes there without Save As.
        QTest::keyClick(doc->RichTextBox1->editorWidget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(TestEnv::readFile(path), QByteArray("abc"));
        QVERIFY(!doc->isModified());
    }

    // The open dialog asks before it creates a file that does not exist: No goes back to the
    // dialog with the name, where Cancel opens nothing; Yes opens it empty, to be created.
    void openDialogAsksBeforeCreating() {
        auto main = env.start();
        const int before = int(main->loadedDocuments().size());
        const QString missing = env.work() + "/nofile.txt";
        ask.answerFile(missing);
        ask.answerMessage(Dialogs::No);
        ask.answerFile("");
        TestEnv::action("mnuOpenFile")->trigger();
        QCOMPARE(main->loadedDocuments().size(), before);
        QCOMPARE(ask.asks.size(), 3);
        QCOMPARE(ask.asks[1].text,
                 missing + "\r\nThis file does not exist.\r\nDo you want to create it?");
        QCOMPARE(ask.asks[1].buttons, Dialogs::Buttons::YesNo);
        QCOMPARE(ask.asks[1].title, QString("Select a document to open"));
        QCOMPARE(ask.asks[2].kind, Dialogs::Ask::OpenFile);
        QCOMPARE(ask.asks[2].file.fileName, missing);

        ask.answerFile(missing);
        ask.answerMessage(Dialogs::Yes);
        TestEnv::action("mnuOpenFile")->trigger();
        QCOMPARE(main->activeDocument()->caption(), missing);
        QVERIFY(main->activeDocument()->isModified());
        QVERIFY(!QFile::exists(missing)); // created by its first save

        const QString existing = env.work() + "/there.txt";
        TestEnv::writeFile(existing, "there");
        ask.answerFile(existing); // no question
        TestEnv::action("mnuOpenFile")->trigger();
        QCOMPARE(main->activeDocument()->caption(), existing);
        QCOMPARE(ask.asks.size(), 6);
    }

    void unreadableFileIsReportedNotEmptied() {
        auto main = env.start();
        // A folder stands for a file that exists but cannot be read (tests run as root).
        const QString folder = env.work() + "/notes.txt";
        QDir().mkpath(folder);
        QString p = folder;
        ask.expectOk();
        main->OpenPath(p);
        QVERIFY(main->loadedDocuments().isEmpty());
        QCOMPARE(ask.messages().size(), 1);
        QVERIFY(ask.messages().value(0).startsWith("Error: " + folder + "\r\n"));
        QVERIFY(main->documents().registry().isFree(1));
    }

    // The byte order mark is not part of the text: an X typed at position 0 lands after EF BB BF,
    // and the mark, the two-byte é and the CR LF pairs all come back unchanged.
    void plainTextKeepsEncodingAndLineEnds() {
        const QString path = env.work() + "/page.txt";
        // A hex escape in a C++ literal takes in every hex digit that follows it. Here it ends at
        // the l, and in the expected bytes below at the X; a letter from A to F in that place
        // would become part of the escape.
        TestEnv::writeFile(path, "\xEF\xBB\xBFline \xC3\xA9\r\nsecond\r\n");
        auto main = env.start();
        frmText* doc = TestEnv::open(*main, path);
        doc->RichTextBox1->setSelStart(0);
        type(doc, "X");
        QVERIFY(doc->isModified());
        doc->mnuSaveFile_Click();
        QCOMPARE(TestEnv::readFile(path), QByteArray("\xEF\xBB\xBFXline \xC3\xA9\r\nsecond\r\n"));
    }

    void textTheEncodingCannotHoldIsSavedAsUtf8WhenTheUserAgrees() {
        const QString path = env.work() + "/caf.txt";
        TestEnv::writeFile(path, "caf\xE9\n");
        auto main = env.start();
        frmText* doc = TestEnv::open(*main, path);
        doc->RichTextBox1->setSelStart(doc->RichTextBox1->textLength());
        doc->RichTextBox1->setSelText(QStringLiteral("\u0142")); // as typed or pasted
        ask.answerMessage(Dialogs::Cancel);
        QTest::keyClick(doc->RichTextBox1->editorWidget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(ask.messages().last(),
                 "File: " + path +
                     "\r\nThe text holds characters that the file's encoding (Windows-1252) "
                     "cannot hold.  Do you want to save it as UTF-8?");
        QCOMPARE(TestEnv::readFile(path), QByteArray("caf\xE9\n"));
        QVERIFY(doc->isModified());
        ask.answerMessage(Dialogs::Yes);
        QTest::keyClick(doc->RichTextBox1->editorWidget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(TestEnv::readFile(path), QByteArray("caf\xC3\xA9\n\xC5\x82"));
        QVERIFY(!doc->isModified());
    }

    // The extension decides the kind whatever its case, so .Rtf gives the rich control, and its
    // text is the content without the markup.
    void rtfOpensAsRichText() {
        const QString path = env.work() + "/Letter.Rtf";
        TestEnv::writeFile(path, "{\\rtf1\\ansi Hello}");
        auto main = env.start();
        TestEnv::open(*main, path);
        QCOMPARE(main->activeDocument()->RichTextBox1->kind(), richtext::Kind::Rich);
        QVERIFY(main->activeDocument()->RichTextBox1->text().contains("Hello"));
    }

    // Typing at once into a long RTF document leaves all of it reachable: Qt's background
    // layout, which gives up on such an edit, is taken up again.
    void longRtfLaidOutToTheEndAfterEarlyTyping() {
        QByteArray rtf = "{\\rtf1\\ansi ";
        for (int i = 0; i < 6000; ++i)
            rtf += "Paragraph " + QByteArray::number(i) + " with {\\b bold} words in it.\\par ";
        rtf += "The last paragraph.}";
        const QString path = env.work() + "/long.rtf";
        TestEnv::writeFile(path, rtf);
        auto main = env.start();
        frmText* doc = TestEnv::open(*main, path);
        type(doc, "x");
        const QTextBlock last = doc->RichTextBox1->richDocument()->lastBlock();
        QTRY_VERIFY_WITH_TIMEOUT(last.layout() && last.layout()->lineCount() > 0, waits::Events);
    }

    // Showing a loaded document changes nothing in it: a centred first paragraph stays centred
    // on screen and in the saved file; only a new document starts left-aligned.
    void firstShowKeepsTheFilesAlignment() {
        const QString path = env.work() + "/Title.rtf";
        TestEnv::writeFile(path, "{\\rtf1\\ansi\\qc Centred title\\par\\ql Body\\par}");
        auto main = env.start();
        frmText* doc = TestEnv::open(*main, path);
        // The alignment is read at the caret, so the caret is put into the centred first
        // paragraph.
        doc->RichTextBox1->setSelStart(0);
        QCOMPARE(doc->RichTextBox1->selAlignment(), std::optional<int>(richtext::AlignCenter));
        QVERIFY(!doc->isModified());
        // The edit goes at the very end, away from the centred paragraph, so a \qc in the saved
        // file shows that the title's alignment survived loading, showing and writing.
        doc->RichTextBox1->setSelStart(doc->RichTextBox1->textLength());
        type(doc, "!");
        doc->mnuSaveFile_Click();
        QVERIFY(TestEnv::readFile(path).contains("\\qc"));
        TestEnv::action("mnuNewRtf")->trigger();
        QCOMPARE(main->activeDocument()->RichTextBox1->selAlignment(),
                 std::optional<int>(richtext::AlignLeft));
        // A new document counts as changed even with nothing typed, so closing it asks.
        ask.answerMessage(Dialogs::No);
        main->activeDocument()->mnuClose_Click();
    }

    // Walks one document through its first save, then an RTF document through two Save As
    // attempts, one refused at the warning and one that goes through.
    void saveQuestions() {
        auto main = env.start();

        // First save of an untitled document goes through Save As; cancelling keeps the caption.
        main->mnuNew_Click();
        frmText* doc = main->activeDocument();
        ask.answerFile("");
        doc->mnuSaveFile_Click();
        QCOMPARE(ask.asks.last().kind, Dialogs::Ask::SaveFile);
        // With no file behind the document, the dialog is offered a name built from the default
        // extension.
        QCOMPARE(ask.asks.last().file.fileName, QString("Untitled.txt"));
        QCOMPARE(ask.asks.last().file.defaultExtension, QString(".txt"));
        // After the cancelled dialog the caption is the proposed file name, no longer the numbered
        // Untitled:1 that New gave it.
        QCOMPARE(doc->caption(), QString("Untitled.txt"));
        const QString saved = env.work() + "/first.txt";
        // This time the dialog returns a path. Save writes the text there and the path becomes the
        // caption, which later saves use as their target.
        ask.answerFile(saved);
        type(doc, "one");
        doc->mnuSaveFile_Click();
        QCOMPARE(doc->caption(), saved);
        QCOMPARE(TestEnv::readFile(saved), QByteArray("one"));

        // Leaving .rtf warns; No changes nothing.
        const QString rtf = env.work() + "/b.rtf";
        TestEnv::writeFile(rtf, "{\\rtf1\\ansi B}");
        doc = TestEnv::open(*main, rtf);
        ask.answerFile(env.work() + "/b.htm");
        // The warning comes after the file has been picked, since its text names the chosen file.
        // The file answer is therefore used first and this one second.
        ask.answerMessage(Dialogs::No);
        doc->mnuSaveFileAs_Click();
        QCOMPARE(ask.messages().last(),
                 "File: " + env.work() +
                     "/b.htm\r\nWarning: If you change the extension from "
                     ".RTF, the saved file will lose any special formatting.\r\nShall I continue?");
        // Refusing must leave both sides alone: the caption still points at b.rtf and no b.htm has
        // been created.
        QCOMPARE(doc->caption(), rtf);
        QVERIFY(!QFile::exists(env.work() + "/b.htm"));
        // The extension is compared without regard to case, so .RTF still counts as RTF. The save
        // goes ahead with no warning, and no message answer is queued for one.
        ask.answerFile(env.work() + "/c.RTF");
        doc->mnuSaveFileAs_Click();
        QCOMPARE(doc->caption(), env.work() + "/c.RTF");
        QVERIFY(TestEnv::readFile(env.work() + "/c.RTF").startsWith("{\\rtf"));
    }

    // Save As under another type: the colouring follows at once; a plain text saved as .rtf
    // becomes a formatted document in its window; a new RTF document is saved as RTF.
    void saveAsSwitchesKindAndColouring() {
        auto main = env.start();
        // Gives null both for a rich document, whose editor is not a QsciScintilla, and for a
        // plain one without a lexer. The editor is looked up on each call, because a save can
        // change the kind of control behind the same frmText.
        const auto lexer = [](frmText* d) {
            auto* sci = qobject_cast<QsciScintilla*>(d->RichTextBox1->editorWidget());
            return sci ? sci->lexer() : nullptr;
        };
        main->mnuNew_Click();
        frmText* doc = main->activeDocument();
        type(doc, "<p>page</p>");
        // An untitled document has no extension to choose a lexer by. Saving it as page.html is
        // what brings in the HTML one.
        QVERIFY(!lexer(doc));
        ask.answerFile(env.work() + "/page.html");
        doc->mnuSaveFile_Click();
        QVERIFY(qobject_cast<QsciLexerHTML*>(lexer(doc)));

        main->mnuNew_Click();
        doc = main->activeDocument();
        type(doc, "Dear friend");
        // Formatting commands are disabled while a plain document is active. The same action must
        // be enabled below, once the save has turned this document into a rich one.
        QVERIFY(!TestEnv::action("mnuBold")->isEnabled());
        ask.answerFile(env.work() + "/letter.rtf");
        doc->mnuSaveFile_Click();
        QCOMPARE(doc->RichTextBox1->kind(), richtext::Kind::Rich);
        // The switch carries over the typed text as it stands, and the document counts as saved
        // afterwards.
        QCOMPARE(doc->RichTextBox1->text(), QString("Dear friend"));
        QVERIFY(TestEnv::action("mnuBold")->isEnabled());
        QVERIFY(!doc->isModified());
        // Selects "Dear", the first four characters, so that Bold has something to act on and the
        // second save has formatting to write.
        doc->RichTextBox1->setSelStart(0);
        doc->RichTextBox1->setSelLength(4);
        TestEnv::action("mnuBold")->trigger();
        doc->mnuSaveFile_Click();
        QVERIFY(TestEnv::readFile(env.work() + "/letter.rtf").contains("\\b"));

        TestEnv::action("mnuNewRtf")->trigger();
        doc = main->activeDocument();
        QCOMPARE(doc->RichTextBox1->kind(), richtext::Kind::Rich);
        type(doc, "memo");
        ask.answerFile(env.work() + "/memo.rtf");
        doc->mnuSaveFile_Click();
        // For a rich document the proposed name ends in .rtf, where a plain one is offered
        // Untitled.txt.
        QCOMPARE(ask.asks.last().file.fileName, QString("Untitled.rtf"));
        QVERIFY(TestEnv::readFile(env.work() + "/memo.rtf").startsWith("{\\rtf"));
    }

    // Undoing back to the saved text leaves the document unchanged: no close question.
    void undoToTheSavePoint_data() {
        // The file name alone picks the control, so the two rows put the plain editor and the rich
        // editor through the same steps.
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "a.txt";
        QTest::newRow("rich") << "a.rtf";
    }
    void undoToTheSavePoint() {
        QFETCH(QString, name);
        const QString path = env.work() + "/" + name;
        TestEnv::writeFile(path, name.endsWith("rtf") ? "{\\rtf1\\ansi saved}" : "saved");
        auto main = env.start();
        frmText* doc = TestEnv::open(*main, path);
        // The text goes from "saved" to "xysaved", which is written, then to "xyzsaved". One undo
        // has to return exactly to the written state: if z had merged with xy into a single step,
        // the undo would overshoot and the document would still count as changed.
        type(doc, "xy");
        QVERIFY(doc->isModified());
        doc->mnuSaveFile_Click();
        type(doc, "z");
        QVERIFY(doc->isModified());
        doc->RichTextBox1->undo();
        QVERIFY(!doc->isModified());
        // The window's own modified mark has to follow the document's flag back, not just the flag
        // itself.
        QVERIFY(!doc->subWindow()->isWindowModified());
        doc->RichTextBox1->undo(); // past the save point: changed again
        QVERIFY(doc->isModified());
        ask.answerMessage(Dialogs::No);
        doc->mnuClose_Click();
        // The one question comes from the close made after the second undo. The save before it
        // asked nothing.
        QCOMPARE(ask.messages().size(), 1);
    }

    // New windows open inside the client area, cascading and starting over at its top left.
    void newWindowsStayInsideTheArea() {
        auto main = env.start();
        main->resize(1000, 700);
        // The resize reaches the MDI viewport through pending events. They are processed first, so
        // that the area is measured at its new size.
        QCoreApplication::processEvents();
        const QRect area(QPoint(0, 0), main->mdiArea()->viewport()->size());
        QList<QPoint> corners;
        for (int i = 0; i < 14; ++i) {
            main->mnuNew_Click();
            QMdiSubWindow* sub = main->activeDocument()->subWindow();
            // A subwindow's geometry is relative to the viewport, so it can be compared with an
            // area that starts at 0,0. On failure the message gives the number of the window that
            // stuck out.
            QVERIFY2(area.contains(sub->geometry()), qPrintable(QString::number(i)));
            corners << sub->pos();
        }
        QCOMPARE(corners.first(), QPoint(0, 0));
        QVERIFY(corners[1].x() > 0 && corners[1].y() > 0);
        // The first corner is left out, because it is 0,0 by the check above. Another 0,0 among
        // the remaining 13 shows that the cascade started again.
        QVERIFY(corners.mid(1).contains(QPoint(0, 0))); // wrapped around
        // Each of the 14 untitled documents counts as changed and will ask, so as many answers are
        // queued before Close All.
        for (int i = 0; i < 14; ++i)
            ask.answerMessage(Dialogs::No);
        main->mnuCloseAll_Click();
    }

    // A closed window leaves no scroll range behind in the empty client area.
    void noStaleScrollBarsOnceAllAreClosed() {
        auto main = env.start();
        main->mnuNew_Click();
        QMdiSubWindow* sub = main->activeDocument()->subWindow();
        sub->move(main->mdiArea()->viewport()->width() + 300, 50);
        QTRY_VERIFY_WITH_TIMEOUT(main->mdiArea()->horizontalScrollBar()->isVisible(),
                                 waits::Events);
        ask.answerMessage(Dialogs::No);
        main->activeDocument()->mnuClose_Click();
        QTRY_VERIFY_WITH_TIMEOUT(!main->mdiArea()->horizontalScrollBar()->isVisible(),
                                 waits::Events);
    }

    void readOnlyAndFolderTargets() {
        const QString path = env.work() + "/ro.txt";
        TestEnv::writeFile(path, "old");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
        auto main = env.start();
        frmText* doc = TestEnv::open(*main, path);
        type(doc, "new ");

        ask.answerMessage(Dialogs::No);
        ask.answerFile(""); // No leads to Save As, cancelled
        doc->mnuSaveFile_Click();
        QVERIFY(ask.messages().last().endsWith("is a Read-only file.  Its Read-only attribute must "
                                               "be removed before it can be replaced.  Do you want "
                                               "to remove it?"));
        QCOMPARE(ask.asks.last().kind, Dialogs::Ask::SaveFile);
        QCOMPARE(TestEnv::readFile(path), QByteArray("old"));

        ask.answerMessage(Dialogs::Yes);
        doc->mnuSaveFile_Click();
        QCOMPARE(TestEnv::readFile(path), QByteArray("new old"));
        QVERIFY(QFile::permissions(path) & QFile::WriteOwner);
        QVERIFY(QFile::permissions(path) & QFile::ReadGroup);

        // Saving onto a folder fails with the directory note and keeps the document changed.
        const QString folder = env.work() + "/folder.txt";
        QDir().mkpath(folder);
        doc->setCaption(folder);
        doc->setModified(true);
        ask.expectOk();
        doc->mnuSaveFile_Click();
        QVERIFY(ask.messages().last().startsWith("File: " + folder + "\r\n"));
        QVERIFY(ask.messages().last().endsWith("\r\nitem is a directory"));
        QVERIFY(doc->isModified());
    }

    void saveAllAndCloseAll() {
        auto main = env.start();
        QStringList paths;
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            paths << env.work() + "/" + name;
            TestEnv::writeFile(paths.last(), "");
            type(TestEnv::open(*main, paths.last()), name);
        }
        ask.answerFile(""); // the untitled project's Save As comes last
        main->documents().mnuSaveAll_Click();
        QCOMPARE(ask.asks.last().kind, Dialogs::Ask::SaveFile);
        for (const QString& path : paths)
            QCOMPARE(TestEnv::readFile(path), QFileInfo(path).fileName().toUtf8());
        // Each window asks, newest first; the one that cancels stays open.
        for (frmText* doc : main->loadedDocuments())
            type(doc, "!");
        ask.answerMessage(Dialogs::No);
        ask.answerMessage(Dialogs::Cancel);
        ask.answerMessage(Dialogs::No);
        main->mnuCloseAll_Click();
        QCOMPARE(ask.messages().at(0),
                 "The text in [" + paths[2] + "] has changed.\r\nDo you want to save the changes?");
        QCOMPARE(main->loadedDocuments().size(), 1);
        QCOMPARE(main->loadedDocuments().first()->caption(), paths[1]);
    }

    // Goes through each answer that must keep the text, both from the document's own close and
    // from the main window's, before a No finally lets everything shut down.
    void closeQuestionAndShutDownCancel() {
        auto main = env.start();
        main->mnuNew_Click();
        frmText* doc = main->activeDocument();
        type(doc, "keep me");
        ask.answerMessage(Dialogs::Cancel);
        doc->mnuClose_Click();
        QVERIFY(doc->isLoaded());
        QCOMPARE(doc->RichTextBox1->text(), QString("keep me"));

        ask.answerMessage(Dialogs::Cancel);
        // One cancelled document question refuses the whole shut-down: the main window stays
        // visible and the document stays loaded.
        QVERIFY(!main->close());
        QVERIFY(main->isVisible());
        QVERIFY(doc->isLoaded());

        // Yes with a cancelled Save As must not lose the text either.
        ask.answerMessage(Dialogs::Yes);
        ask.answerFile("");
        doc->mnuClose_Click();
        QVERIFY(doc->isLoaded());

        ask.answerMessage(Dialogs::No);
        QVERIFY(main->close());
        // The settings are written as part of the accepted close, so they can be read back
        // straight after it.
        QCOMPARE(setting("ToolBarStyle"), QString("1"));
        QCOMPARE(setting("WindowSize"), QString("0"));
    }

    // On a first run the program fills the user's data folder, writes two project files, points
    // its settings at the templates and opens the documents of the welcome project.
    void firstRunCreatesProjectsAndOpensWelcome() {
        env.forgetFirstRun(); // this test is the first run
        auto main = env.start();
        const QString folder = AppPaths::userDataDir();
        QCOMPARE(main->state().ProgramFolder, folder);
        QVERIFY(main->state().FirstRun);
        const QByteArray welcome = TestEnv::readFile(folder + "/Welcome.prj");
        // A project file is a list of full paths, one to a line, each ended by CR LF. The first
        // line is the project's own folder, and folders are marked by a trailing slash.
        QCOMPARE(welcome,
                 (folder + "/\r\n" + folder + "/Templates/\r\n" + folder +
                  "/Veltrix Text & HTML Scrivlet on the Web!.url.lnk\r\n" + folder +
                  "/Veltrix Text and HTML Scrivlet readme.txt\r\n" + folder + "/Welcome.rtf\r\n")
                     .toUtf8());
        const QString templates = folder + "/Templates";
        QCOMPARE(TestEnv::readFile(templates + "/Templates.prj"),
                 (templates + "/\r\n" + templates + "/HTMTemplate.htm\r\n" + templates +
                  "/LetterTemplate.rtf\r\n")
                     .toUtf8());
        // Both settings have to name files inside the new Templates folder.
        QCOMPARE(setting("QuoteFile"), templates + "/Quotes.txt");
        QCOMPARE(setting("AutoTagFile"), templates + "/AutoComplete.txt");
        QStringList captions;
        for (frmText* doc : main->loadedDocuments())
            captions << doc->caption();
        // Of the five lines in the welcome project, the last two become documents, in the order
        // they are listed. The two folders and the shortcut open no window.
        QCOMPARE(captions, QStringList({folder + "/Veltrix Text and HTML Scrivlet readme.txt",
                                        folder + "/Welcome.rtf"}));
        main->close();

        // The second start is not a first run.
        auto again = env.start();
        QVERIFY(!again->state().FirstRun);
        QVERIFY(again->loadedDocuments().isEmpty());
    }

    void rememberedStateAndBadValues() {
        setSetting("SaveWindowState", "False");
        setSetting("TextState", "2");
        setSetting("SaveArrange", "1");
        setSetting("ListFontSize", "not a number");
        setSetting("Font", "Arial,10.5");
        setSetting("ToolBarStyle", "0");
        auto main = env.start();
        QCOMPARE(main->state().fontName, QString("Arial"));
        QCOMPARE(main->state().fontSize, 10.5);
        QCOMPARE(main->state().listFontSize, 10.0);
        QCOMPARE(main->documents().pendingWindowState(), -1); // ignored without SaveWindowState
        QVERIFY(!main->Toolbar1()->isFlatLook());
        QVERIFY(TestEnv::action("mnuToolbarButtonRaised")->isChecked());
        main->showMinimized();
        QVERIFY(main->close());
        QCOMPARE(setting("WindowSize"), QString("<absent>")); // minimized: left alone
        QCOMPARE(setting("SaveArrange"), QString("-1"));
        QCOMPARE(setting("ToolBarStyle"), QString("0"));
        QCOMPARE(setting("ListFontSize"), QString("10"));
    }

    void textStateAppliesToFirstDocumentShown() {
        setSetting("SaveWindowState", "True");
        setSetting("TextState", "2");
        auto main = env.start();
        main->mnuNew_Click();
        QVERIFY(main->activeDocument()->subWindow()->isMaximized());
        main->mnuNew_Click();
        QCOMPARE(main->documents().pendingWindowState(), -1);
    }

    void toolbarRouting() {
        auto main = env.start();
        const QString noDoc = "Error: No document has been selected.  Please select a document, "
                              "and then try again.";
        ask.expectOk();
        main->commandState().toolbarButtonClicked("Cut");
        QCOMPARE(ask.messages().value(0), noDoc);
        ask.expectOk();
        main->commandState().toolbarItemClicked("Save", "Document");
        QCOMPARE(ask.messages().size(), 2);
        main->commandState().toolbarButtonClicked("New"); // the face does nothing
        QCOMPARE(ask.asks.size(), 2);
        QVERIFY(!main->Toolbar1()->buttonAction("Cut")->isEnabled());
        QVERIFY(main->Toolbar1()->itemAction("New", "Document")->isEnabled());

        main->commandState().toolbarItemClicked("New", "Document");
        frmText* doc = main->activeDocument();
        QVERIFY(doc);
        QVERIFY(main->Toolbar1()->buttonAction("Cut")->isEnabled());
        QVERIFY(main->Toolbar1()->itemAction("Save", "Document")->isEnabled());
        type(doc, "hello");
        doc->RichTextBox1->selectAll();
        main->commandState().toolbarButtonClicked("cut");
        QCOMPARE(doc->RichTextBox1->text(), QString());
        main->commandState().toolbarButtonClicked("Paste");
        QCOMPARE(doc->RichTextBox1->text(), QString("hello"));

        ask.answerMessage(Dialogs::No);
        doc->mnuClose_Click();
        QVERIFY(!main->Toolbar1()->buttonAction("Cut")->isEnabled());
        QCOMPARE(main->StatusBar1()->panelText("stsFont"), QString());
    }

    void toolbarLookAndLayoutPersist() {
        {
            auto main = env.start();
            MainToolbar* bar = main->Toolbar1();
            QVERIFY(bar->isFlatLook());
            emit bar->rightClicked();
            QVERIFY(!bar->isFlatLook());
            QVERIFY(!main->Picture1()->toolbarsFlat());
            QVERIFY(TestEnv::action("mnuToolbarButtonRaised")->isChecked());
            emit bar->hoverDescription("Center");
            QCOMPARE(main->StatusBar1()->panelText("stsDate"), QString("Center"));
            emit bar->hoverDescription(QString());
            QVERIFY(main->StatusBar1()->isShowingDate());
            bar->applyShownKeys({"Save", "New", "Bold"});
            emit bar->layoutChanged();
            QVERIFY(main->close());
        }
        QCOMPARE(setting("ToolBarStyle"), QString("0"));
        auto again = env.start();
        QTRY_COMPARE_WITH_TIMEOUT(again->Toolbar1()->shownKeys(),
                                  QStringList({"Save", "New", "Bold"}), waits::Events);
        QVERIFY(!again->Toolbar1()->isFlatLook());
        emit again->Toolbar1()->rightClicked();
        QVERIFY(again->Toolbar1()->isFlatLook());
        QVERIFY(again->Picture1()->toolbarsFlat());
    }

    // A menu closed with Escape leaves the keyboard focus in the main menu bar: hiding that
    // bar for a document moves the focus, which deactivates the document for a moment (as
    // the X server does it, done here by hand). One bar is shown in the end, the document's.
    void oneMenuBarWhenHidingABarMovesTheFocus() {
        auto main = env.start();
        main->mnuCloseAll_Click();
        QMenuBar* own = main->commandState().mainMenuBar();
        QMenuBar* doc = main->commandState().documentMenuBar();
        QMdiArea* area = main->mdiArea();
        QMdiSubWindow* reactivate = nullptr;
        struct FocusMove : QObject {
            std::function<void()> onHide;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Hide && onHide) onHide();
                return false;
            }
        } focusMove;
        focusMove.onHide = [&] {
            reactivate = area->activeSubWindow();
            area->setActiveSubWindow(nullptr);
            QTimer::singleShot(0, area, [&] { area->setActiveSubWindow(reactivate); });
        };
        own->installEventFilter(&focusMove);
        main->mnuNew_Click();
        own->removeEventFilter(&focusMove);
        QTRY_VERIFY_WITH_TIMEOUT(main->activeDocument() && !doc->isHidden() && own->isHidden(),
                                 waits::Events);
    }

    // Closing the active document makes the next one active, so its keys work at once.
    void closingADocumentActivatesTheNextOne() {
        const QString one = env.work() + "/one.txt", two = env.work() + "/two.txt";
        TestEnv::writeFile(one, "1");
        TestEnv::writeFile(two, "2");
        env.forgetFirstRun(); // the first run shows the side windows too
        auto main = env.start();
        main->mnuCloseAll_Click();
        frmText* first = TestEnv::open(*main, one);
        // A side window used in between is no document to go on typing in.
        main->mdiArea()->setActiveSubWindow(
            main->textCollections().textBlocksWindow()->subWindow());
        frmText* second = TestEnv::open(*main, two);
        QCOMPARE(main->activeDocument(), second);
        QTest::keyClick(second->RichTextBox1->editorWidget(), Qt::Key_W, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(main->activeDocument(), first, waits::Events);
        QTRY_VERIFY_WITH_TIMEOUT(first->RichTextBox1->editorWidget()->hasFocus(), waits::Events);
        type(first, "x");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(TestEnv::readFile(one), QByteArray("x1"));
    }

    // F2 and F5 act on the disk tree while it has the focus, a document window open or not
    // (in a document window F5 otherwise refreshes the document); Ctrl+F4 closes a document.
    void treeKeysBesideADocumentAndCtrlF4() {
        const QString page = env.work() + "/a.txt";
        TestEnv::writeFile(page, "a");
        auto main = env.start();
        QVERIFY(QDir::setCurrent(env.work()));
        main->diskTree()->TreeSyncWithCurDir(); // the drive first,
        main->diskTree()->TreeSyncWithCurDir(); // then the folders down to the current one
        frmText* doc = TestEnv::open(*main, page);
        QCOMPARE(main->commandState().shownMenuBar(), main->commandState().documentMenuBar());
        QTreeWidget* view = main->Picture1()->treeView1();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        view->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(view->hasFocus(), waits::Events);
        TestEnv::writeFile(env.work() + "/new.txt", "n");
        QTest::keyClick(view, Qt::Key_F5);
        const auto item = [view](const QString& name) {
            const QList<QTreeWidgetItem*> found =
                view->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
            return found.isEmpty() ? nullptr : found.first();
        };
        QTRY_VERIFY_WITH_TIMEOUT(item("new.txt"), waits::Events);
        view->setCurrentItem(item("new.txt"));
        QTest::keyClick(view, Qt::Key_F2);
        QTRY_VERIFY_WITH_TIMEOUT(view->findChild<QLineEdit*>() &&
                                     view->findChild<QLineEdit*>()->isVisible(),
                                 waits::Events);
        QTest::keyClick(view->findChild<QLineEdit*>(), Qt::Key_Escape);

        doc->RichTextBox1->editorWidget()->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(doc->RichTextBox1->editorWidget()->hasFocus(), waits::Events);
        QTest::keyClick(doc->RichTextBox1->editorWidget(), Qt::Key_F4, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(main->loadedDocuments().isEmpty(), waits::Events);
        TestEnv::open(*main, page);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(main->loadedDocuments().isEmpty(), waits::Events);
    }

    void menusShowTheirCommands() {
        auto main = env.start();
        QCOMPARE(TestEnv::action("mnuExit")->text(), QString("E&xit\tAlt+F4"));
        QCOMPARE(TestEnv::action("mnuNotesSave")->shortcut(), QKeySequence("Ctrl+S"));
        QVERIFY(TestEnv::action("mnuSaveAll")->isEnabled());
        QVERIFY(TestEnv::action("mnuPrefItem")->isEnabled());
        QVERIFY(!TestEnv::action("mnuVeltrixFTP")->isVisible());
        QCOMPARE(main->commandState().shownMenuBar(), main->commandState().mainMenuBar());
        main->mnuNew_Click();
        QCOMPARE(main->commandState().shownMenuBar(), main->commandState().documentMenuBar());
        QCOMPARE(TestEnv::action("mnuSaveFile")->shortcut(), QKeySequence("Ctrl+S"));
        QCOMPARE(TestEnv::action("mnuIntNews")->text(), QString("Read &news"));
        QVERIFY(TestEnv::action("mnuSaveFile")->isEnabled());
        // A forwarded item reaches the main window's operation.
        TestEnv::action("mnuNew")->trigger();
        QCOMPARE(main->activeDocument()->caption(), QString("Untitled:2"));
        QCOMPARE(main->loadedDocuments().size(), 2);
    }

    // Opening a shortcut tries the .lnk itself, then the target its name gives, and after that
    // asks which program to use.
    void readOnlyShortcutsLaunch() {
        // Declared before the window, so it is destroyed after it and can record launches for the
        // window's whole life. Until answer(true) is called, the launches it records count as
        // failed.
        RecordingLauncher launcher;
        auto main = env.start();
        // Neither the shortcut nor its target open: the "Open with" dialog comes, is cancelled.
        QString path = env.work() + "/Report.rtf.lnk";
        QString proposed;
        // Runs in place of the modal dialog and returns its result code. The cast relies on the
        // Open with dialog being the one modal dialog that this path can raise.
        ask.answerModal([&](QDialog* d) {
            auto* dialog = static_cast<frmNoExtApp*>(d);
            proposed = dialog->Text2->text();
            dialog->Command1_Click(frmNoExtApp::CancelButton);
            return int(QDialog::Rejected);
        });
        main->OpenPath(path);
        // OpenPath has changed the caller's variable: the .lnk ending is gone once it has moved on
        // to the target.
        QCOMPARE(path, env.work() + "/Report.rtf");
        QCOMPARE(launcher.targets(),
                 QStringList({env.work() + "/Report.rtf.lnk", env.work() + "/Report.rtf"}));
        QVERIFY(!proposed.isEmpty());
        QVERIFY(main->loadedDocuments().isEmpty());
        // The shortcut itself opens: nothing else is tried.
        launcher.clear();
        launcher.answer(true);
        QString again = env.work() + "/Notes.txt.LNK";
        main->OpenPath(again);
        QCOMPARE(launcher.calls.size(), 1);
        // A launch that succeeds at the first try leaves the caller's path as it was. The
        // upper-case ending also shows that .LNK is recognised as a shortcut.
        QCOMPARE(again, env.work() + "/Notes.txt.LNK");
    }

    void treeFollowsTheCurrentDirectoryAndOpensFiles() {
        setSetting("TreeSync", "True");
        const QString folder = env.work() + "/site/pages";
        TestEnv::writeFile(folder + "/index.htm", "<p>tree</p>");
        // The current directory belongs to the whole process, which the other tests share, so it
        // is kept here and put back at the end.
        const QString before = QDir::currentPath();
        // Set before the start, because with TreeSync on the tree selects the current directory's
        // folder while the window comes up.
        QDir::setCurrent(folder);
        auto main = env.start();
        DiskTree* tree = main->diskTree();
        QTreeWidgetItem* node = tree->findNode(folder);
        QVERIFY(node);
        QCOMPARE(tree->selectedNode(), node);
        node->setExpanded(true);
        QTreeWidgetItem* file = tree->findNode(folder + "/index.htm");
        QVERIFY(file);
        tree->selectNode(file);
        // The main menu's item reaches the tree; the file opens as a document.
        TestEnv::action("mnuTreeOpen")->trigger();
        QVERIFY(main->activeDocument());
        QCOMPARE(main->activeDocument()->caption(), folder + "/index.htm");
        QVERIFY(TestEnv::action("mnuTreeSync")->isEnabled());
        QDir::setCurrent(before);
    }

    // Renaming an open file, or its folder, in the tree: the document takes the new path and
    // saving writes there, never the old file again.
    void renamedInTheTreeDocumentsFollow() {
        setSetting("TreeSync", "True");
        const QString folder = env.work() + "/site";
        TestEnv::writeFile(folder + "/pages/a.htm", "<p>a</p>");
        const QString before = QDir::currentPath();
        QDir::setCurrent(folder);
        auto main = env.start();
        frmText* doc = TestEnv::open(*main, folder + "/pages/a.htm");
        DiskTree* tree = main->diskTree();
        QTreeWidgetItem* node = tree->findNode(folder);
        QVERIFY(node);
        node->setExpanded(true);
        const auto rename = [&](const QString& path, const QString& name) {
            QTreeWidgetItem* item = tree->findNode(path);
            QVERIFY(item);
            tree->selectNode(item);
            tree->mnuTreeRename_Click();
            tree->Timer1_Timer();
            auto* editor = tree->TreeView1->viewport()->findChild<QLineEdit*>();
            QVERIFY(editor);
            editor->setText(name);
            QTest::keyClick(editor, Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(path), waits::Events);
        };
        tree->findNode(folder + "/pages")->setExpanded(true);
        rename(folder + "/pages/a.htm", "b.htm");
        QCOMPARE(doc->caption(), folder + "/pages/b.htm");
        rename(folder + "/pages", "docs");
        QCOMPARE(doc->caption(), folder + "/docs/b.htm");
        type(doc, "X");
        doc->mnuSaveFile_Click();
        QCOMPARE(TestEnv::readFile(folder + "/docs/b.htm"), QByteArray("X<p>a</p>"));
        QVERIFY(!QFileInfo::exists(folder + "/pages"));
        QVERIFY(ask.messages().isEmpty());
        QDir::setCurrent(before);
    }

    // Deleting many checked items: the tree yields while it forgets their nodes, and meanwhile
    // the menus, the toolbars and the tree's popup, keys and buttons wait.
    void treeCommandsWaitWhileALongDeleteYields() {
        setSetting("TreeSync", "True");
        const QString folder = env.work() + "/many";
        const int count = 200;
        for (int i = 1; i <= count; ++i)
            TestEnv::writeFile(folder + QString("/f%1.txt").arg(i, 3, 10, QChar('0')), "x");
        TestEnv::writeFile(folder + "/keep.txt", "k");
        const QString before = QDir::currentPath();
        QDir::setCurrent(folder);
        auto main = env.start();
        DiskTree* tree = main->diskTree();
        QTreeWidgetItem* node = tree->findNode(folder);
        QVERIFY(node);
        node->setExpanded(true);
        for (int i = 0; i < node->childCount(); ++i)
            if (node->child(i)->text(0) != "keep.txt")
                node->child(i)->setCheckState(0, Qt::Checked);
        // Return would open the selected file, and the button would close the folder.
        tree->selectNode(tree->findNode(folder + "/keep.txt"));
        auto* collapse = tree->Toolbar3->findChild<QAction*>("treeCollapse");
        QVERIFY(collapse);
        tree->setYieldSlice(0);
        ask.answerMessage(Dialogs::Yes); // the one question, before the files go
        bool menus = true, toolbar = true, treeBar = true, popup = true;
        int yields = 0;
        // Runs inside the first yield; a second delete would ask again.
        QTimer::singleShot(0, main.get(), [&] {
            yields += tree->yielding();
            menus = main->commandState().shownMenuBar()->isEnabled();
            toolbar = main->Toolbar1()->isEnabled();
            treeBar = tree->Toolbar3->isEnabled();
            popup = tree->mnuRCTree->isEnabled();
            QTest::mouseClick(tree->Toolbar3->widgetForAction(collapse), Qt::LeftButton);
            QTest::keyClick(tree->TreeView1, Qt::Key_Delete, Qt::ShiftModifier);
            QTest::keyClick(tree->TreeView1, Qt::Key_Return);
        });
        QTest::keyClick(tree->TreeView1, Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(yields, 1);
        QVERIFY(!menus);
        QVERIFY(!toolbar);
        QVERIFY(!treeBar);
        QVERIFY(!popup);
        QCOMPARE(ask.messages().size(), 1);
        QVERIFY(!QFileInfo::exists(folder + "/f001.txt"));
        QVERIFY(!QFileInfo::exists(folder + QString("/f%1.txt").arg(count)));
        node = tree->findNode(folder);
        QVERIFY(node);
        QCOMPARE(DiskTree::imageOf(node), QString("open"));
        QCOMPARE(node->childCount(), 1);
        QCOMPARE(node->child(0)->text(0), QString("keep.txt"));
        QVERIFY(main->loadedDocuments().isEmpty());
        QVERIFY(main->commandState().shownMenuBar()->isEnabled());
        QVERIFY(main->Toolbar1()->isEnabled());
        QVERIFY(tree->Toolbar3->isEnabled());
        QVERIFY(tree->mnuRCTree->isEnabled());
        QVERIFY(!tree->yielding());
        QDir::setCurrent(before);
    }

    // The documents open at exit come back at the next start, each at its caret's line, the
    // active one in front; untitled documents are not kept and a file gone since is left out
    // without a word.
    void theDocumentsOpenAtExitComeBack() {
        const QString a = env.work() + "/a.txt", b = env.work() + "/b.htm";
        const QString gone = env.work() + "/gone.txt";
        TestEnv::writeFile(a, "1\n2\n3\n4\n");
        TestEnv::writeFile(b, "<p>\n<p>\n<p>\n");
        TestEnv::writeFile(gone, "x");
        {
            auto main = env.start();
            frmText* first = TestEnv::open(*main, a);
            first->RichTextBox1->goToLine(2);
            TestEnv::open(*main, gone);
            main->mnuNew_Click();
            TestEnv::open(*main, b)->RichTextBox1->goToLine(1);
            main->documents().activateDocument(first);
            ask.answerMessage(Dialogs::No); // the untitled document's changes
            main->close();
        }
        QVERIFY(QFile::remove(gone));
        auto main = env.start();
        QStringList captions;
        for (frmText* doc : main->loadedDocuments())
            captions << doc->caption();
        QCOMPARE(captions, QStringList({b, a}));
        QCOMPARE(main->activeDocument()->caption(), a);
        QCOMPARE(main->activeDocument()->RichTextBox1->caretLineColumn().line, 2);
        QCOMPARE(main->loadedDocuments().first()->RichTextBox1->caretLineColumn().line, 1);
    }

    // A command line names the files to open instead, and the Defaults can turn it off (the
    // list is then not kept either).
    void theDocumentsAtExitGiveWay_data() {
        QTest::addColumn<bool>("commandLine");
        QTest::newRow("command line") << true;
        QTest::newRow("turned off") << false;
    }
    void theDocumentsAtExitGiveWay() {
        QFETCH(bool, commandLine);
        const QString kept = env.work() + "/kept.txt", asked = env.work() + "/asked.txt";
        TestEnv::writeFile(kept, "k");
        TestEnv::writeFile(asked, "a");
        {
            auto main = env.start();
            TestEnv::open(*main, kept);
            main->close();
        }
        QCOMPARE(setting("OpenDocuments"), "1," + kept);
        if (!commandLine) setSetting("ReopenDocuments", "False");
        auto main = env.start(commandLine ? asked : QString());
        QStringList captions;
        for (frmText* doc : main->loadedDocuments())
            captions << doc->caption();
        QCOMPARE(captions, commandLine ? QStringList{asked} : QStringList());
        main->close();
        QCOMPARE(setting("OpenDocuments"), commandLine ? "1," + asked : QString());
    }

    // The disk tree is never empty at start: the first run shows the home folder, later starts
    // the folder selected at the last exit (the home folder again once it is gone). The current
    // directory stays where it was.
    void theTreeOpensAtHomeThenWhereItWasLeft() {
        const QString home = env.work() + "/home";
        QDir().mkpath(home + "/site/css");
        const QByteArray realHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home));
        const auto restoreHome = qScopeGuard([&] { qputenv("HOME", realHome); });
        const QString before = QDir::currentPath();
        env.forgetFirstRun();
        {
            auto main = env.start();
            DiskTree* tree = main->diskTree();
            QCOMPARE(tree->rootKey(), home);
            QCOMPARE(tree->shownFolder(), home);
            QVERIFY(tree->node(home + "/site"));
            tree->selectNode(tree->node(home + "/site"));
            main->close();
        }
        QCOMPARE(setting("TreeFolder"), home + "/site");
        QCOMPARE(QDir::currentPath(), before);
        {
            auto main = env.start();
            QCOMPARE(main->diskTree()->shownFolder(), home + "/site");
            QVERIFY(main->diskTree()->node(home + "/site/css"));
            QCOMPARE(QDir::currentPath(), before);
            main->close();
        }
        QVERIFY(QDir(home + "/site").removeRecursively());
        auto main = env.start();
        QCOMPARE(main->diskTree()->shownFolder(), home);
    }

    // The left pane's edge is a splitter: dragged wider, everything in the pane takes the new
    // width, and the next start comes back with it.
    void theLeftPaneIsDraggedWiderAndKeepsItsWidth() {
        int width = 0;
        {
            auto main = env.start();
            auto* splitter = main->findChild<QSplitter*>("Splitter1");
            QVERIFY(splitter);
            LeftPane* pane = main->Picture1();
            const int before = pane->width();
            QSplitterHandle* handle = splitter->handle(1);
            const QPoint grip = handle->rect().center();
            // Positions are the handle's, which moves with the drag: one move, then the release.
            QTest::mousePress(handle, Qt::LeftButton, {}, grip);
            QTest::mouseMove(handle, grip + QPoint(150, 0));
            QTest::mouseRelease(handle, Qt::LeftButton, {}, grip);
            width = pane->width();
            QCOMPARE(width, before + 150);
            QCOMPARE(pane->treeView1()->geometry().right(), width - 5);
            QCOMPARE(pane->list1()->width(), pane->treeView1()->width());
            main->close();
        }
        QVERIFY(setting("PaneWidth") != "<absent>");
        auto main = env.start();
        QCOMPARE(main->Picture1()->width(), width);
    }

    // Tiling gives every open window, the side windows included, its own share of the area:
    // the notes and quotes windows do not dock back to the edge they keep otherwise.
    void tilingArrangesEveryOpenWindow_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("vertical") << "mnuWindowTileVertical" << true;
        QTest::newRow("horizontal") << "mnuWindowTileHoriz" << false;
    }
    void tilingArrangesEveryOpenWindow() {
        QFETCH(QString, command);
        QFETCH(bool, sideBySide);
        env.forgetFirstRun(); // the welcome documents and the three side windows open
        auto main = env.start();
        QList<QMdiSubWindow*> windows;
        for (QMdiSubWindow* w : main->mdiArea()->subWindowList())
            if (w->isVisible()) windows << w;
        QCOMPARE(windows.size(), 5);
        TestEnv::action(command)->trigger();
        std::sort(windows.begin(), windows.end(), [sideBySide](QMdiSubWindow* a, QMdiSubWindow* b) {
            return sideBySide ? a->x() < b->x() : a->y() < b->y();
        });
        const QRect client = main->mdiArea()->viewport()->rect();
        int edge = sideBySide ? client.left() : client.top();
        for (QMdiSubWindow* w : windows) {
            const QRect r = w->geometry();
            QCOMPARE(sideBySide ? r.left() : r.top(), edge);
            QCOMPARE(sideBySide ? r.height() : r.width(),
                     sideBySide ? client.height() : client.width());
            edge = (sideBySide ? r.right() : r.bottom()) + 1;
        }
        QCOMPARE(edge - 1, sideBySide ? client.right() : client.bottom());
    }

    void windowMenu() {
        auto main = env.start();
        main->mnuNew_Click();
        main->mnuNew_Click();
        main->windowCommands().mnuWindowTileHoriz_Click();
        QCOMPARE(main->state().SaveArrange, qint16(1));
        main->windowCommands().mnuWindowArrange_Click();
        QCOMPARE(main->state().SaveArrange, qint16(1));
        main->windowCommands().mnuMinRest_Click();
        for (frmText* doc : main->loadedDocuments())
            QVERIFY(doc->subWindow()->isMinimized());
        main->windowCommands().mnuMinRest_Click();
        for (frmText* doc : main->loadedDocuments())
            QVERIFY(!doc->subWindow()->isMinimized());
        frmText* active = main->activeDocument();
        main->windowCommands().mnuNextPane_Click();
        QVERIFY(main->activeDocument() != active);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included after it for
// the test to link.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
