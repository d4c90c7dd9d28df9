// Every menu item, popup item and toolbar route of both kinds of window reaches a handler, or
// is listed as not built yet; and the commands that change with the document do so.

#include "WindowTestCase.h"
#include "app/CommandState.h"
#include "app/Commands.h"
#include "app/MainToolbar.h"
#include "app/ToolbarRouting.h"
#include "app/frmMyMDI.h"
#include "disktree/DiskTree.h"
#include "editor/frmText.h"
#include "find/FindSession.h"
#include "find/frmFind.h"
#include "project/ProjectList.h"
#include "testing/ScriptedDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QtTest>

namespace {

void collect(const QList<QAction*>& actions, QList<QAction*>& items) {
    for (QAction* a : actions) {
        if (a->property("windowListEntry").toBool() || a->isSeparator()) continue;
        if (a->menu())
            collect(a->menu()->actions(), items);
        else
            items << a;
    }
}

} // namespace

class TestCommands : public WindowTestCase {
    Q_OBJECT
private slots:
    void everyItemHasAHandlerOrIsNotBuiltYet() {
        auto main = env.start();
        main->mnuNew_Click(); // the document bar as a user sees it
        const CommandSet& commands = main->commands();
        QHash<QAction*, Command> byAction;
        for (Command c : commands::all())
            byAction.insert(commands.action(c), c);
        const QSet<Command> notBuilt(commands::notBuiltYet().cbegin(),
                                     commands::notBuiltYet().cend());

        QSet<Command> shown;
        for (QMenuBar* bar :
             {main->commandState().mainMenuBar(), main->commandState().documentMenuBar()}) {
            QList<QAction*> items;
            collect(bar->actions(), items);
            QVERIFY(items.size() > 50);
            for (QAction* a : items) {
                // Both bars show the program's one action of each command.
                QVERIFY2(byAction.contains(a), qPrintable(a->objectName()));
                const Command c = byAction.value(a);
                shown << c;
                QVERIFY2(commands.isBound(c) != notBuilt.contains(c), qPrintable(a->objectName()));
                if (notBuilt.contains(c)) QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
            }
        }
        MainToolbar* toolbar = main->Toolbar1();
        for (const ToolbarRouting::Route& route : ToolbarRouting::routes()) {
            const QString where = route.button + '/' + route.item;
            QAction* a = route.item.isEmpty() ? toolbar->buttonAction(route.button)
                                              : toolbar->itemAction(route.button, route.item);
            QVERIFY2(a, qPrintable(where)); // a route names a real button or item
            QVERIFY2(commands.isBound(route.command) != notBuilt.contains(route.command),
                     qPrintable(where));
            shown << route.command;
        }
        // No command sits unreachable.
        for (Command c : commands::all())
            QVERIFY2(shown.contains(c), commands::objectName(c));

        // The popups are wired to their owners' handlers (checked last: it cuts the wiring).
        const QList<std::pair<QMenu*, QObject*>> popups{
            {main->diskTree()->mnuRCTree, main->diskTree()},
            {main->projectList()->mnuRCProjList(), main->projectList()}};
        for (const auto& [popup, owner] : popups) {
            QList<QAction*> items;
            collect(popup->actions(), items);
            QVERIFY(!items.isEmpty());
            for (QAction* a : items)
                QVERIFY2(QObject::disconnect(a, &QAction::triggered, owner, nullptr),
                         qPrintable(popup->objectName() + ": " + a->text()));
        }
    }

