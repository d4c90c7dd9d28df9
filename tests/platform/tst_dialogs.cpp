#include "platform/Dialogs.h"
#include "platform/FontDialog.h"
#include "testing/ScriptedDialogs.h"

#include <QPushButton>
#include <QtTest>

namespace {
QStringList faults;
void collect(const QString& fault) {
    faults << fault;
}
} // namespace

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void scriptedAnswersInOrder() {
        ScriptedDialogs script;
        script.answerMessage(Dialogs::No);
        script.answerFile("/tmp/x.txt");
        QCOMPARE(Dialogs::message(nullptr, "Q?", Dialogs::Buttons::YesNo), int(Dialogs::No));
        QCOMPARE(Dialogs::saveFile(nullptr, {}), QString("/tmp/x.txt"));
        QCOMPARE(script.asks.size(), 2);
        QCOMPARE(script.asks[0].title, Dialogs::applicationTitle());
    }

    // An expected OK box takes nothing meant for the next question.
    void okBoxesLeaveTheNextAnswerAlone() {
        ScriptedDialogs script;
        script.expectOk();
        script.answerMessage(Dialogs::Ok);
        QCOMPARE(Dialogs::message(nullptr, "Done."), int(Dialogs::Ok));
        QCOMPARE(Dialogs::message(nullptr, "Go on?", Dialogs::Buttons::OkCancel), int(Dialogs::Ok));
        QCOMPARE(script.pending(), 0);
        QCOMPARE(script.messages(), (QStringList{"Done.", "Go on?"}));
    }

    void unscriptedQuestionsAndUnusedAnswersAreFaults() {
        faults.clear();
        const auto previous = ScriptedDialogs::setFaultReporter(&collect);
        {
            ScriptedDialogs script;
            QCOMPARE(Dialogs::message(nullptr, "Q2", Dialogs::Buttons::YesNoCancel),
                     int(Dialogs::Cancel));
            script.answerMessage(Dialogs::Yes);
            // An OK box nobody expected is a fault and leaves the answer for the question.
            QCOMPARE(Dialogs::message(nullptr, "Done."), int(Dialogs::Ok));
            QCOMPARE(Dialogs::message(nullptr, "Q3", Dialogs::Buttons::YesNo), int(Dialogs::Yes));
            script.expectOk(); // an expected OK box answers no other question
            QCOMPARE(Dialogs::input(nullptr, "Name?"), QString());
            script.answerFile("/tmp/left.txt");
        }
        ScriptedDialogs::setFaultReporter(previous);
        QCOMPARE(faults.size(), 4);
        QVERIFY2(faults[0].contains("message box \"Q2\""), qPrintable(faults[0]));
        QVERIFY2(faults[1].contains("nobody expected the OK box \"Done.\""), qPrintable(faults[1]));
        QVERIFY2(faults[2].contains("input box \"Name?\""), qPrintable(faults[2]));
        QVERIFY2(faults[3].contains("2 scripted answer(s) never asked for: an OK box, open dialog"),
                 qPrintable(faults[3]));
    }

    // Only a dialog given the flag asks before it names a missing file; a save dialog too.
    void createPromptOnlyWhenAsked() {
        ScriptedDialogs script;
        const QString missing = QDir::temp().filePath("scrivlet-tst-dialogs-missing.txt");
        QFile::remove(missing);
        Dialogs::FileRequest request;
        script.answerFile(missing);
        QCOMPARE(Dialogs::openFile(nullptr, request), missing);
        QCOMPARE(script.asks.size(), 1);
        request.flags = Dialogs::CreatePrompt;
        script.answerFile(missing);
        script.answerMessage(Dialogs::Yes);
        QCOMPARE(Dialogs::saveFile(nullptr, request), missing);
        QCOMPARE(script.asks.size(), 3);
        QCOMPARE(script.asks[2].icon, Dialogs::Icon::Question);
    }

    void filtersAndColours() {
        // Labels and patterns alternate. A pattern already in the label is not repeated, and "*.*"
        // becomes "*".
        QCOMPARE(Dialogs::qtFilters(".txt|*.txt|All Files|*.*"),
                 QStringList({".txt (*.txt)", "All Files (*)"}));
        QCOMPARE(Dialogs::qtFilters("Project files (*.prj)|*.prj|All supported files|*.txt;*.htm*"),
                 QStringList({"Project files (*.prj)", "All supported files (*.txt *.htm*)"}));
        // Red is in the lowest byte: 1 + 512 + 196608 = 197121.
        QCOMPARE(Dialogs::fromQColor(QColor(1, 2, 3)), 1 + 2 * 256 + 3 * 65536);
        QCOMPARE(Dialogs::toQColor(1 + 2 * 256 + 3 * 65536), QColor(1, 2, 3));
        QCOMPARE(Dialogs::SystemWindowColor, -2147483643);
    }

    // The font dialog offers the colour through the colour dialog. For a selection of several
    // fonts, sizes and colours, what the user leaves as first shown comes back as several.
    void fontDialogOffersTheColour() {
        ScriptedDialogs script;
        Dialogs::FontChoice several;
        several.name.clear();
        several.size = 0;
        several.color.reset();
        several.withColor = true;
        FontDialog dialog(nullptr, several);
        QPushButton* colour = dialog.colorButton();
        QVERIFY(colour);
        QVERIFY(colour->icon().isNull());
        Dialogs::FontChoice back = dialog.choice();
        QVERIFY(back.name.isEmpty());
        QCOMPARE(back.size, 0.0);
        QVERIFY(!back.color);
        script.answerColor(-1); // cancelled: still several
        colour->click();
        QVERIFY(!dialog.choice().color);
        script.answerColor(255);
        colour->click();
        QCOMPARE(script.asks.last().kind, Dialogs::Ask::Color);
        QCOMPARE(dialog.choice().color, std::optional<int>(255));
        QVERIFY(!colour->icon().isNull());

        Dialogs::FontChoice one;
        one.name = "DejaVu Sans";
        one.size = 14;
        one.bold = true;
        FontDialog plain(nullptr, one); // no colour asked for: none offered
        QVERIFY(!plain.colorButton());
        back = plain.choice();
        QCOMPARE(back.name, QString("DejaVu Sans"));
        QCOMPARE(back.size, 14.0);
        QVERIFY(back.bold);
        QCOMPARE(back.color, std::optional<int>(0));
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
