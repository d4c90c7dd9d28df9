// Outside changes through the real windows: another program rewrites or deletes the file of an
// open document while the main window is in the background.

#include "Waits.h"
#include "WindowTestCase.h"
#include "app/MainLayout.h"
#include "app/StatusBar.h"
#include "app/frmMyMDI.h"
#include "disktree/DiskTree.h"
#include "editor/frmText.h"
#include "platform/FileChangedBar.h"
#include "platform/WarningBar.h"
#include "testing/ScriptedDialogs.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest>

namespace {

void type(frmText* doc, const QString& text) {
    QWidget* editor = doc->RichTextBox1->editorWidget();
    editor->setFocus();
    QTest::keyClicks(editor, text);
}

// The main window comes back to the front.
void activate(frmMyMDI& main) {
    // Tests have no second program to switch to, so the activation event is made by hand.
    // sendEvent delivers it before returning and does not take ownership, so it can live on the
    // stack, and the look at the files has finished when this function ends.
    QEvent activation(QEvent::WindowActivate);
    QApplication::sendEvent(&main, &activation);
}

} // namespace

class TestOutsideChangesWiring : public WindowTestCase {
    Q_OBJECT
private slots:
    // No recovery copy can be written (a file stands where the folder should be): every
    // document says so above its text, those opened later too, and the status bar once.
    void unprotectedWorkIsSaidAboveEveryDocument() {
        TestEnv::writeFile(env.root() + "/state/scrivlet", "not a folder");
        auto main = env.start();
        main->mnuNew_Click();
        frmText* first = main->activeDocument();
        type(first, "unsaved");
        auto* warning = first->findChild<WarningBar*>("recoveryWarning");
        QVERIFY(warning);
        QTRY_VERIFY_WITH_TIMEOUT(warning->isVisible(), waits::Events); // after the pause in typing
        QVERIFY(warning->text().contains("not"));
        QCOMPARE(main->StatusBar1()->panelText("stsDate"), warning->text());
        main->mnuNew_Click();
        auto* later = main->activeDocument()->findChild<WarningBar*>("recoveryWarning");
        QVERIFY(later && later->isVisible());
        QCOMPARE(later->text(), warning->text());
        for (frmText* doc : main->loadedDocuments())
            doc->setModified(false);
    }

    // Renaming an open file in the program's own disk tree is no outside change: the document
    // follows the file, no bar shows, and saving writes the new name.
    void renameInTheTreeIsNoOutsideChange() {
        const QString path = env.work() + "/old.txt";
        TestEnv::writeFile(path, "text\n");
        auto main = env.start();
        QVERIFY(QDir::setCurrent(env.work()));
        main->diskTree()->TreeSyncWithCurDir();
        main->diskTree()->TreeSyncWithCurDir();
        frmText* doc = TestEnv::open(*main, path);
        type(doc, "more ");
        QTreeWidget* view = main->Picture1()->treeView1();
        const QList<QTreeWidgetItem*> found = view->findItems("old.txt", Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        view->setCurrentItem(found.first());
        view->setFocus();
        QTest::keyClick(view, Qt::Key_F2);
        QTRY_VERIFY_WITH_TIMEOUT(view->findChild<QLineEdit*>() &&
                                     view->findChild<QLineEdit*>()->isVisible(),
                                 waits::Events);
        QLineEdit* label = view->findChild<QLineEdit*>();
        label->selectAll();
        QTest::keyClicks(label, "new.txt");
        QTest::keyClick(label, Qt::Key_Return);
        const QString moved = env.work() + "/new.txt";
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(moved), waits::Events);
        QCOMPARE(doc->caption(), moved);
        activate(*main); // looks at every open file again, at once
        QVERIFY(doc->changedBar()->isHidden());
        QVERIFY(doc->isModified());
        doc->mnuSaveFile_Click();
        QCOMPARE(TestEnv::readFile(moved), QByteArray("more text\n"));
        QVERIFY(!QFile::exists(path));
        QVERIFY(doc->changedBar()->isHidden());
    }

    void unchangedDocumentReloads() {
        auto main = env.start();
        const QString path = env.work() + "/page.html";
        TestEnv::writeFile(path, "one\ntwo\n");
        frmText* doc = TestEnv::open(*main, path);
        QVERIFY(doc);
        TestEnv::writeFile(path, "one\ntwo\nthree\n");
        activate(*main);
        QCOMPARE(doc->RichTextBox1->text(), QString("one\r\ntwo\r\nthree\r\n"));
        QVERIFY(!doc->isModified());
        // The reload is announced in the status bar's date panel, so the user is told without
        // having to answer a dialog.
        QCOMPARE(main->StatusBar1()->panelText("stsDate"),
                 "Reloaded " + path + ": it was changed on disk.");
    }

    // "Save all" (and Save) never replaces a newer file unasked; No keeps both as they are.
    void changedDocumentShowsTheBarAndSaveAsks() {
        auto main = env.start();
        const QString path = env.work() + "/page.html";
        TestEnv::writeFile(path, "one\n");
        frmText* doc = TestEnv::open(*main, path);
        type(doc, "mine ");
        TestEnv::writeFile(path, "theirs\n");
        activate(*main);
        QVERIFY(doc->changedBar()->isVisible());
        QCOMPARE(doc->changedBar()->label->text(), QString("The file has been changed on disk."));
        ScriptedDialogs& dialogs = ask;
        dialogs.answerMessage(Dialogs::No);
        dialogs.answerFile(""); // "Save all" saves the untitled project too: not now
        TestEnv::action("mnuSaveAll")->trigger();
        // Zero means that no dialog came up beyond the two that were scripted.
        QCOMPARE(dialogs.unanswered, 0);
        QCOMPARE(dialogs.messages().size(), 1);
        QVERIFY(dialogs.messages()[0].contains("has been changed on disk"));
        // After No the file keeps the other program's text, and the document keeps its own and
        // still counts as changed.
        QCOMPARE(TestEnv::readFile(path), QByteArray("theirs\n"));
        QVERIFY(doc->isModified());
        // Yes is the explicit consent to overwrite: "mine " typed in front of "one" replaces
        // "theirs" on disk.
        dialogs.answerMessage(Dialogs::Yes);
        doc->mnuSaveFile_Click();
        QCOMPARE(TestEnv::readFile(path), QByteArray("mine one\n"));
        QVERIFY(!doc->isModified());
    }

    void deletedFileIsWrittenAgainOnSave() {
        auto main = env.start();
        const QString path = env.work() + "/page.html";
        TestEnv::writeFile(path, "one\n");
        frmText* doc = TestEnv::open(*main, path);
        QVERIFY(QFile::remove(path));
        activate(*main);
        QVERIFY(doc->changedBar()->isVisible());
        QVERIFY(doc->changedBar()->label->text().contains("deleted"));
        // Noticing the deletion must not bring the file back by itself; that is left to the user's
        // save.
        QVERIFY(!QFile::exists(path));
        ScriptedDialogs& dialogs = ask;
        doc->mnuSaveFile_Click();
        // There is no newer content to lose, so Save writes the text again without asking, even
        // though nothing was typed.
        QCOMPARE(dialogs.asks.size(), 0);
        QCOMPARE(TestEnv::readFile(path), QByteArray("one\n"));
    }
};

QTEST_MAIN(TestOutsideChangesWiring)
#include "tst_outsidechangeswiring.moc"
