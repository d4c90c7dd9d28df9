#include "Waits.h"
#include "WindowTestCase.h"
#include "app/frmMyMDI.h"
#include "collections/TextCollections.h"
#include "collections/frmQuotes.h"
#include "disktree/DiskTree.h"
#include "editor/frmText.h"
#include "find/FindSession.h"
#include "find/frmFind.h"
#include "help/About.h"
#include "help/Help.h"
#include "help/HelpFiles.h"
#include "help/HelpWindow.h"
#include "help/frmHelpCheck.h"
#include "launch/frmNoExtApp.h"
#include "options/frmOptions.h"
#include "project/ProjectList.h"
#include "testing/RecordingLauncher.h"
#include "testing/ScriptedDialogs.h"

#include <QComboBox>
#include <QDir>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Lies under the environment's root, so installing or damaging help files in a test touches no
// real installation. The folder itself is made in init.
QString programFolderOf(const TestEnv& env) {
    return env.root() + QStringLiteral("/program");
}

// The help files of a program folder as the first run leaves them: copied from the shipped ones.
void installHelp(const QString& folder) {
    // reinstall returns the text of what went wrong, so an empty result means success.
    QVERIFY(HelpFiles::reinstall(HelpFiles::shippedHelpDir(), folder).isEmpty());
}

} // namespace

class TestHelp : public WindowTestCase {
    Q_OBJECT
    std::unique_ptr<frmMyMDI> main;
    // Kept so that tests can compare paths in messages and launched targets with the folder Help
    // was given.
    QString folder;

private slots:
    // The order matters: the base class prepares the environment, which then starts the main
    // window, and only after that is Help pointed at the new folder. The folder is left empty,
    // which is the state the tests of missing help files start from.
    void init() {
        WindowTestCase::init();
        main = env.start();
        folder = programFolderOf(env);
        QDir().mkpath(folder);
        Help::setProgramFolder(folder);
    }
    // Undoes init backwards. The viewer is closed first, since a later test checks that there is
    // none, and the main window goes before the base class clears the environment.
    void cleanup() {
        Help::closeViewerWindows();
        Help::setProgramFolder(QString());
        main.reset();
        WindowTestCase::cleanup();
    }

