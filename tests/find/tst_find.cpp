// Find and replace through the real windows: the dialog, the engine over one or all open
// documents, the count line, the histories and undo of Replace All.

#include "WindowTestCase.h"
#include "app/frmMyMDI.h"
#include "editor/DocumentEditing.h"
#include "editor/frmText.h"
#include "find/FindSession.h"
#include "find/frmFind.h"
#include "testing/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The tests compare the whole message, so the CRLF and the quotes around %1 count; arg() puts in
// the search text.
const QString EndOfSearch = QStringLiteral("Cannot find any (more) occurrences of\r\n\"%1\"");

// One test's working set: the environment and scripted answers are borrowed from the running test
// case, the main window is owned. Create it as a local at the top of a test; the window goes when
// the test returns, and the document and dialog pointers taken from it must not outlive it.
struct Session {
    TestEnv& env = WindowTestCase::current().env;
    ScriptedDialogs& ask = WindowTestCase::current().ask;
    std::unique_ptr<frmMyMDI> main;

    Session() { main = env.start(); }
    // A document of the kind its extension gives, holding text, caret at the start.
    frmText* document(const QString& name, const QString& text) {
        // Only the name matters here, since setText below supplies the content; the extension
        // decides between a plain and a rich document.
        frmText* doc = TestEnv::open(*main, env.work() + "/" + name);
        doc->RichTextBox1->setText(text);
        // Searches start from the caret, so the offsets expected in the tests hold only with the
        // caret at 0.
        doc->RichTextBox1->setSelStart(0);
        return doc;
    }
    // Goes through the menu handlers, as a user would, and then takes the dialog from the window's
    // find session. It may be called again after the dialog was cancelled, which shows it anew
    // with its boxes filled afresh.
    frmFind* dialog(bool replace = false) {
        if (replace)
            main->mnuReplace_Click();
        else
            main->mnuFind_Click();
        return main->findSession().dialog();
    }
};

// After a successful find this is the offset of the first character of the match, because the
// match is the selection.
int caret(frmText* doc) {
    return doc->RichTextBox1->selStart();
}

} // namespace

