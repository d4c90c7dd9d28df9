// The format of the selection shown in the document's menu ticks, the main toolbar's pressed
// and mixed buttons and the status bar's font panel, through the real windows.

#include "WindowTestCase.h"
#include "app/CommandState.h"
#include "app/MainToolbar.h"
#include "app/StatusBar.h"
#include "app/frmMyMDI.h"
#include "editor/SelectionTracking.h"
#include "editor/frmText.h"
#include "testing/ScriptedDialogs.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QMdiArea>
#include <QMouseEvent>
#include <QtTest>

using richtext::RichTextBox;

namespace {

// Two paragraphs: "plain bold tail" (0 to 15) and "second line" (from 17).
frmText* openRich(TestEnv& env, frmMyMDI& main, const QString& name) {
    const QString path = env.work() + "/" + name;
    // The empty file only gives the document its name and rich format; the text is set in the
    // control afterwards.
    TestEnv::writeFile(path, "");
    frmText* doc = TestEnv::open(main, path);
    RichTextBox* box = doc->RichTextBox1;
    // The line break counts as two characters, 15 and 16, which is why the second paragraph starts
    // at 17.
    box->setText("plain bold tail\r\nsecond line");
    // Both paragraphs get the same font and size, so later differences come only from what a test
    // sets itself.
    box->selectAll();
    box->setSelFontName("Liberation Sans");
    box->setSelFontSize(10);
    box->setSelStart(0);
    return doc;
}

// The start is set first and the length then extends from it. A negative length selects backwards:
// 8 and -8 cover 0 to 8, made from position 8.
void select(RichTextBox* box, int start, int length) {
    box->setSelStart(start);
    box->setSelLength(length);
}

} // namespace