    // F1 in an open menu shows that menu's topic, in the main window's menus and in the
    // document window's alike.
    void f1InMenus_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<int>("context");
        QTest::addColumn<bool>("inDocument");
        QTest::addColumn<QString>("item"); // highlighted in the menu, if any
        const struct {
            const char* tag;
            const char* menu;
            int context;
        } rows[] = {{"File", "mnuFile", 1000},
                    {"Edit", "mnuEdit", 2000},
                    {"Project list", "mnuProjList", 2300},
                    {"Tree view", "mnuTreeView", 2600},
                    {"Quotes", "mnuQuotes", 3000},
                    {"Options", "mnuOptions", 4000},
                    {"Window", "mnuWindow", 5000},
                    {"Help", "mnuHelp", 7000}};
        for (const auto& r : rows)
            QTest::newRow(r.tag) << r.menu << r.context << false << QString();
        // The document menu bar carries the same numbers.
        QTest::newRow("document File") << "mnuFile" << 1000 << true << QString();
        QTest::newRow("document Edit") << "mnuEdit" << 2000 << true << QString();
        QTest::newRow("document Help") << "mnuHelp" << 7000 << true << QString();
        // An item with a page of its own shows that page.
        QTest::newRow("Disk Search & Replace") << "mnuOptions" << 4100 << false << "mnuSAR";
        QTest::newRow("document Disk Search & Replace") << "mnuOptions" << 4100 << true << "mnuSAR";
        QTest::newRow("Preview") << "mnuWindow" << 5100 << false << "mnuPreview";
        QTest::newRow("document Preview") << "mnuWindow" << 5100 << true << "mnuPreview";
    }
    void f1InMenus() {
        QFETCH(QString, menu);
        QFETCH(int, context);
        QFETCH(bool, inDocument);
        QFETCH(QString, item);
        installHelp(folder);
        if (inDocument) {
            TestEnv::writeFile(env.work() + QStringLiteral("/a.txt"), "text");
            QVERIFY(TestEnv::open(*main, env.work() + QStringLiteral("/a.txt")));
        }
        const char* barName = inDocument ? "frmTextMenuBar" : "frmMyMDIMenuBar";
        QMenuBar* bar = main->findChild<QMenuBar*>(QLatin1String(barName));
        QVERIFY(bar);
        QMenu* m = bar->findChild<QMenu*>(menu);
        QVERIFY(m);
        m->popup(main->mapToGlobal(QPoint(20, 20)));
        QTRY_VERIFY_WITH_TIMEOUT(m->isVisible(), waits::Events);
        if (!item.isEmpty()) m->setActiveAction(TestEnv::action(item));
        QTest::keyClick(m, Qt::Key_F1);
        QVERIFY(!m->isVisible());
        QVERIFY(Help::viewer());
        QCOMPARE(Help::viewer()->currentPage(), HelpFiles::topicUrl(context));
        QVERIFY(Help::viewer()->isVisible());
        // The page is there, not an empty browser.
        QVERIFY(Help::viewer()->browser()->toPlainText().size() > 200);
    }
    // The Defaults dialog: its "&Help" and F1 show topic 4000 and the dialog stays up; F1 in the
    // quotes list's popup menu shows the same topic.
    void defaultsAndQuotesTopics() {
        installHelp(folder);
        ScriptedDialogs& dialogs = ask;
        QUrl byButton, byKey;
        bool stayedOpen = false;
        dialogs.answerModal([&](QDialog* d) {
            auto* options = qobject_cast<frmOptions*>(d);
            d->show();
            options->button(5)->click();
            byButton = Help::viewer() ? Help::viewer()->currentPage() : QUrl();
            Help::viewer()->hide();
            options->button(0)->setFocus();
            QTest::keyClick(options->button(0), Qt::Key_F1);
            byKey = Help::viewer()->currentPage();
            stayedOpen = d->isVisible();
            options->button(1)->click();
            return d->result();
        });
        TestEnv::action("mnuPrefItem")->trigger();
        QCOMPARE(dialogs.unanswered, 0);
        QCOMPARE(byButton, HelpFiles::topicUrl(4000));
        QCOMPARE(byKey, HelpFiles::topicUrl(4000));
        QVERIFY(stayedOpen);

        Help::closeViewerWindows();
        QMenu* quotesPopup = main->textCollections().Quotes().mnuRCQuotes();
        quotesPopup->popup(main->mapToGlobal(QPoint(40, 40)));
        QTRY_VERIFY_WITH_TIMEOUT(quotesPopup->isVisible(), waits::Events);
        QTest::keyClick(quotesPopup, Qt::Key_F1);
        QVERIFY(Help::viewer());
        QCOMPARE(Help::viewer()->currentPage(), HelpFiles::topicUrl(4000));
    }

    // F1 in the Find/Replace dialog shows the page on finding and replacing.
    void findDialogTopic() {
        installHelp(folder);
        main->mnuNew_Click();
        main->mnuFind_Click();
        frmFind* find = main->findSession().dialog();
        QTRY_VERIFY_WITH_TIMEOUT(find->isVisible(), waits::Events);
        QTest::keyClick(find->Combo1[0]->lineEdit(), Qt::Key_F1);
        QVERIFY(Help::viewer());
        QCOMPARE(Help::viewer()->currentPage(), HelpFiles::topicUrl(HelpFiles::FindReplaceTopic));
        QVERIFY(Help::viewer()->currentPage().path().endsWith("findreplace.html"));
        find->cmdcancel->click();
        main->activeDocument()->setModified(false);
    }

    // The main window itself has no topic of its own, so F1 there falls back to the start page.
    void f1WithoutContextShowsStartPage() {
        installHelp(folder);
        main->activateWindow();
        QTest::keyClick(main.get(), Qt::Key_F1);
        QVERIFY(Help::viewer());
        QCOMPARE(Help::viewer()->currentPage(), HelpFiles::startPage());
    }

    void everyTopicHasItsPage() {
        installHelp(folder);
        for (int context : {1000, 2000, HelpFiles::FindReplaceTopic, 2300, 2600, 3000, 4000, 4100,
                            5000, 5100, 7000, 10000}) {
            QVERIFY(Help::ShowHelpTopic(main.get(), context));
            const QUrl url = HelpFiles::topicUrl(context);
            QCOMPARE(Help::viewer()->currentPage(), url);
            if (url.hasFragment())
                QVERIFY2(Help::viewer()->browser()->toHtml().contains(
                             QStringLiteral("name=\"%1\"").arg(url.fragment())),
                         qPrintable(url.toString()));
        }
    }

    // The viewer's own links: inside the help they navigate, back and forward work, web links
    // go to the desktop.
    void viewerNavigation() {
        installHelp(folder);
        RecordingLauncher launcher;
        // The launcher notes each target instead of starting a program, and with this answers that
        // it worked.
        launcher.defaultAnswer = true;
        // Context 0 stands for no topic and gives the start page.
        QVERIFY(Help::ShowHelpTopic(main.get(), 0));
        HelpBrowser* browser = Help::viewer()->browser();
        // Emitting the signal stands in for a click on a link. The relative name is resolved
        // against the help page shown, which leads to the page of topic 1000.
        emit browser->anchorClicked(QUrl(QStringLiteral("file.html")));
        QCOMPARE(Help::viewer()->currentPage(), HelpFiles::topicUrl(1000));
        browser->backward();
        QCOMPARE(Help::viewer()->currentPage(), HelpFiles::startPage());
        // An address outside the help goes to the launcher, and the viewer must stay on its page.
        emit browser->anchorClicked(QUrl(QStringLiteral("https://example.org/x")));
        QCOMPARE(launcher.targets(), QStringList{"https://example.org/x"});
        QCOMPARE(Help::viewer()->currentPage(), HelpFiles::startPage());
        Help::viewer()->findBox()->setText(QStringLiteral("project"));
        Help::viewer()->findInPage();
        // Finding text in the page selects the match, so a selection means it was found.
        QVERIFY(browser->textCursor().hasSelection());
    }

    // Full-text search over the manual and the reference, and the keyword index.
    void searchAndIndex() {
        installHelp(folder);
        QVERIFY(Help::ShowHelpTopic(main.get(), 0));
        HelpWindow* w = Help::viewer();
        QHelpSearchEngine* search = w->helpEngine()->searchEngine();
        QSignalSpy finished(search, &QHelpSearchEngine::searchingFinished);
        search->queryWidget()->setSearchInput(QStringLiteral("blockquote"));
        w->search();
        QVERIFY(finished.wait(20000));
        QVERIFY(search->searchResultCount() > 0);
        bool foundElementPage = false;
        for (const QHelpSearchResult& r : search->searchResults(0, search->searchResultCount()))
            foundElementPage |= r.url().path().endsWith(QLatin1String("/blockquote.html"));
        QVERIFY(foundElementPage);

        QHelpIndexWidget* index = w->helpEngine()->indexWidget();
        QTRY_VERIFY_WITH_TIMEOUT(index->model()->rowCount() > 100, waits::Events);
        index->filterIndices(QStringLiteral("Defaults dialog"));
        index->activateCurrentItem();
        QCOMPARE(w->currentPage().fileName(), QStringLiteral("options.html"));
        QCOMPARE(w->currentPage().fragment(), QStringLiteral("defaults"));
    }

    // "Drag/Drop help..." of the list's and the tree's popup menus: popup 50 where the right
    // click was (the list's X within the list, its Y within the main window).
    void dragDropHelpFromThePopupMenus() {
        installHelp(folder);
        QListWidget* list = main->projectList()->List1();
        const QPoint onLine = list->visualItemRect(list->item(0)).center();
        // The right press is what records the position at which the help popup is later shown, so
        // it must come before the menu item is triggered.
        QTest::mousePress(list->viewport(), Qt::RightButton, {}, onLine);
        // The press opened the menu; it is hidden and its item triggered directly, which spares
        // the test from aiming at the item.
        main->projectList()->mnuRCProjList()->hide();
        main->projectList()->popupItem(QStringLiteral("mnuRCListDragDropHelp"))->trigger();
        QVERIFY(Help::currentPopup());
        const int listTop = list->mapTo(main.get(), QPoint(0, 0)).y();
        // X is taken within the list and Y within the main window. A press at (40, 12) in a list
        // whose top is at 100 gives (40, 112) in the main window.
        const QPoint atList = main->mapToGlobal(QPoint(onLine.x(), listTop + onLine.y()));
        // Two pixels in all are allowed, for rounding when the position is converted between
        // units.
        QVERIFY((Help::currentPopup()->pos() - atList).manhattanLength() <= 2);
        // Closed so that the popup checked next can only be the tree's.
        Help::currentPopup()->close();

        QWidget* viewport = main->diskTree()->TreeView1->viewport();
        const QPoint inTree(30, 20);
        QTest::mousePress(viewport, Qt::RightButton, {}, inTree);
        main->diskTree()->mnuRCTree->hide();
        for (QAction* a : main->diskTree()->mnuRCTree->actions())
            if (a->objectName() == QLatin1String("mnuRCTreeDragDropHelp")) a->trigger();
        QVERIFY(Help::currentPopup());
        // For the tree the popup belongs exactly where the press was, with no mixing of
        // coordinates as for the list.
        const QPoint expected = viewport->mapToGlobal(inTree);
        QVERIFY((Help::currentPopup()->pos() - expected).manhattanLength() <= 2);
    }

    void dragDropPopupAtPosition() {
        installHelp(folder);
        const double dpiX = main->screen()->logicalDotsPerInchX();
        const double dpiY = main->screen()->logicalDotsPerInchY();
        Help::ShowHelpPopup(main.get(), 1500, 3000, HelpFiles::DragDropPopup);
        QWidget* popup = Help::currentPopup();
        QVERIFY(popup);
        QVERIFY(popup->isVisible());
        QCOMPARE(popup->pos(),
                 main->mapToGlobal(QPoint(qRound(1500 * dpiX / 1440), qRound(3000 * dpiY / 1440))));
        QVERIFY(popup->findChild<QLabel*>()->text().contains(QLatin1String("project list")));
        QTest::keyClick(popup, Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(!Help::currentPopup(), waits::Events);
        // A click closes it as well.
        Help::ShowHelpPopup(main.get(), 0, 0, HelpFiles::DragDropPopup);
        QVERIFY(Help::currentPopup());
        QTest::mouseClick(Help::currentPopup(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!Help::currentPopup(), waits::Events);
        // Without help files nothing is shown and nobody is asked.
        Help::setProgramFolder(env.root() + QStringLiteral("/empty"));
        ScriptedDialogs& dialogs = ask;
        Help::ShowHelpPopup(main.get(), 0, 0, HelpFiles::DragDropPopup);
        QVERIFY(!Help::currentPopup());
        QCOMPARE(dialogs.asks.size(), 0);
    }

    // After an update of the program the user's copy of the help follows the installed one.
    void outdatedCopyIsRefreshed() {
        const QString shipped = env.root() + QStringLiteral("/shipped");
        for (const char* name : {"scrivlet.qhc", "manual.qch", "tagref.qch"})
            TestEnv::writeFile(shipped + '/' + name, "new");
        QVERIFY(HelpFiles::outdated(shipped, folder)); // no copy at all
        QVERIFY(HelpFiles::reinstall(shipped, folder).isEmpty());
        QVERIFY(!HelpFiles::outdated(shipped, folder));
        QFile manual(shipped + QStringLiteral("/manual.qch"));
        // The file must be open for setFileTime to work, and writing is needed to change its time.
        QVERIFY(manual.open(QIODevice::ReadWrite));
        // A minute ahead makes the installed file clearly newer than the copy made a moment ago,
        // even where file times are coarse.
        manual.setFileTime(QDateTime::currentDateTime().addSecs(60),
                           QFileDevice::FileModificationTime);
        manual.close();
        QVERIFY(HelpFiles::outdated(shipped, folder));
        QVERIFY(HelpFiles::reinstall(shipped, folder).isEmpty());
        QCOMPARE(TestEnv::readFile(HelpFiles::helpDir(folder) + "/manual.qch"), QByteArray("new"));
    }

    // The Help menu's items run through the main window's actions.
    void helpMenuItems() {
        installHelp(folder);
        TestEnv::action("mnuUserManual")->trigger();
        QVERIFY(Help::viewer());
        QCOMPARE(Help::viewer()->currentPage(), HelpFiles::startPage());
        RecordingLauncher launcher;
        launcher.answer(true);
        TestEnv::action("mnuHTMLTagRef")->trigger();
        QCOMPARE(Help::viewer()->currentPage(), HelpFiles::tagReferenceStart());
        QVERIFY(launcher.calls.isEmpty());
        ScriptedDialogs& dialogs = ask;
        QString caption;
        dialogs.answerModal([&](QDialog* d) {
            caption = d->windowTitle();
            return int(QDialog::Accepted);
        });
        TestEnv::action("mnuAbout")->trigger();
        QCOMPARE(dialogs.unanswered, 0);
        QCOMPARE(caption, QStringLiteral("About Veltrix Text & HTML Scrivlet"));
    }

    void noticeWhenHelpFilesMissing() {
        ScriptedDialogs& dialogs = ask;
        QString text, title;
        // Cancels the notice by its own button and hands back the result that the button set.
        dialogs.answerModal([&](QDialog* d) {
            auto* notice = qobject_cast<frmHelpCheck*>(d);
            title = d->windowTitle();
            text = notice->Label1->text();
            notice->Command1[frmHelpCheck::CancelButton]->click();
            return d->result();
        });
        Help::mnuUserManual_Click(main.get());
        QCOMPARE(dialogs.unanswered, 0);
        QCOMPARE(title, QStringLiteral("Program Notice"));
        // Two blank lines part the text into three paragraphs.
        QCOMPARE(text.split(QStringLiteral("\r\n\r\n")).size(), 3);
        // The notice shows the folder the way the platform writes paths, so the separators are
        // converted before comparing.
        QVERIFY(text.contains(QDir::toNativeSeparators(folder)));
        QVERIFY(!Help::viewer());
        QVERIFY(!HelpFiles::present(folder)); // Cancel installs nothing

        // The close box acts as Cancel and the notice only hides.
        frmHelpCheck& notice = frmHelpCheck::instance();
        notice.show();
        // close() returns false because the notice refuses the close event, yet it must be hidden.
        // The one instance is kept for the next time.
        QVERIFY(!notice.close());
        QVERIFY(!notice.isVisible());
        QCOMPARE(notice.result(), int(QDialog::Rejected));
        QVERIFY(!HelpFiles::present(folder));
        // Enter is Cancel.
        QVERIFY(notice.Command1[frmHelpCheck::CancelButton]->isDefault());
    }

    void installRestoresHelpFiles() {
        ScriptedDialogs& dialogs = ask;
        // Install copies the help files into the program folder while the notice is still up.
        dialogs.answerModal([](QDialog* d) {
            qobject_cast<frmHelpCheck*>(d)->Command1[frmHelpCheck::InstallButton]->click();
            return d->result();
        });
        Help::mnuUserManual_Click(main.get());
        QCOMPARE(dialogs.unanswered, 0);
        // A successful install says nothing.
        QVERIFY(dialogs.messages().isEmpty());
        QVERIFY(HelpFiles::present(folder));
        // Now the manual opens without a notice.
        Help::mnuUserManual_Click(main.get());
        QVERIFY(Help::viewer());
        QCOMPARE(Help::viewer()->currentPage(), HelpFiles::startPage());
        // The one dialog counted is the notice from the first call; the second call asked nothing.
        QCOMPARE(dialogs.asks.size(), 1);
    }

    void installFailureIsReported() {
        // A file where the help folder should be: nothing can be copied into it.
        TestEnv::writeFile(HelpFiles::helpDir(folder), "not a folder");
        ScriptedDialogs& dialogs = ask;
        dialogs.answerModal([](QDialog* d) {
            qobject_cast<frmHelpCheck*>(d)->Command1[frmHelpCheck::InstallButton]->click();
            return d->result();
        });
        // Two messages follow a failed install: the copy error, then the statement that help is
        // not installed. Each needs its own answer.
        dialogs.expectOk();
        dialogs.expectOk();
        Help::mnuUserManual_Click(main.get());
        QCOMPARE(dialogs.unanswered, 0);
        const QStringList messages = dialogs.messages();
        QCOMPARE(messages.size(), 2);
        QVERIFY(messages[0].startsWith(QLatin1String("Error: ")));
        QVERIFY2(messages[0].contains(QDir::toNativeSeparators(HelpFiles::helpDir(folder))),
                 qPrintable(messages[0]));
        // asks counts the notice as well, at index 0, while messages() holds only the texts of
        // message boxes. So message 0 is asks[1] and message 1 is asks[2].
        QCOMPARE(dialogs.asks[1].icon, Dialogs::Icon::None);
        QCOMPARE(messages[1], HelpFiles::notInstalledMessage());
        QCOMPARE(dialogs.asks[2].icon, Dialogs::Icon::Exclamation);
        QVERIFY(!frmHelpCheck::instance().isVisible());
    }

    // The tag reference shows in the help window, which can hand the page shown to the
    // browser; the contents open a page on one click.
    void tagReferenceInTheHelpWindow() {
        installHelp(folder);
        RecordingLauncher launcher;
        launcher.answer(true);
        Help::mnuHTMLTagRef_Click(main.get());
        HelpWindow* viewer = Help::viewer();
        QVERIFY(viewer && viewer->isVisible());
        QCOMPARE(viewer->currentPage(), HelpFiles::tagReferenceStart());
        QVERIFY(launcher.calls.isEmpty());
        QAction* browser = viewer->findChild<QAction*>("OpenInBrowser");
        QVERIFY(browser);
        QTRY_VERIFY_WITH_TIMEOUT(browser->isEnabled(), waits::Events);
        browser->trigger();
        QCOMPARE(launcher.targets(), QStringList{HelpFiles::tagReferencePath(folder)});

        QHelpContentWidget* contents = viewer->helpEngine()->contentWidget();
        QTRY_VERIFY_WITH_TIMEOUT(contents->model()->rowCount() > 0, waits::Events);
        const QModelIndex book = contents->model()->index(0, 0);
        const QModelIndex entry = contents->model()->index(0, 0, book);
        QVERIFY(entry.isValid());
        const QUrl target = viewer->helpEngine()->contentModel()->contentItemAt(entry)->url();
        contents->scrollTo(entry);
        QTest::mouseClick(contents->viewport(), Qt::LeftButton, {},
                          contents->visualRect(entry).center());
        QCOMPARE(viewer->currentPage().path(), target.path());
    }

    void aboutBox() {
        About& about = About::instance();
        QCOMPARE(about.windowTitle(), QStringLiteral("About Veltrix Text & HTML Scrivlet"));
        QCOMPARE(About::versionLine(1, 8), QStringLiteral("Veltrix Text && HTML Scrivlet 1.08"));
        QVERIFY(about.Label2->text().startsWith(QLatin1String("Veltrix Text & HTML Scrivlet ")));
        const QString libraries = about.findChild<QLabel*>(QStringLiteral("Libraries"))->text();
        QVERIFY(libraries.contains(QLatin1String(qVersion())));
        QVERIFY(libraries.contains(QLatin1String("QScintilla 2.")));

        // Without web pages of its own the box offers none; set ones show with their "Go".
        about.setAddresses(QString(), QString());
        QVERIFY(about.webAddress[0]->isHidden() && about.Command2[0]->isHidden());
        QVERIFY(about.webAddress[1]->isHidden() && about.Command2[1]->isHidden());
        about.setAddresses("https://one.example/", "https://two.example/");
        QVERIFY(!about.Command2[0]->isHidden() && !about.Command2[1]->isHidden());
        QCOMPARE(about.address(1), QString("https://two.example/"));

        // "Go" with a browser that does not start: the message, and the box stays open.
        RecordingLauncher launcher;
        ScriptedDialogs& dialogs = ask;
        dialogs.expectOk();
        about.show();
        about.Command2[1]->click();
        QCOMPARE(launcher.targets(), QStringList{about.address(1)});
        QCOMPARE(dialogs.messages(),
                 QStringList{"An error occurred when trying to open your browser.  Check your "
                             "availiable memory, and make sure there is an application "
                             "associated with .html files."});
        QCOMPARE(dialogs.asks[0].icon, Dialogs::Icon::Exclamation);
        QVERIFY(about.isVisible());
        // Enter closes it; so does the close box, which only hides it.
        QTest::keyClick(&about, Qt::Key_Return);
        QVERIFY(!about.isVisible());
        about.show();
        QVERIFY(!about.close());
        QVERIFY(!about.isVisible());
    }

    // Help in this dialog must neither close it nor depend on it: the dialog stays up after the
    // click, and the viewer stays up after the dialog is cancelled.
    void noExtAppHelpLeavesTheDialogOpen() {
        installHelp(folder);
        // Shown without a modal loop, so the test can press its buttons itself and needs no
        // scripted answer.
        frmNoExtApp& dialog = frmNoExtApp::instance();
        dialog.show();
        QVERIFY(dialog.Command1[frmNoExtApp::HelpButton]->isEnabled());
        dialog.Command1[frmNoExtApp::HelpButton]->click();
        QVERIFY(dialog.isVisible());
        QVERIFY(Help::viewer());
        QCOMPARE(Help::viewer()->currentPage(), HelpFiles::topicUrl(10000));
        QVERIFY(Help::viewer()->isVisible());
        dialog.Command1[frmNoExtApp::CancelButton]->click();
        QVERIFY(!dialog.isVisible());
        // The help window stays up after the dialog that opened it closed.
        QVERIFY(Help::viewer()->isVisible());
    }
};

// Runs the private slots above as tests, except init, cleanup and the _data functions, which Qt
// Test calls around them.
QTEST_MAIN(TestHelp)
#include "tst_help.moc"
