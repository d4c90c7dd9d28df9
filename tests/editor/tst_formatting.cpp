// Formatting commands through the real windows: emphasis toggles on uniform and mixed
// selections, the centimetre prompts, bullets, the font dialog, the super/subscript tool and
// the commands withdrawn while a plain-text document is active.

#include "WindowTestCase.h"
#include "app/CommandState.h"
#include "app/MainToolbar.h"
#include "app/frmMyMDI.h"
#include "editor/Formatting.h"
#include "editor/frmText.h"
#include "testing/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMdiArea>
#include <QScrollBar>
#include <QtTest>

using richtext::RichTextBox;
using richtext::Tri;

namespace {

// "plain bold tail" and a second paragraph, in a rich text document.
frmText* openRich(TestEnv& env, frmMyMDI& main, const QString& name = "doc.rtf") {
    const QString path = env.work() + "/" + name;
    // An empty file is enough to open the document under its name; the text is put in afterwards.
    // The tests count on its offsets: "plain" starts at 0, "bold" at 6 and "tail" at 11.
    TestEnv::writeFile(path, "");
    frmText* doc = TestEnv::open(main, path);
    doc->RichTextBox1->setText("plain bold tail\r\nsecond line");
    return doc;
}

// The start is set first because the length is counted from it.
void select(RichTextBox* box, int start, int length) {
    box->setSelStart(start);
    box->setSelLength(length);
}

// Anything but the four names falls through to protection, which is how "mnuProtect" is answered.
Tri emphasis(RichTextBox* box, const QString& item) {
    if (item == "mnuBold") return box->selBold();
    if (item == "mnuItalic") return box->selItalic();
    if (item == "mnuUnderline") return box->selUnderline();
    if (item == "mnuStrikeThru") return box->selStrikeThru();
    return box->selProtected();
}

} // namespace