class TestTracking : public WindowTestCase {
    Q_OBJECT
private slots:
    // Each row names a menu item and its toolbar button, which must agree, and three selections to
    // try in the order on, mixed, off.
    void mixedAndUniformStates_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QPoint>("on");    // start, length of the part that gets the format
        QTest::addColumn<QPoint>("mixed"); // a selection half in it
        QTest::addColumn<QPoint>("off");   // a selection outside it
        // The mixed selection is made from inside the word, so the caret never rests outside it.
        const QPoint word(6, 4), half(8, -8), tail(11, 4);
        QTest::newRow("bold") << "mnuBold"
                              << "Bold" << word << half << tail;
        QTest::newRow("italic") << "mnuItalic"
                                << "Italics" << word << half << tail;
        QTest::newRow("underline") << "mnuUnderline"
                                   << "Underline" << word << half << tail;
        QTest::newRow("strikethru") << "mnuStrikeThru"
                                    << "Strikethru" << word << half << tail;
        QTest::newRow("protected") << "mnuProtect"
                                   << "Protected" << word << half << tail;
        // Bullets belong to paragraphs, so the ranges differ: 0 to 3 lies in the first paragraph,
        // 0 to 20 reaches three characters into the second, and 18 to 21 lies wholly in the
        // second.
        QTest::newRow("bullet") << "mnuBullet"
                                << "Bullet" << QPoint(0, 3) << QPoint(0, 20) << QPoint(18, 3);
    }
    void mixedAndUniformStates() {
        QFETCH(QString, item);
        QFETCH(QString, button);
        QFETCH(QPoint, on);
        QFETCH(QPoint, mixed);
        QFETCH(QPoint, off);
        auto main = env.start();
        frmText* doc = openRich(env, *main, "a.rtf");
        RichTextBox* box = doc->RichTextBox1;
        MainToolbar* bar = main->Toolbar1();
        select(box, on.x(), on.y());
        // The format is set on the control and not through the menu command, so the ticks can come
        // only from tracking the selection.
        if (item == "mnuBold")
            box->setSelBold(true);
        else if (item == "mnuItalic")
            box->setSelItalic(true);
        else if (item == "mnuUnderline")
            box->setSelUnderline(true);
        else if (item == "mnuStrikeThru")
            box->setSelStrikeThru(true);
        else if (item == "mnuProtect")
            box->setSelProtected(true);
        else
            box->setSelBullet(true);
        // Leaves the range and returns, so that the display is checked after a selection change
        // made with the format already in place.
        select(box, 0, 0);
        select(box, on.x(), on.y());
        QVERIFY(TestEnv::action(item)->isChecked());
        QVERIFY(bar->buttonAction(button)->isChecked());
        QVERIFY(!bar->isMixed(button));

        // The item and button keep the tick they had from the uniform selection; the mixed flag is
        // what tells the two states apart.
        select(box, mixed.x(), mixed.y()); // mixed: only the look changes
        QVERIFY(bar->isMixed(button));
        QVERIFY(TestEnv::action(item)->isChecked());
        QVERIFY(bar->buttonAction(button)->isChecked());

        // A uniform selection without the format must clear both the mixed look and the tick left
        // from before.
        select(box, off.x(), off.y());
        QVERIFY(!bar->isMixed(button));
        QVERIFY(!bar->buttonAction(button)->isChecked());
        QVERIFY(!TestEnv::action(item)->isChecked());
    }

    // A click flips a check item before its command runs; a command that changes nothing on a
    // mixed selection must not leave the flipped look behind.
    void cancelledCommandOnMixedSelectionKeepsTheLook() {
        auto main = env.start();
        frmText* doc = openRich(env, *main, "a.rtf");
        RichTextBox* box = doc->RichTextBox1;
        // Bullets the first paragraph only; the selection of 0 to 20 then takes in both and is
        // mixed.
        select(box, 0, 3);
        box->setSelBullet(true);
        select(box, 0, 20);
        QVERIFY(main->Toolbar1()->isMixed("Bullet"));
        QVERIFY(TestEnv::action("mnuBullet")->isChecked());
        // A null string stands for a cancelled prompt. It is queued before the trigger because the
        // command asks while trigger() is still running.
        ask.answerInput(QString());
        TestEnv::action("mnuBullet")->trigger();
        // The toolbar button runs the command a second time and so needs its own answer.
        ask.answerInput(QString());
        main->Toolbar1()->buttonAction("Bullet")->trigger();
        // trigger() flips a checkable action from ticked to unticked before the command runs, so a
        // tick here means the look was put back after the cancel.
        QVERIFY(TestEnv::action("mnuBullet")->isChecked());
        QVERIFY(main->Toolbar1()->buttonAction("Bullet")->isChecked());
    }

    void fontPanelFollowsTheFont() {
        auto main = env.start();
        frmText* doc = openRich(env, *main, "a.rtf");
        RichTextBox* box = doc->RichTextBox1;
        StatusBar* status = main->StatusBar1();
        // Covers "second" (17 to 23), the only part that gets 10.5 points.
        select(box, 17, 6);
        box->setSelFontSize(10.5);
        select(box, 2, 0);
        QCOMPARE(status->panelText("stsFont"), QString("Liberation Sans, 10"));
        // A marker put in by hand: if the panel is written again the dash disappears, so its
        // presence proves that nothing was written.
        status->setFontText("-");
        select(box, 4, 0); // the same font: not rewritten
        QCOMPARE(status->panelText("stsFont"), QString("-"));
        // From 10 to 22, so it holds 10 point text up to the paragraph break and 10.5 point text
        // from 17 on.
        select(box, 10, 12); // mixed sizes: not rewritten
        QCOMPARE(status->panelText("stsFont"), QString("-"));
        // The caret is inside "second", so the size has changed from the last one shown and the
        // dash must give way.
        select(box, 19, 0);
        QCOMPARE(status->panelText("stsFont"), QString("Liberation Sans, 10.5"));
    }

    void switchingDocumentsRewritesThePanel() {
        auto main = env.start();
        frmText* first = openRich(env, *main, "a.rtf");
        frmText* second = openRich(env, *main, "b.rtf");
        StatusBar* status = main->StatusBar1();
        // The document opened last is the active one.
        QCOMPARE(main->activeDocument(), second);
        select(second->RichTextBox1, 1, 0);
        // Both documents use the same font and size, so a check against the last shown font alone
        // would leave the dash standing. A switch has to write the panel regardless.
        status->setFontText("-");
        main->mdiArea()->setActiveSubWindow(first->subWindow());
        QCOMPARE(status->panelText("stsFont"), QString("Liberation Sans, 10"));
        status->setFontText("-");
        // The way back is checked too, since this document's font was already shown once before.
        main->mdiArea()->setActiveSubWindow(second->subWindow());
        QCOMPARE(status->panelText("stsFont"), QString("Liberation Sans, 10"));
    }

    void alignmentFollowsTheParagraph() {
        auto main = env.start();
        frmText* doc = openRich(env, *main, "a.rtf");
        RichTextBox* box = doc->RichTextBox1;
        MainToolbar* bar = main->Toolbar1();
        select(box, 1, 0);
        TestEnv::action("mnuAlignCenter")->trigger();
        select(box, 18, 0);
        main->commandState().toolbarButtonClicked("Align right");
        auto shown = [&] {
            QString s;
            for (const char* item : {"mnuAlignLeft", "mnuAlignCenter", "mnuAlignRight"})
                s += TestEnv::action(item)->isChecked() ? '1' : '0';
            for (const char* key : {"Align left", "Align center", "Align right"})
                s += bar->buttonAction(key)->isChecked() ? '1' : '0';
            return s;
        };
        QCOMPARE(shown(), QString("001001"));
        select(box, 1, 0);
        QCOMPARE(shown(), QString("010010"));
        select(box, 0, 20); // mixed alignment: nothing changes
        QCOMPARE(shown(), QString("010010"));
        select(box, 20, 0);
        QCOMPARE(shown(), QString("001001"));
    }

    void mouseOverTheTextShowsTheDateAgain() {
        auto main = env.start();
        main->mnuNew_Click();
        frmText* doc = main->activeDocument();
        StatusBar* status = main->StatusBar1();
        // A description takes the place of the date, which gives the mouse move something to undo.
        status->showDescription("Saves the document");
        QVERIFY(!status->isShowingDate());
        // A scroll area receives its mouse events on the viewport, so the event has to be sent
        // there and not to the editor widget itself.
        auto* area = qobject_cast<QAbstractScrollArea*>(doc->RichTextBox1->editorWidget());
        QVERIFY(area);
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        // sendEvent() delivers before it returns, so the status bar can be checked on the next
        // line.
        QCoreApplication::sendEvent(area->viewport(), &move);
        QVERIFY(status->isShowingDate());
    }
};

QTEST_MAIN(TestTracking)
#include "tst_tracking.moc"
