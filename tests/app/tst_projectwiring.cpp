// The project list inside the real main window: first run, recent projects in every window,
// the save question at shut-down, adding documents, drops on the window and the commands that
// wait while a long command of the list yields.

#include "Waits.h"
#include "WindowTestCase.h"
#include "app/CommandState.h"
#include "app/MainToolbar.h"
#include "app/frmMyMDI.h"
#include "editor/frmText.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"
#include "project/ProjectList.h"
#include "testing/ScriptedDialogs.h"

#include <QAction>
#include <QListWidget>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QtTest>

namespace {

// Shorthand for the settings lookup of TestEnv, so the tests below read without naming it.
QString setting(const QString& key) {
    return TestEnv::setting(key);
}
void setSetting(const QString& key, const QString& value) {
    TestEnv::setSetting(key, value);
}

// Gathers the row texts in display order. The tests read the result with value(1), which gives an
// empty string for a missing row, so a list that is too short fails the comparison instead of
// stopping the program.
QStringList lines(QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

class TestProjectWiring : public WindowTestCase {
    Q_OBJECT
private slots:
    // Row 0 is the fixed entry that opens a new document, so the count of 6 means five project
    // entries, in rows 1 to 5.
    void firstRunLoadsTheWelcomeProject() {
        env.forgetFirstRun(); // this test is the first run
        auto main = env.start();
        QListWidget* list = main->projectList()->List1();
        QCOMPARE(list->count(), 6);
        QCOMPARE(list->item(0)->text(), QString("_Open new document"));
        // The open command ends on the last line it opened.
        QCOMPARE(list->currentRow(), 5);
        // Qt keeps the current row and the selection apart, so a current row of 5 does not by
        // itself prove that row 1 lost its highlight.
        QVERIFY(!list->item(1)->isSelected());
        QCOMPARE(main->projectList()->model().ProjectPath,
                 AppPaths::userDataDir() + "/Welcome.prj");
        QCOMPARE(main->loadedDocuments().size(), 2);
    }

    void recentProjectsReachEveryWindowAndReopen() {
        setSetting("AutoLoadProject", "True");
        const QString doc = env.work() + "/page.htm";
        const QString project = env.work() + "/site.prj";
        TestEnv::writeFile(doc, "<p>x</p>");
        {
            auto main = env.start();
            frmText* window = TestEnv::open(*main, doc);
            TestEnv::action("mnuAddFile")->trigger(); // "&Add current document"
            QCOMPARE(lines(main->projectList()->List1()).value(1), QString("page.htm"));
            ask.answerFile(project);
            ask.answerMessage(Dialogs::Yes); // create it
            TestEnv::action("mnuSaveProjectAs")->trigger();
            QCOMPARE(TestEnv::readFile(project), (doc + "\r\n").toUtf8());
            QVERIFY(TestEnv::action("mnuRecentFile1")->isVisible());
            QVERIFY(TestEnv::action("mnuRecentFile1")->text().endsWith(project));
            QVERIFY(TestEnv::action("mnuRecentFile1")->isVisible());
            QVERIFY(TestEnv::action("mnuRecentFile0")->isVisible());
            window->mnuClose_Click();
            QVERIFY(main->close());
        }
        QCOMPARE(setting("Most Recent"), QString("1"));
        auto again = env.start();
        QCOMPARE(again->projectList()->model().ProjectPath, project);
        QCOMPARE(lines(again->projectList()->List1()).value(1), QString("page.htm"));
    }

    // One added entry is enough to count as a change, even though a.txt is never created. Cancel
    // makes close() return false and leaves the project changed, so the second close asks again
    // and No lets it finish.
    void changedProjectAsksAtShutDown() {
        auto main = env.start();
        main->projectList()->AddNewDocOrLink(env.work() + "/a.txt");
        ask.answerMessage(Dialogs::Cancel);
        QVERIFY(!main->close());
        QVERIFY(ask.messages().last().endsWith("has been changed.\r\nDo you want to save the "
                                               "changes before continuing?"));
        ask.answerMessage(Dialogs::No);
        QVERIFY(main->close());
    }

    void filesDroppedOnTheWindowOpen() {
        auto main = env.start();
        const QString file = env.work() + "/dropped.txt";
        TestEnv::writeFile(file, "dropped");
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        QWidget* area = main->mdiArea()->viewport();
        const QPoint at(area->width() - 5, area->height() - 5);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &drop);
        QTRY_VERIFY_WITH_TIMEOUT(main->activeDocument(), waits::Events);
        QCOMPARE(main->activeDocument()->caption(), file);
    }

    void commandsWaitWhileTheListSorts() {
        auto main = env.start();
        ProjectList* projects = main->projectList();
        QListWidget* list = projects->List1();
        // Entries that do not exist: an open or a remove run meanwhile would ask about them.
        QByteArray text;
        const int count = 3000;
        for (int i = count; i > 0; --i)
            text += QString("%1/gone%2.txt\r\n").arg(env.work()).arg(i, 4, 10, QChar('0')).toUtf8();
        const QString project = env.work() + "/many.prj";
        TestEnv::writeFile(project, text);
        QVERIFY(projects->openProject(project));
        list->setCurrentRow(1);
        projects->setYieldSlice(0);
        QToolBar* listBar = projects->Toolbar2();
        bool menusDuringSort = true, toolbarDuringSort = true, listBarDuringSort = true;
        int yields = 0;
        // Runs inside the sort's first yield.
        QTimer::singleShot(0, main.get(), [&] {
            yields += projects->yielding();
            menusDuringSort = main->commandState().shownMenuBar()->isEnabled();
            toolbarDuringSort = main->Toolbar1()->isEnabled();
            listBarDuringSort = listBar->isEnabled();
            QTest::mouseClick(listBar->widgetForAction(projects->toolbarButton("listRemove")),
                              Qt::LeftButton);
            QTest::keyClick(list, Qt::Key_Delete);
            QTest::keyClick(list, Qt::Key_Return);
        });
        projects->toolbarButton("listSort")->trigger();
        QCOMPARE(yields, 1);
        QVERIFY(!menusDuringSort);
        QVERIFY(!toolbarDuringSort);
        QVERIFY(!listBarDuringSort);
        QCOMPARE(list->count(), count + 1);
        QCOMPARE(list->item(1)->text(), QString("gone0001.txt"));
        QCOMPARE(list->item(count)->text(), QString("gone%1.txt").arg(count));
        QVERIFY(main->commandState().shownMenuBar()->isEnabled());
        QVERIFY(main->Toolbar1()->isEnabled());
        QVERIFY(listBar->isEnabled());
        QVERIFY(!projects->yielding());
    }
};

QTEST_MAIN(TestProjectWiring)
#include "tst_projectwiring.moc"