class TestFormatting : public WindowTestCase {
    Q_OBJECT
private slots:
    void toggles_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("button");
        QTest::newRow("bold") << "mnuBold"
                              << "Bold";
        QTest::newRow("italic") << "mnuItalic"
                                << "Italics";
        QTest::newRow("underline") << "mnuUnderline"
                                   << "Underline";
        QTest::newRow("strikethru") << "mnuStrikeThru"
                                    << "Strikethru";
        QTest::newRow("protect") << "mnuProtect"
                                 << "Protected";
    }
    void toggles() {
        QFETCH(QString, item);
        QFETCH(QString, button);
        auto main = env.start();
        RichTextBox* box = openRich(env, *main)->RichTextBox1;
        QVERIFY(TestEnv::action(item)->isEnabled());
        QVERIFY(main->Toolbar1()->buttonAction(button)->isEnabled());

        select(box, 0, 5); // plain: set
        TestEnv::action(item)->trigger();
        QCOMPARE(emphasis(box, item), Tri::True);
        select(box, 0, 10); // mixed: set on the whole selection
        QCOMPARE(emphasis(box, item), Tri::Mixed);
        main->commandState().toolbarButtonClicked(button);
        QCOMPARE(emphasis(box, item), Tri::True);
        select(box, 6, 4); // entirely on: cleared
        TestEnv::action(item)->trigger();
        QCOMPARE(emphasis(box, item), Tri::False);
        select(box, 0, 10);
        QCOMPARE(emphasis(box, item), Tri::Mixed);
    }

    void protectedTextRefusesEdits() {
        auto main = env.start();
        frmText* doc = openRich(env, *main);
        RichTextBox* box = doc->RichTextBox1;
        // Protects "bold", offsets 6 to 9.
        select(box, 6, 4);
        TestEnv::action("mnuProtect")->trigger();
        const QString before = box->text();
        // The caret stands between "bo" and "ld", so both the typed letter and Backspace would
        // alter protected text. The editor needs the focus to receive the keys.
        select(box, 8, 0);
        box->editorWidget()->setFocus();
        QTest::keyClicks(box->editorWidget(), "x");
        QTest::keyClick(box->editorWidget(), Qt::Key_Backspace);
        // This selection, "n bo", is only partly protected, and that is enough for the commands to
        // be refused as well.
        select(box, 4, 4);
        TestEnv::action("mnuStripBlanks")->trigger();
        TestEnv::action("mnuTimeShort")->trigger();
        QCOMPARE(box->text(), before);
        // Offset 11 lies behind the blank that follows "bold", so the letter lands in front of
        // "tail".
        select(box, 11, 0); // outside it editing goes on
        QTest::keyClicks(box->editorWidget(), "x");
        QCOMPARE(box->text(), QString("plain bold xtail\r\nsecond line"));
    }

    // Both "bold"s are protected. Keys and clipboard edits inside it or across its edges are
    // refused; text typed at its edges is the user's own: not protected, and it can be taken back.
    void protectedTextStaysAsItIs_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("keys"); // typed text, or one of the named keys
        QTest::addColumn<QString>("result");
        const QString same = "plain bold tail\r\nbold start";
        QTest::newRow("typing inside") << 8 << 0 << "xy" << same;
        QTest::newRow("typing after it, Backspace") << 10 << 0 << "xy<bs>"
                                                    << "plain boldx tail\r\nbold start";
        QTest::newRow("typing before it, Backspace") << 6 << 0 << "xy<bs>"
                                                     << "plain xbold tail\r\nbold start";
        QTest::newRow("typing at its paragraph's start, Backspace")
            << 17 << 0 << "xy<bs>"
            << "plain bold tail\r\nxbold start";
        QTest::newRow("pasting after it, Backspace") << 10 << 0 << "<paste><bs>"
                                                     << "plain boldz tail\r\nbold start";
        // Asked for at the caret, protection holds for what is typed there.
        QTest::newRow("protecting at the caret, typing, Backspace")
            << 13 << 0 << "<mnuProtect>xy<bs>"
            << "plain bold taxyil\r\nbold start";
        QTest::newRow("protecting after it, typing, Backspace")
            << 10 << 0 << "<mnuProtect>xy<bs>"
            << "plain boldxy tail\r\nbold start";
        QTest::newRow("protecting after it, going away and back, typing, Backspace")
            << 10 << 0 << "<mnuProtect><left><right>xy<bs>"
            << "plain boldx tail\r\nbold start";
        QTest::newRow("Backspace at its end") << 10 << 0 << "<bs>" << same;
        QTest::newRow("Delete at its start") << 6 << 0 << "<del>" << same;
        QTest::newRow("Ctrl+Backspace after it") << 11 << 0 << "<ctrl-bs>" << same;
        QTest::newRow("Enter inside") << 8 << 0 << "<enter>" << same;
        QTest::newRow("overwriting its first letter") << 6 << 0 << "<ins>x" << same;
        QTest::newRow("overwriting before it") << 4 << 0 << "<ins>xy"
                                               << "plaixybold tail\r\nbold start";
        QTest::newRow("typing over a selection into it") << 4 << 4 << "x" << same;
        QTest::newRow("pasting over it") << 4 << 4 << "<paste>" << same;
        QTest::newRow("cutting it") << 8 << 4 << "<cut>" << same;
        QTest::newRow("Shift+Delete") << 8 << 4 << "<shift-del>" << same;
        QTest::newRow("Edit > Delete") << 9 << 0 << "<mnuDelete>" << same;
        QTest::newRow("Edit > Paste") << 7 << 0 << "<mnuPaste>" << same;
    }
    void protectedTextStaysAsItIs() {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, keys);
        QFETCH(QString, result);
        auto main = env.start();
        frmText* doc = openRich(env, *main);
        RichTextBox* box = doc->RichTextBox1;
        box->setText("plain bold tail\r\nbold start");
        for (int bold : {6, 17}) {
            select(box, bold, 4);
            TestEnv::action("mnuProtect")->trigger();
        }
        QApplication::clipboard()->setText("zz");
        select(box, start, length);
        QWidget* editor = box->editorWidget();
        editor->setFocus();
        static const QMap<QString, QKeyCombination> named = {
            {"<bs>", QKeyCombination(Qt::Key_Backspace)},
            {"<del>", QKeyCombination(Qt::Key_Delete)},
            {"<ctrl-bs>", Qt::CTRL | Qt::Key_Backspace},
            {"<enter>", QKeyCombination(Qt::Key_Return)},
            {"<left>", QKeyCombination(Qt::Key_Left)},
            {"<right>", QKeyCombination(Qt::Key_Right)},
            {"<ins>", QKeyCombination(Qt::Key_Insert)},
            {"<paste>", Qt::CTRL | Qt::Key_V},
            {"<cut>", Qt::CTRL | Qt::Key_X},
            {"<shift-del>", Qt::SHIFT | Qt::Key_Delete}};
        const QRegularExpression parts("<[^>]+>|[^<]+");
        for (const QRegularExpressionMatch& m : parts.globalMatch(keys)) {
            const QString part = m.captured();
            if (part.startsWith("<mnu"))
                TestEnv::action(part.mid(1, part.size() - 2).toLatin1())->trigger();
            else if (named.contains(part))
                QTest::keyClick(editor, named[part].key(), named[part].keyboardModifiers());
            else
                QTest::keyClicks(editor, part);
        }
        QCOMPARE(box->text(), result);
        select(box, int(result.indexOf("bold")), 4);
        QCOMPARE(box->selProtected(), Tri::True);
    }

    void removeEmphasisClearsTheFour() {
        auto main = env.start();
        frmText* doc = openRich(env, *main);
        RichTextBox* box = doc->RichTextBox1;
        box->selectAll();
        // The text starts without emphasis, so one trigger of each item turns it on for the whole
        // document.
        for (const char* item : {"mnuBold", "mnuItalic", "mnuUnderline", "mnuStrikeThru"})
            TestEnv::action(item)->trigger();
        QCOMPARE(box->selBold(), Tri::True);
        TestEnv::action("mnuEmphasisRemove")->trigger();
        for (const char* item : {"mnuBold", "mnuItalic", "mnuUnderline", "mnuStrikeThru"}) {
            QCOMPARE(emphasis(box, item), Tri::False);
            // The menu's check marks have to follow the text, not just the formatting itself.
            QVERIFY(!TestEnv::action(item)->isChecked());
        }
    }

    // The twips come from 1440 to the inch, or about 567 to the centimetre: 1.5 cm is 850.4 and
    // becomes 850, 2 cm is 1133.9 and becomes 1134. proposedNext is what the prompt offers when it
    // is opened a second time.
    void indents_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("twips");
        QTest::addColumn<QString>("proposedNext");
        const QString left = "Input (in centimeters) the amount of left indentation desired";
        QTest::newRow("left 1.5") << "mnuIndentLeft" << left << "1.5" << 850 << "1.5";
        // Only a period separates decimals; reading stops at the comma and leaves 1.
        QTest::newRow("left 1,5 is 1") << "mnuIndentLeft" << left << "1,5" << 567 << "1";
        QTest::newRow("left x is 0") << "mnuIndentLeft" << left << "x" << 0 << "0";
        // An empty answer changes nothing: the indent stays at the 100 set by the test and the
        // next proposal is still 0.
        QTest::newRow("left empty keeps") << "mnuIndentLeft" << left << "" << 100 << "0";
        QTest::newRow("hanging 2")
            << "mnuIndentHang"
            << "Input (in centimeters) the amount of hanging indentation desired"
            << "2" << 1134 << "2";
        QTest::newRow("right 0.5")
            << "mnuIndentRight"
            << "Input (in centimeters) the amount of right indentation desired"
            << "0.5" << 283 << "0.5";
    }
    void indents() {
        QFETCH(QString, item);
        QFETCH(QString, prompt);
        QFETCH(QString, answer);
        QFETCH(int, twips);
        QFETCH(QString, proposedNext);
        auto main = env.start();
        frmText* doc = openRich(env, *main);
        RichTextBox* box = doc->RichTextBox1;
        // Reads back the one indent that the item under test sets.
        auto value = [&] {
            if (item == "mnuIndentLeft") return box->selIndent().value_or(-1);
            if (item == "mnuIndentHang") return box->selHangingIndent().value_or(-1);
            return box->selRightIndent().value_or(-1);
        };
        select(box, 0, 3);
        // A starting indent other than 0 lets the row with the empty answer show that the old
        // value survived.
        box->setSelIndent(100);
        ask.answerInput(answer);
        TestEnv::action(item)->trigger();
        QCOMPARE(ask.asks.last().text, prompt);
        // For an input prompt the recorded file name holds the proposed text, which is 0 the first
        // time.
        QCOMPARE(ask.asks.last().file.fileName, QString("0"));
        QVERIFY(qAbs(value() - twips) <= 1); // the control keeps pixels inside
        ask.answerInput(QString()); // cancel: the remembered value is proposed, nothing changes
        TestEnv::action(item)->trigger();
        QCOMPARE(ask.asks.last().file.fileName, proposedNext);
    }

    void bullets() {
        auto main = env.start();
        frmText* doc = openRich(env, *main);
        RichTextBox* box = doc->RichTextBox1;
        select(box, 0, 3);
        // One centimetre, or 567 twips, for the indent checked below. The document also remembers
        // it in centimetres.
        ask.answerInput("1");
        TestEnv::action("mnuBullet")->trigger();
        QCOMPARE(
            ask.asks.last().text,
            QString("Input (in centimeters) the amount of indentation desired for bulleted text"));
        QCOMPARE(box->selBullet(), Tri::True);
        QVERIFY(qAbs(box->bulletIndent() - 567) <= 1);
        QCOMPARE(doc->BulletIndentCm, 1.0f);
        QVERIFY(TestEnv::action("mnuBullet")->isChecked());
        // The number of prompts so far, to show that switching bullets off adds none.
        const int asked = ask.asks.size();
        TestEnv::action("mnuBullet")->trigger(); // on: off without asking
        QCOMPARE(ask.asks.size(), asked);
        QCOMPARE(box->selBullet(), Tri::False);
        QVERIFY(!TestEnv::action("mnuBullet")->isChecked());
        ask.answerInput(""); // an empty answer leaves the bullets off
        TestEnv::action("mnuBullet")->trigger();
        QCOMPARE(box->selBullet(), Tri::False);
    }

    void fontDialogPresetAndApplied() {
        auto main = env.start();
        frmText* doc = openRich(env, *main);
        RichTextBox* box = doc->RichTextBox1;
        select(box, 0, 5);
        box->setSelFontName("Liberation Serif");
        Dialogs::FontChoice choice;
        choice.name = "Liberation Mono";
        choice.size = 14;
        choice.bold = true;
        choice.color = 255;
        ask.answerFont(choice);
        main->commandState().toolbarButtonClicked("Font");
        QCOMPARE(ask.asks.last().kind, Dialogs::Ask::Font);
        QCOMPARE(ask.asks.last().text, QString("Liberation Serif"));
        QCOMPARE(box->selFontName().value_or(QString()), QString("Liberation Mono"));
        QCOMPARE(box->selFontSize().value_or(0), 14.0);
        QCOMPARE(box->selBold(), Tri::True);
        QCOMPARE(box->selColor().value_or(-1), 255);
        ask.answerFont(choice, false); // cancel changes nothing
        select(box, 6, 4);
        TestEnv::action("mnuFont")->trigger();
        QCOMPARE(box->selBold(), Tri::False);
    }

    // Each character keeps its colour, font and emphasis unless the user chose another in the
    // dialog: a selection of several colours does not turn black on OK.
    void fontDialogKeepsWhatTheUserLeft() {
        auto main = env.start();
        frmText* doc = openRich(env, *main);
        RichTextBox* box = doc->RichTextBox1;
        select(box, 0, 5);
        box->setSelColor(255);
        select(box, 6, 4);
        box->setSelBold(true);
        box->setSelFontSize(16);
        select(box, 0, 10);
        QVERIFY(!box->selColor());
        Dialogs::FontChoice left; // the dialog's answer when nothing was changed
        left.name.clear();
        left.size = 0;
        left.color.reset();
        ask.answerFont(left);
        TestEnv::action("mnuFont")->trigger();
        select(box, 0, 5);
        QCOMPARE(box->selColor(), std::optional<int>(255));
        QCOMPARE(box->selBold(), Tri::False);
        select(box, 6, 4);
        QCOMPARE(box->selColor(), std::optional<int>(0));
        QCOMPARE(box->selBold(), Tri::True);
        QCOMPARE(box->selFontSize(), std::optional<double>(16));
        select(box, 0, 10);
        Dialogs::FontChoice chosen = left;
        chosen.color = 0x00ff00;
        ask.answerFont(chosen);
        TestEnv::action("mnuFont")->trigger();
        QCOMPARE(box->selColor(), std::optional<int>(0x00ff00));
        QCOMPARE(box->selBold(), Tri::Mixed);
    }

    // top is the highest value the tool offers and -top the lowest. With one font size in the
    // selection it equals that size, 12 here; with several sizes it is 50.
    void superSubscriptTool_data() {
        QTest::addColumn<bool>("mixedSizes");
        QTest::addColumn<int>("top");
        QTest::newRow("12 point") << false << 12;
        QTest::newRow("mixed sizes") << true << 50;
    }
    void superSubscriptTool() {
        QFETCH(bool, mixedSizes);
        QFETCH(int, top);
        auto main = env.start();
        frmText* doc = openRich(env, *main);
        RichTextBox* box = doc->RichTextBox1;
        // The tool counts in pixels while the box stores twips, so the expected offsets are
        // multiplied by this factor.
        const int tpp = formatting::SuperSubscriptTool::twipsPerPixel();
        box->selectAll();
        box->setSelFontSize(12);
        if (mixedSizes) {
            // Makes the first three characters larger, so that the ten selected below have two
            // sizes.
            select(box, 0, 3);
            box->setSelFontSize(14);
        }
        select(box, 0, 10);
        box->setSelCharOffset(2 * tpp); // shown as the starting value
        QVERIFY(doc->VScroll1->isHidden());
        TestEnv::action("mnuSelCharOffset")->trigger();
        formatting::SuperSubscriptTool* tool = doc->charOffsetTool;
        QVERIFY(!doc->VScroll1->isHidden() && !doc->Text1->isHidden());
        QVERIFY(TestEnv::action("mnuSelCharOffset")->isChecked());
        QCOMPARE(tool->top(), top);
        QCOMPARE(tool->bottom(), -top);
        QCOMPARE(tool->value(), 2);
        // The scroll bar stands one bar width away from the right edge of the box.
        QCOMPARE(doc->VScroll1->x(), box->width() - 2 * doc->VScroll1->width());

        // Setting the value updates the text's offset and the number shown, and moves the number:
        // above the bar when positive, below it when negative.
        tool->setValue(3);
        QCOMPARE(box->selCharOffset().value_or(0), 3 * tpp);
        QCOMPARE(doc->Text1->text(), QString("3"));
        QCOMPARE(doc->Text1->y() + doc->Text1->height(), doc->VScroll1->y()); // above
        tool->setValue(-2);
        QCOMPARE(box->selCharOffset().value_or(0), -2 * tpp);
        QCOMPARE(doc->Text1->text(), QString("-2"));
        QCOMPARE(doc->Text1->y(), doc->VScroll1->y() + doc->VScroll1->height()); // below
        // The slider's step is downwards, yet the tool's value rises from -2 to -1: the bar's
        // scale runs opposite to the tool's, so the upper arrow raises the text.
        doc->VScroll1->triggerAction(QAbstractSlider::SliderSingleStepSub);      // the top arrow
        QCOMPARE(tool->value(), -1);
        QCOMPARE(doc->Text1->x() + doc->Text1->width(),
                 doc->VScroll1->x() + doc->VScroll1->width());

        TestEnv::action("mnuSelCharOffset")->trigger();
        QVERIFY(doc->VScroll1->isHidden() && doc->Text1->isHidden());
        QVERIFY(!TestEnv::action("mnuSelCharOffset")->isChecked());

        TestEnv::action("mnuSelCharOffset")->trigger(); // closing the window puts it away
        QVERIFY(!doc->VScroll1->isHidden());
        // The answer for the question asked on closing. The checks after mnuClose_Click() still
        // read doc, so no event loop is run in between.
        ask.answerMessage(Dialogs::No);
        doc->mnuClose_Click();
        QVERIFY(doc->VScroll1->isHidden());
        QVERIFY(!TestEnv::action("mnuSelCharOffset")->isChecked());
    }

    void plainDocumentsHoldNoFormatting() {
        const QString text = env.work() + "/page.htm";
        TestEnv::writeFile(text, "<p>x</p>");
        auto main = env.start();
        frmText* plain = TestEnv::open(*main, text);
        MainToolbar* bar = main->Toolbar1();
        for (const char* item : {"mnuBold", "mnuFont", "mnuAlignCenter", "mnuIndentLeft",
                                 "mnuBullet", "mnuProtect", "mnuSelCharOffset"})
            QVERIFY2(!TestEnv::action(item)->isEnabled(), item);
        for (const char* key : {"Bold", "Font", "Align right", "Bullet", "Protected"})
            QVERIFY2(!bar->buttonAction(key)->isEnabled(), key);
        // Commands that work on bare text stay available, so the loss is confined to formatting.
        QVERIFY(TestEnv::action("mnuStrip")->isEnabled());
        QVERIFY(bar->buttonAction("Cut")->isEnabled());

        openRich(env, *main);
        QVERIFY(TestEnv::action("mnuBold")->isEnabled());
        QVERIFY(bar->buttonAction("Bold")->isEnabled());
        // The buttons follow the active window, not the one opened last: going back to the plain
        // document disables Bold although the rich one is still open.
        main->mdiArea()->setActiveSubWindow(plain->subWindow());
        QVERIFY(!bar->buttonAction("Bold")->isEnabled());
        main->mnuNew_Click(); // a new document is plain text
        QVERIFY(!bar->buttonAction("Italics")->isEnabled());
        QVERIFY(!TestEnv::action("mnuItalic")->isEnabled());
    }
};

QTEST_MAIN(TestFormatting)
#include "tst_formatting.moc"
