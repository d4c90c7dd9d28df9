// The project list inside the real main window: first run, recent projects in every window,
// the save question at shut-down, adding documents and drops on the window.

#include "TestEnv.h"
#include "app/frmMyMDI.h"
#include "editor/frmText.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/ScriptedDialogs.h"
#include "platform/SettingsStore.h"
#include "project/ProjectList.h"

#include <QAction>
#include <QListWidget>
#include <QMdiArea>
#include <QMimeData>
#include <QUrl>
#include <QtTest>

namespace {

QString setting(const QString& key) { return TestEnv::setting(key); }
void setSetting(const QString& key, const QString& value) { TestEnv::setSetting(key, value); }

QStringList lines(QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

class TestProjectWiring : public QObject {
    Q_OBJECT
private slots:
    void firstRunLoadsTheWelcomeProject() {
        TestEnv env;
        ScriptedDialogs ask;
        auto main = env.start();
        QListWidget* list = main->projectList()->List1();
        QCOMPARE(list->count(), 6);
        QCOMPARE(list->item(0)->text(), QString("_Open new document"));
        // The open command ends on the last line it opened.
        QCOMPARE(list->currentRow(), 5);
        QVERIFY(!list->item(1)->isSelected());
        QCOMPARE(main->projectList()->model().ProjectPath,
                 AppPaths::userDataDir() + "/Welcome.prj");
        QCOMPARE(main->loadedDocuments().size(), 2);
        QCOMPARE(ask.unanswered, 0);
    }

    void recentProjectsReachEveryWindowAndReopen() {
        TestEnv env;
        env.skipFirstRun();
        setSetting("AutoLoadProject", "True");
        ScriptedDialogs ask;
        const QString doc = env.work() + "/page.htm";
        const QString project = env.work() + "/site.prj";
        TestEnv::writeFile(doc, "<p>x</p>");
        {
            auto main = env.start();
            frmText* window = TestEnv::open(*main, doc);
            TestEnv::action("mnuAddFile")->trigger(); // "&Add current document"
            QCOMPARE(lines(main->projectList()->List1()).value(1), QString("page.htm"));
            ask.answerFile(project);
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
        QCOMPARE(ask.unanswered, 0);
    }

    void changedProjectAsksAtShutDown() {
        TestEnv env;
        env.skipFirstRun();
        ScriptedDialogs ask;
        auto main = env.start();
        main->projectList()->AddNewDocOrLink(env.work() + "/a.txt");
        ask.answerMessage(Dialogs::Cancel);
        QVERIFY(!main->close());
        QVERIFY(ask.messages().last().endsWith("has been changed.\r\nDo you want to save the "
                                               "changes before continuing?"));
        ask.answerMessage(Dialogs::No);
        QVERIFY(main->close());
        QCOMPARE(ask.unanswered, 0);
    }

    void filesDroppedOnTheWindowOpen() {
        TestEnv env;
        env.skipFirstRun();
        ScriptedDialogs ask;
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
        QTRY_VERIFY(main->activeDocument());
        QCOMPARE(main->activeDocument()->caption(), file);
    }
};

QTEST_MAIN(TestProjectWiring)
#include "tst_projectwiring.moc"