    void documentCommandsFollowTheActiveDocument() {
        const QString page = env.work() + "/page.htm";
        TestEnv::writeFile(page, "<p>x</p>");
        const QString letter = env.work() + "/letter.rtf";
        TestEnv::writeFile(letter, "{\\rtf1\\ansi {\\b bold} plain}");
        auto main = env.start();
        QAction* bold = TestEnv::action("mnuBold");
        QAction* saveNotes = TestEnv::action("mnuNotesSave");
        MainToolbar* toolbar = main->Toolbar1();
        // A command is usable on the toolbar exactly when it is in the menus.
        const auto toolbarAgrees = [&] {
            for (const ToolbarRouting::Route& route : ToolbarRouting::routes()) {
                QAction* button = route.item.isEmpty()
                                      ? toolbar->buttonAction(route.button)
                                      : toolbar->itemAction(route.button, route.item);
                const bool usable =
                    main->commands().action(route.command)->isEnabled() &&
                    (!route.whileDocumentsOpen || main->documents().AnyDocumentOpen());
                if (button->isEnabled() != usable) return QString(route.button + '/' + route.item);
            }
            return QString();
        };
        QCOMPARE(saveNotes->shortcut(), QKeySequence("Ctrl+S"));
        QVERIFY(!toolbar->buttonAction("Auto")->isEnabled()); // no document to complete in
        frmText* plain = TestEnv::open(*main, page);
        QVERIFY(toolbar->buttonAction("Auto")->isEnabled());
        QVERIFY(!bold->isEnabled());
        QVERIFY(saveNotes->shortcut().isEmpty()); // Ctrl+S saves the document here
        QCOMPARE(toolbarAgrees(), QString());
        QVERIFY(!toolbar->buttonAction("Align left")->isEnabled());
        frmText* rich = TestEnv::open(*main, letter);
        QVERIFY(bold->isEnabled());
        QCOMPARE(toolbarAgrees(), QString());
        rich->RichTextBox1->setSelStart(1);
        QVERIFY(bold->isChecked());
        rich->RichTextBox1->setSelStart(8);
        QVERIFY(!bold->isChecked());
        main->documents().activateDocument(plain);
        QVERIFY(!bold->isEnabled());
        // The changed flag shows in the title, the caption stays the path.
        QVERIFY(!plain->subWindow()->isWindowModified());
        QTest::keyClicks(plain->RichTextBox1->editorWidget(), "y");
        QVERIFY(plain->subWindow()->isWindowModified());
        QCOMPARE(plain->caption(), page);
        plain->setModified(false);
        rich->setModified(false);
        main->documents().activateDocument(rich);
        rich->RichTextBox1->setSelStart(1);
        QVERIFY(toolbar->buttonAction("Bold")->isChecked());
        plain->mnuClose_Click();
        rich->mnuClose_Click();
        // With no document nothing shows as pressed, and no document button works.
        QVERIFY(!toolbar->buttonAction("Bold")->isChecked());
        QVERIFY(!bold->isChecked());
        QCOMPARE(toolbarAgrees(), QString());
        QVERIFY(!toolbar->buttonAction("Auto")->isEnabled());
        QCOMPARE(main->commandState().shownMenuBar(), main->commandState().mainMenuBar());
        QCOMPARE(saveNotes->shortcut(), QKeySequence("Ctrl+S"));
    }

    void commandsWaitWhileReplaceAllYields() {
        auto main = env.start();
        main->mnuNew_Click();
        main->activeDocument()->RichTextBox1->setText("a a a");
        main->mnuReplace_Click();
        frmFind* f = main->findSession().dialog();
        f->Combo1[0]->setEditText("a");
        f->Combo1[1]->setEditText("b");
        bool barDuringPass = true, toolbarDuringPass = true;
        // The pass yields once it has run through; this runs inside that yield.
        QTimer::singleShot(0, main.get(), [&] {
            barDuringPass = main->commandState().shownMenuBar()->isEnabled();
            toolbarDuringPass = main->Toolbar1()->isEnabled();
        });
        ask.expectOk(); // the end of the search
        f->cmdReplaceAll->click();
        QCOMPARE(main->activeDocument()->RichTextBox1->text(), QString("b b b"));
        QVERIFY(!barDuringPass);
        QVERIFY(!toolbarDuringPass);
        QVERIFY(main->commandState().shownMenuBar()->isEnabled());
        QVERIFY(main->Toolbar1()->isEnabled());
        main->activeDocument()->setModified(false);
    }

    void saveAllWritesOnlyChangedDocuments() {
        auto main = env.start();
        const QString edited = env.work() + "/edited.txt";
        const QString untouched = env.work() + "/untouched.txt";
        TestEnv::writeFile(edited, "");
        TestEnv::writeFile(untouched, "as it was");
        QTest::keyClicks(TestEnv::open(*main, edited)->RichTextBox1->editorWidget(), "new");
        TestEnv::open(*main, untouched);
        // Gone from disk behind the editor's back: a save would bring it back.
        QVERIFY(QFile::remove(untouched));
        ask.answerFile(""); // the untitled project's Save As
        TestEnv::action("mnuSaveAll")->trigger();
        QCOMPARE(TestEnv::readFile(edited), QByteArray("new"));
        QVERIFY(!QFile::exists(untouched));
    }
};

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
