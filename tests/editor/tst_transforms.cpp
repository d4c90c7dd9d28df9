// The Strip transforms, the number reading of prompt answers, the date and time stamps and the
// special pastes: pure rules as tables, then the commands through a real document window.

#include "WindowTestCase.h"
#include "app/CommandState.h"
#include "app/frmMyMDI.h"
#include "editor/EditCommands.h"
#include "editor/TextTransforms.h"
#include "editor/frmText.h"
#include "testing/ScriptedDialogs.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRadioButton>
#include <QTextDocument>
#include <QtTest>
#include <cstring>

class TestTransforms : public WindowTestCase {
    Q_OBJECT
private slots:
    void transforms_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The first two breaks become blanks and the third, which directly follows another break,
        // stays: "ab", blank, "cd", blank, break, "ef".
        QTest::newRow("join: empty line keeps one break") << "join"
                                                          << "ab\r\ncd\r\n\r\nef"
                                                          << "ab cd \r\nef";
        // The next line already begins with a blank, so the break goes without adding one.
        QTest::newRow("join: no second space") << "join"
                                               << "ab\r\n cd"
                                               << "ab cd";
        QTest::newRow("join: break at the end") << "join"
                                                << "ab\r\n"
                                                << "ab ";
        // A break with no text before it is kept, unlike one at the end, which turns into a blank.
        QTest::newRow("join: break at the start") << "join"
                                                  << "\r\nab"
                                                  << "\r\nab";
        // Only the pair CR LF counts as a line break.
        QTest::newRow("join: lone CR and LF stay") << "join"
                                                   << "a\rb\nc"
                                                   << "a\rb\nc";
        QTest::newRow("join: nothing") << "join"
                                       << ""
                                       << "";
        // Leading blanks go, the three between a and b shrink to one, and the single blank after
        // the full stop grows to two.
        QTest::newRow("squeeze: runs and full stop") << "squeeze"
                                                     << "  a   b. c"
                                                     << "a b.  c";
        // The run of two blanks shrinks, but tabs are not blanks here and the single one at the
        // end is kept.
        QTest::newRow("squeeze: tabs stay") << "squeeze"
                                            << "a\t\tb  c "
                                            << "a\t\tb c ";
        QTest::newRow("squeeze: only spaces") << "squeeze"
                                              << "   "
                                              << "";
        QTest::newRow("strip 44: comma") << "strip 44"
                                         << "a,b"
                                         << "ab";
        QTest::newRow("strip 44: nothing to strip") << "strip 44"
                                                    << "x"
                                                    << "x";
        // 65 is the capital A; the small a is 97 and stays.
        QTest::newRow("strip 65: case counts") << "strip 65"
                                               << "AaA"
                                               << "a";
        // Unlike squeeze, this removes each blank, including the one that separates the words.
        QTest::newRow("strip 32: runs and edges") << "strip 32"
                                                  << "  a  b "
                                                  << "ab";
    }
    void transforms() {
        QFETCH(QString, command);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QString result;
        // For the strip rows the number follows "strip ", which is six characters long: "strip 44"
        // gives 44, the comma.
        if (command == "join")
            result = transforms::joinLines(text);
        else if (command == "squeeze")
            result = transforms::squeezeBlanks(text);
        else
            result = transforms::stripCharacter(text, QChar(char16_t(command.mid(6).toInt())));
        QCOMPARE(result, expected);
    }

    void leadingNumber_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<double>("value");
        QTest::newRow("decimal point") << "1.5" << 1.5;
        // The comma is not read as a decimal sign, whatever the user's locale, so "1,5" is 1.
        QTest::newRow("comma ends the number") << "1,5" << 1.0;
        QTest::newRow("not a number") << "x" << 0.0;
        // Blanks before the number are skipped and reading stops at the first character that
        // cannot belong to it, so "cm" is ignored.
        QTest::newRow("leading blanks, sign, trailing text") << "  -2.25cm" << -2.25;
        QTest::newRow("exponent") << "1e2" << 100.0;
        // An e without digits after it is not part of the number, and the 3 before it still
        // counts.
        QTest::newRow("exponent without digits") << "3e" << 3.0;
        QTest::newRow("fraction only") << ".5" << 0.5;
    }
    void leadingNumber() {
        QFETCH(QString, answer);
        QFETCH(double, value);
        QCOMPARE(transforms::leadingNumber(answer), value);
    }

    void stamps_data() {
        QTest::addColumn<int>("stamp");
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("expected");
        const QDateTime evening(QDate(2003, 12, 17), QTime(17, 34, 5));
        const QDateTime midnight(QDate(2003, 12, 17), QTime(0, 0));
        // The C locale keeps the expected texts the same on machines with other regional settings.
        const QLocale c = QLocale::c();
        using editcommands::Stamp;
        QTest::newRow("medium date") << int(Stamp::MediumDate) << evening << "17-Dec-03";
        QTest::newRow("medium time") << int(Stamp::MediumTime) << evening << "05:34 PM";
        QTest::newRow("short time") << int(Stamp::ShortTime) << evening << "17:34";
        // A time of exactly 00:00 counts as no time, so the date stands alone.
        QTest::newRow("general date at midnight")
            << int(Stamp::GeneralDate) << midnight
            << c.toString(midnight.date(), QLocale::ShortFormat);
        // The time part is taken from stampText() itself, so this row checks how date and time are
        // joined; the row below checks the long time against fixed text.
        QTest::newRow("general date with time")
            << int(Stamp::GeneralDate) << evening
            << c.toString(evening.date(), QLocale::ShortFormat) + " " +
                   editcommands::stampText(Stamp::LongTime, evening, c);
        QTest::newRow("long time has seconds, no zone")
            << int(Stamp::LongTime) << evening << "17:34:05";
    }
    void stamps() {
        QFETCH(int, stamp);
        QFETCH(QDateTime, when);
        QFETCH(QString, expected);
        // The stamp travels through the table as an int and is turned back here.
        QCOMPARE(editcommands::stampText(editcommands::Stamp(stamp), when, QLocale::c()), expected);
    }

    // Through the window: the result is selected again and the document is marked changed.
    void stripCommandsSelectTheirResult_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("answer"); // for the ASCII prompt
        QTest::addColumn<QString>("expected");
        QTest::newRow("CRLF's") << "mnuStrip"
                                << ""
                                << "ab cd \r\nef";
        QTest::newRow("blanks") << "mnuStripBlanks"
                                << ""
                                << "ab\r\ncd\r\n\r\nef";
        QTest::newRow("ASCII 99.6 is d") << "mnuStripASCII"
                                         << "99.6"
                                         << "ab\r\nc\r\n\r\nef";
    }
    void stripCommandsSelectTheirResult() {
        QFETCH(QString, command);
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        const QString path = env.work() + "/a.txt";
        TestEnv::writeFile(path, "x ab\ncd\n\nef y");
        auto main = env.start();
        frmText* doc = TestEnv::open(*main, path);
        QVERIFY(!doc->isModified());
        doc->RichTextBox1->setSelStart(2);
        doc->RichTextBox1->setSelLength(12);
        if (!answer.isEmpty()) ask.answerInput(answer);
        TestEnv::action(command)->trigger(); // the menu item
        QCOMPARE(doc->RichTextBox1->selStart(), 2);
        QCOMPARE(doc->RichTextBox1->selText(), expected);
        QCOMPARE(doc->RichTextBox1->text(), "x " + expected + " y");
        QVERIFY(doc->isModified());
        if (!answer.isEmpty()) {
            QCOMPARE(doc->StripCodeText, answer);
            QCOMPARE(ask.asks.last().text,
                     QString("Input the ASCII code of the character you want to strip."));
        }
    }

    void stripAsciiAnswers_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("modified");
        // A null string means the prompt was cancelled, which leaves text and modified state
        // alone.
        QTest::newRow("cancel") << QString() << "a,b" << false;
        // 300 is refused like a cancel; it must not be reduced to some valid code.
        QTest::newRow("out of range") << "300"
                                      << "a,b" << false;
        QTest::newRow("comma") << "44"
                               << "ab" << true;
    }
    void stripAsciiAnswers() {
        QFETCH(QString, answer);
        QFETCH(QString, text);
        QFETCH(bool, modified);
        const QString path = env.work() + "/a.txt";
        TestEnv::writeFile(path, "a,b");
        auto main = env.start();
        frmText* doc = TestEnv::open(*main, path);
        // Set by hand to show that the prompt proposes the last answer, apart from what this run
        // answers.
        doc->StripCodeText = "7";
        doc->RichTextBox1->selectAll();
        ask.answerInput(answer);
        TestEnv::action("mnuStripASCII")->trigger();
        QCOMPARE(ask.asks.last().file.fileName, QString("7")); // the remembered answer proposed
        QCOMPARE(doc->RichTextBox1->text(), text);
        QCOMPARE(doc->isModified(), modified);
    }

    void specialPastes() {
        auto main = env.start();
        main->mnuNew_Click();
        frmText* doc = main->activeDocument();
        QVERIFY(doc);
        auto* data = new QMimeData;
        data->setText("x");
        QGuiApplication::clipboard()->setMimeData(data);
        emit main->commandState()
            .documentMenuBar()
            ->findChild<QMenu*>("mnuEdit")
            ->aboutToShow(); // opening Edit
        QVERIFY(TestEnv::action("mnuPasteAsText")->isEnabled());
        QVERIFY(TestEnv::action("mnuPasteAsLink")->isEnabled());
        QVERIFY(!TestEnv::action("mnuPasteAsRTF")->isEnabled());
        QCOMPARE(
            TestEnv::action("mnuDateMed")->text(),
            editcommands::stampText(editcommands::Stamp::MediumDate, QDateTime::currentDateTime()));
        TestEnv::action("mnuPasteAsLink")->trigger();
        QCOMPARE(doc->RichTextBox1->text(), QString("<a href=\"x\"></a>"));
        TestEnv::action("mnuPasteAsText")->trigger();
        QCOMPARE(doc->RichTextBox1->text(), QString("<a href=\"x\"></a>x"));
        TestEnv::action("mnuPasteAsRTF")->trigger(); // nothing to paste
        QCOMPARE(doc->RichTextBox1->text(), QString("<a href=\"x\"></a>x"));
        auto* rich = new QMimeData;
        rich->setData("text/rtf", "{\\rtf1\\ansi hi}");
        QGuiApplication::clipboard()->setMimeData(rich);
        emit main->commandState()
            .documentMenuBar()
            ->findChild<QMenu*>("mnuEdit")
            ->aboutToShow(); // opening Edit
        QVERIFY(!TestEnv::action("mnuPasteAsText")->isEnabled());
        QVERIFY(TestEnv::action("mnuPasteAsRTF")->isEnabled());
        doc->RichTextBox1->selectAll();
        TestEnv::action("mnuPasteAsRTF")->trigger();
        // The control reads the RTF; the selection it replaced is gone.
        QVERIFY(doc->RichTextBox1->text().contains("hi"));
        QVERIFY(!doc->RichTextBox1->text().contains("href"));
        doc->RichTextBox1->selectAll();
        TestEnv::action("mnuRefresh")->trigger();
        QCOMPARE(doc->RichTextBox1->selLength(), 0);
        QCOMPARE(doc->RichTextBox1->selStart(), 0);
    }

    void insertObject_data() {
        QTest::addColumn<bool>("fromFile");
        QTest::addColumn<QString>("file"); // relative to the work folder
        QTest::addColumn<bool>("inserted");
        QTest::newRow("picture from a file") << true << "p.png" << true;
        QTest::newRow("new picture") << false << "p.png" << true;
        QTest::newRow("missing file") << true << "none.png" << false;
    }
    void insertObject() {
        QFETCH(bool, fromFile);
        QFETCH(QString, file);
        QFETCH(bool, inserted);
        const QString path = env.work() + "/doc.rtf";
        TestEnv::writeFile(path, "");
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(env.work() + "/p.png"));
        auto main = env.start();
        frmText* doc = TestEnv::open(*main, path);
        const QString chosen = env.work() + "/" + file;
        ask.answerModal([&](QDialog* dialog) {
            auto* fromFileOption = dialog->findChild<QRadioButton*>("optCreateFromFile");
            auto* name = dialog->findChild<QLineEdit*>("txtFile");
            if (!fromFileOption || !name) return int(QDialog::Rejected);
            if (!dialog->findChild<QRadioButton*>("optCreateNew")->isChecked())
                return int(QDialog::Rejected); // a new object is the preselected choice
            fromFileOption->setChecked(fromFile);
            name->setText(chosen);
            return int(QDialog::Accepted);
        });
        if (!fromFile) ask.answerFile(chosen);
        if (!inserted) ask.expectOk();
        TestEnv::action("mnuObjInsert")->trigger();
        const bool hasObject = doc->RichTextBox1->richDocument()->toPlainText().contains(
            QChar::ObjectReplacementCharacter);
        QCOMPARE(hasObject, inserted);
        if (!inserted) {
            QCOMPARE(ask.messages().last(), QString::fromLocal8Bit(std::strerror(ENOENT)));
            QCOMPARE(ask.asks.last().icon, Dialogs::Icon::None);
        }
    }
};

QTEST_MAIN(TestTransforms)
#include "tst_transforms.moc"