class TestFind : public WindowTestCase {
    Q_OBJECT
private slots:
    void findNextWalksTheMatchesThenEnds_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "a.txt";
        QTest::newRow("rich") << "a.rtf";
    }
    // "abc xyz abc" has matches at 0 and 8, so the first two clicks select them and the third
    // finds nothing: it raises the message and leaves the caret at 0 with no selection.
    void findNextWalksTheMatchesThenEnds() {
        QFETCH(QString, file);
        Session s;
        frmText* doc = s.document(file, "abc xyz abc");
        frmFind* f = s.dialog();
        // Nothing is selected and nothing was searched for yet, so the box is empty and there is
        // nothing to find.
        QVERIFY(!f->cmdFind->isEnabled());
        f->Combo1[0]->setEditText("abc");
        QVERIFY(f->cmdFind->isEnabled());
        QVERIFY(!f->cmdReplaceAll->isEnabled()); // find mode
        f->cmdFind->click();
        QCOMPARE(caret(doc), 0);
        QCOMPARE(doc->RichTextBox1->selText(), QString("abc"));
        f->cmdFind->click();
        QCOMPARE(caret(doc), 8);
        // The answer has to be queued before the click, because the message comes up and is
        // answered while click() is still running.
        s.ask.expectOk();
        f->cmdFind->click();
        QCOMPARE(s.ask.messages().last(), EndOfSearch.arg("abc"));
        QCOMPARE(s.ask.asks.last().icon, Dialogs::Icon::None);
        QCOMPARE(caret(doc), 0);
        QCOMPARE(doc->RichTextBox1->selLength(), 0);
        // Unchanged settings: the next search starts at the top again.
        f->cmdFind->click();
        QCOMPARE(caret(doc), 0);
        QCOMPARE(doc->RichTextBox1->selLength(), 3);
    }

    void replaceAllCountsAndUndoesInOneStep_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("with");
        QTest::addColumn<int>("selectFirst"); // length selected at the start
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("count");
        QTest::newRow("aaaa") << "a.txt"
                              << "aaaa"
                              << "a"
                              << "b" << 0 << "bbbb" << 4;
        QTest::newRow("aaaa rich") << "a.rtf"
                                   << "aaaa"
                                   << "a"
                                   << "b" << 0 << "bbbb" << 4;
        QTest::newRow("selection counts") << "a.txt"
                                          << "ab ab ab"
                                          << "ab"
                                          << "x" << 2 << "x x x" << 3;
        QTest::newRow("to nothing") << "a.txt"
                                    << "aaaa"
                                    << "a"
                                    << "" << 0 << "" << 4;
        QTest::newRow("growing") << "a.txt"
                                 << "a a"
                                 << "a"
                                 << "aa" << 0 << "aa aa" << 2;
        QTest::newRow("across lines") << "a.txt"
                                      << "x\r\ny x\r\ny"
                                      << "x\r\ny"
                                      << "z" << 0 << "z z" << 2;
        QTest::newRow("across lines rich") << "a.rtf"
                                           << "x\r\ny x\r\ny"
                                           << "x\r\ny"
                                           << "z" << 0 << "z z" << 2;
    }
    void replaceAllCountsAndUndoesInOneStep() {
        QFETCH(QString, file);
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(QString, with);
        QFETCH(int, selectFirst);
        QFETCH(QString, result);
        QFETCH(int, count);
        Session s;
        frmText* doc = s.document(file, text);
        doc->RichTextBox1->setSelLength(selectFirst);
        frmFind* f = s.dialog(true);
        f->Combo1[0]->setEditText(what);
        f->Combo1[1]->setEditText(with);
        QVERIFY(f->cmdReplaceAll->isEnabled());
        s.ask.expectOk();
        f->cmdReplaceAll->click();
        QCOMPARE(doc->RichTextBox1->text(), result);
        QCOMPARE(f->Label3->text(), QString::number(count) + " replacements were made.");
        QCOMPARE(s.ask.messages().last(), EndOfSearch.arg(what));
        doc->editing().mnuUndoItem_Click();
        QCOMPARE(doc->RichTextBox1->text(), text);
    }

    // Follows Replace from offering the second box, through replacing without regard to case, to
    // case matching. The selection decides what a click does: a selected match is replaced and the
    // next one selected, anything else only starts a search.
    void replaceIgnoresCaseUnlessAsked() {
        Session s;
        frmText* doc = s.document("a.txt", "The cat saw the dog");
        frmFind* f = s.dialog();
        f->Combo1[0]->setEditText("the");
        f->cmdReplace->click(); // find mode: only offers replacing
        QVERIFY(f->cmdReplaceAll->isEnabled());
        QCOMPARE(f->Tag, QString("R"));
        // An editable combo box passes the focus to its inner line edit, so either widget is
        // accepted.
        QVERIFY(f->focusWidget() == f->Combo1[1] || f->Combo1[1]->isAncestorOf(f->focusWidget()));
        QCOMPARE(doc->RichTextBox1->selLength(), 0);
        f->cmdFind->click();
        QCOMPARE(doc->RichTextBox1->selText(), QString("The"));
        f->Combo1[1]->setEditText("A");
        // "The" is selected and matches "the" without case, so it becomes "A" and the search moves
        // on to the second "the".
        f->cmdReplace->click();
        QCOMPARE(doc->RichTextBox1->text(), QString("A cat saw the dog"));
        QCOMPARE(doc->RichTextBox1->selText(), QString("the")); // the next one is selected
        f->chkCase->click();
        // QCOMPARE wants both sides of one type, hence the qint16 around the 1.
        QCOMPARE(s.main->findSession().engine().FindMatchCase, qint16(1));
        doc->RichTextBox1->setSelStart(0);
        doc->RichTextBox1->setSelLength(1); // "A" is no match of "the" with case
        f->Combo1[0]->setEditText("A");
        f->Combo1[0]->setEditText("the");
        f->cmdReplace->click();
        QCOMPARE(doc->RichTextBox1->text(), QString("A cat saw the dog"));
        // In "A cat saw the dog" the word "the" begins at offset 10; it was found, not replaced.
        QCOMPARE(doc->RichTextBox1->selStart(), 10);
    }

    void allDocumentsPassWrapsAndComesBack() {
        Session s;
        frmText* first = s.document("one.txt", "nothing here");
        frmText* second = s.document("two.txt", "needle at start");
        int slot = first->slot();
        // The document opened last would be active otherwise, and the pass starts from the active
        // one.
        s.main->SetFocusFromFindAll(slot);
        QCOMPARE(s.main->activeDocument(), first);
        frmFind* f = s.dialog();
        // The second option widens the search from the active document to all open ones.
        f->Option1[1]->click();
        f->Combo1[0]->setEditText("needle");
        // The first document has no match, so the pass moves on by itself, activates the second
        // and selects the match there without a message.
        f->cmdFind->click();
        QCOMPARE(s.main->activeDocument(), second);
        QCOMPARE(caret(second), 0);
        QCOMPARE(second->RichTextBox1->selText(), QString("needle"));
        // The second misses: back to the first, searched from its top, then the message.
        s.ask.expectOk();
        f->cmdFind->click();
        QCOMPARE(s.main->activeDocument(), first);
        // One message for the entire pass; moving from one document to the next raises none.
        QCOMPARE(s.ask.messages().size(), 1);
        QCOMPARE(s.ask.messages().last(), EndOfSearch.arg("needle"));
        QCOMPARE(caret(first), 0);
    }

    void replaceAllOverAllDocuments() {
        Session s;
        frmText* first = s.document("one.txt", "a-a");
        frmText* second = s.document("two.txt", "a");
        int slot = first->slot();
        s.main->SetFocusFromFindAll(slot);
        frmFind* f = s.dialog(true);
        f->Option1[1]->click();
        f->Combo1[0]->setEditText("a");
        f->Combo1[1]->setEditText("b");
        // One answer is enough for both documents, as the message comes once at the end.
        s.ask.expectOk();
        f->cmdReplaceAll->click();
        QCOMPARE(first->RichTextBox1->text(), QString("b-b"));
        QCOMPARE(second->RichTextBox1->text(), QString("b"));
        // The count is the sum over the documents: two in "a-a" and one in "a".
        QCOMPARE(f->Label3->text(), QString("3 replacements were made."));
    }

    void replaceAllOverAllDocumentsVisitsEachOnce() {
        Session s;
        frmText* first = s.document("one.txt", "a-a-a");
        frmText* second = s.document("two.txt", "xa");
        frmText* third = s.document("three.txt", "none");
        int slot = first->slot();
        s.main->SetFocusFromFindAll(slot);
        first->RichTextBox1->setSelStart(2); // the run begins in the middle
        QSignalSpy activations(s.main->mdiArea(), &QMdiArea::subWindowActivated);
        frmFind* f = s.dialog(true);
        f->Option1[1]->click();
        f->Combo1[0]->setEditText("a");
        f->Combo1[1]->setEditText("aa"); // a replacement that holds the search text
        s.ask.expectOk();
        f->cmdReplaceAll->click();
        // Every match once: none of the replacements is replaced again.
        QCOMPARE(first->RichTextBox1->text(), QString("aa-aa-aa"));
        QCOMPARE(second->RichTextBox1->text(), QString("xaa"));
        QCOMPARE(third->RichTextBox1->text(), QString("none"));
        QCOMPARE(f->Label3->text(), QString("4 replacements were made."));
        QCOMPARE(s.ask.messages().last(), EndOfSearch.arg("a"));
        // The other documents were changed where they stand, not shown one after another.
        QCOMPARE(s.main->activeDocument(), first);
        QCOMPARE(activations.count(), 0);
        QCOMPARE(caret(first), 0);
        // Each document's replacements undo in one step.
        second->RichTextBox1->undo();
        QCOMPARE(second->RichTextBox1->text(), QString("xa"));
        first->RichTextBox1->undo();
        QCOMPARE(first->RichTextBox1->text(), QString("a-a-a"));

        // One replacement is counted in the singular.
        first->RichTextBox1->setText("only a");
        first->RichTextBox1->setSelStart(0);
        f->Option1[0]->click();
        s.ask.expectOk();
        f->cmdReplaceAll->click();
        QCOMPARE(f->Label3->text(), QString("1 replacement was made."));
    }

    // Protected text (Edit > Style > Protect text) is found but not replaced: Replace moves on
    // to the next match, and Replace All replaces and counts the others.
    void replacingLeavesProtectedTextAlone() {
        Session s;
        frmText* doc = s.document("a.rtf", "one two one\r\none");
        doc->RichTextBox1->setSelStart(8);
        doc->RichTextBox1->setSelLength(3);
        TestEnv::action("mnuProtect")->trigger();
        frmFind* f = s.dialog(true);
        f->Combo1[0]->setEditText("one");
        f->Combo1[1]->setEditText("1");
        doc->RichTextBox1->setSelStart(8);
        doc->RichTextBox1->setSelLength(3);
        f->cmdReplace->click();
        QCOMPARE(doc->RichTextBox1->text(), QString("one two one\r\none"));
        QCOMPARE(caret(doc), 13);
        doc->RichTextBox1->setSelStart(0);
        s.ask.expectOk();
        f->cmdReplaceAll->click();
        QCOMPARE(doc->RichTextBox1->text(), QString("1 two one\r\n1"));
        QCOMPARE(f->Label3->text(), QString("2 replacements were made."));
    }

    // A pass over all documents ends when it is back at the document it began in. Here that
    // document is closed midway, and the next click must end the pass without a message.
    void closedStartingDocumentEndsThePassSilently() {
        Session s;
        frmText* first = s.document("one.txt", "nothing");
        frmText* second = s.document("two.txt", "x");
        int slot = first->slot();
        s.main->SetFocusFromFindAll(slot);
        frmFind* f = s.dialog();
        f->Option1[1]->click();
        f->Combo1[0]->setEditText("x");
        f->cmdFind->click(); // the pass began in the first and found x in the second
        QCOMPARE(s.main->activeDocument(), second);
        // The text set by the test is unsaved, so closing asks whether to save it.
        s.ask.answerMessage(Dialogs::No); // keep nothing of the first
        first->mnuClose_Click();
        // The second document is made active explicitly, so the search goes on from it and not
        // from whichever window closing left in front.
        slot = second->slot();
        s.main->SetFocusFromFindAll(slot);
        f->cmdFind->click();
        QCOMPARE(s.ask.messages().size(), 1); // only the close question
        QCOMPARE(caret(second), 0);
    }

    void dialogRemembersItsBoxes() {
        Session s;
        frmText* doc = s.document("a.txt", "alpha beta");
        frmFind* f = s.dialog(true);
        f->Combo1[0]->setEditText("beta");
        f->Combo1[1]->setEditText("gamma");
        QTest::keyClick(f->Combo1[0]->lineEdit(), Qt::Key_Return); // the default button
        QCOMPARE(doc->RichTextBox1->selText(), QString("beta"));
        // A search adds its text to the history list of the box.
        QCOMPARE(f->Combo1[0]->count(), 1);
        f->cmdcancel->click();
        QVERIFY(!f->isVisible());
        // With no selection the dialog shows the last text searched for.
        doc->RichTextBox1->setSelStart(0);
        f = s.dialog(true);
        QCOMPARE(f->Combo1[0]->currentText(), QString("beta"));
        QCOMPARE(f->Combo1[1]->currentText(), QString("gamma"));
        f->cmdcancel->click();
        // A selected word goes into the find box.
        doc->RichTextBox1->setSelLength(5);
        f = s.dialog();
        QCOMPARE(f->Combo1[0]->currentText(), QString("alpha"));
        // In find mode there is nothing to replace with, so the second box is disabled.
        QVERIFY(!f->Combo1[1]->isEnabled());
    }

    void historiesKeepNewestFirst() {
        Session s;
        s.document("a.txt", "one two three");
        frmFind* f = s.dialog();
        for (const char* word : {"one", "two", "one"}) {
            if (f->Combo1[0]->count() == 2) s.ask.expectOk(); // no "one" after "two"
            f->Combo1[0]->setEditText(word);
            f->cmdFind->click();
        }
        QStringList items;
        for (int i = 0; i < f->Combo1[0]->count(); ++i)
            items << f->Combo1[0]->itemText(i);
        QCOMPARE(items, QStringList({"two", "one"}));
        QCOMPARE(f->Combo1[0]->currentText(), QString("one"));
    }

    void findNextWithoutTheDialog() {
        Session s;
        frmText* doc = s.document("a.txt", "one two one");
        s.main->mnuFindNext_Click(); // nothing searched yet: the dialog opens
        frmFind* f = s.main->findSession().dialog();
        QVERIFY(f->isVisible());
        f->Combo1[0]->setEditText("one");
        f->cmdFind->click();
        // Cancel hides the dialog, but the search text and position stay, so Find Next can go on
        // without it, from the match at 0 to the one at 8.
        f->cmdcancel->click();
        s.main->mnuFindNext_Click();
        QCOMPARE(caret(doc), 8);
        QVERIFY(!f->isVisible());
    }

    // "cat" stands at 0, inside "concat" at 7, and at 11. With whole words on, the second click
    // must pass over 7.
    void wholeWordSkipsParts() {
        Session s;
        frmText* doc = s.document("a.txt", "cat concat cat");
        frmFind* f = s.dialog();
        f->chkWhole->click();
        f->Combo1[0]->setEditText("cat");
        f->cmdFind->click();
        f->cmdFind->click();
        QCOMPARE(caret(doc), 11);
    }
};

// The macro supplies main() with the application object that widgets need. The moc include after
// it is required because a Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestFind)
#include "tst_find.moc"
