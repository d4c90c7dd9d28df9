#include "platform/Dialogs.h"
#include "platform/ScriptedDialogs.h"

#include <QtTest>

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void scriptedAnswersInOrder() {
        ScriptedDialogs script;
        script.answerMessage(Dialogs::No);
        script.answerFile("/tmp/x.txt");
        QCOMPARE(Dialogs::message(nullptr, "Q?", Dialogs::Buttons::YesNo), int(Dialogs::No));
        QCOMPARE(Dialogs::saveFile(nullptr, {}), QString("/tmp/x.txt"));
        // A plain OK box needs no answer.
        QCOMPARE(Dialogs::message(nullptr, "Note"), int(Dialogs::Ok));
        QCOMPARE(script.asks.size(), 3);
        QCOMPARE(script.asks[0].title, Dialogs::applicationTitle());
        QCOMPARE(script.unanswered, 0);
        // Nothing scripted: the question is cancelled and counted.
        QCOMPARE(Dialogs::message(nullptr, "Q2", Dialogs::Buttons::YesNoCancel),
                 int(Dialogs::Cancel));
        QCOMPARE(script.unanswered, 1);
    }
    void filtersAndColours() {
        QCOMPARE(Dialogs::qtFilters(".txt|*.txt|All Files|*.*"),
                 QStringList({".txt (*.txt)", "All Files (*)"}));
        QCOMPARE(Dialogs::qtFilters("Project files (*.prj)|*.prj|All supported files|*.txt;*.htm*"),
                 QStringList({"Project files (*.prj)", "All supported files (*.txt *.htm*)"}));
        QCOMPARE(Dialogs::fromQColor(QColor(1, 2, 3)), 1 + 2 * 256 + 3 * 65536);
        QCOMPARE(Dialogs::toQColor(1 + 2 * 256 + 3 * 65536), QColor(1, 2, 3));
        QCOMPARE(Dialogs::SystemWindowColor, -2147483643);
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
