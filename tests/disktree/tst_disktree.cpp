#include "Waits.h"
#include "disktree/DiskTree.h"
#include "disktree/TreeHost.h"
#include "disktree/TreePaths.h"
#include "testing/RecordingLauncher.h"
#include "testing/ScriptedDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QtTest>
#include <deque>

namespace {

// Records what the tree asks of its host and answers from plain fields, so a test sets the fields
// first, runs a command and then compares the lists.
class FakeHost : public TreeHost {
public:
    // Borrowed: init() points it at the window it owns. It stays null for a host that a test
    // builds by itself.
    QWidget* owner = nullptr;
    QStringList opened, projects, added, asked;
    // Replies for fncYesNoAll, used up from the front, one for each question. With {6, 7, 6} the
    // first and third items get Yes and the second gets No.
    std::deque<int> answers;
    bool permanent = false, sync = false;
    int helpShown = 0;
    QPoint popup;

    QWidget* window() override { return owner; }
    void OpenPath(QString& path) override { opened << path; }
    void openProject(const QString& path) override { projects << path; }
    void AddNewDocOrLink(const QString& path) override { added << path; }
    // Nothing to reset, because the replies come from the queue and no "all" answer is remembered
    // here.
    void resetYesNoAll() override {}
    int fncYesNoAll(const QString& text) override {
        asked << text;
        // An unscripted question gets 2, the Cancel code, so it cannot be taken for consent.
        if (answers.empty()) return 2;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    bool deletePermanently() override { return permanent; }
    bool treeSync() override { return sync; }
    void setPopupPosition(int x, int y) override { popup = {x, y}; }
    void showDragDropHelp() override { ++helpShown; }
    // Both paths go into one string, as "from > to", so a test can compare a whole list of moves
    // at once.
    void pathMoved(const QString& from, const QString& to) override { moved << from + " > " + to; }
    QStringList moved;
};

// Creates the parent folders as needed and replaces a file that already exists. A failed open is
// silent here and shows up later as a node or file that is absent.
void touch(const QString& path, const QByteArray& bytes = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

// Lists the direct children in the order the tree shows them. A null item gives an empty list, so
// a failed lookup ends in a failed comparison and not in a crash.
QStringList childTexts(QTreeWidgetItem* item) {
    QStringList texts;
    for (int i = 0; item && i < item->childCount(); ++i)
        texts << item->child(i)->text(0);
    return texts;
}

} // namespace

class TestDiskTree : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    QString r; // the drive the tests load: a real temporary folder
    std::unique_ptr<QWidget> window;
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<DiskTree> tree;
    // Owned by window and set again in init(); it must not be used after cleanup().
    QTreeWidget* view = nullptr;

    // An empty path means the drive itself. The result is null for a path whose folder has not
    // been opened, even if the file exists on disk, and letter case must match.
    QTreeWidgetItem* at(const QString& relative) {
        return tree->node(relative.isEmpty() ? r : r + "/" + relative);
    }
    // A failed QVERIFY2 leaves this helper but not the calling test, which goes on to its next
    // line.
    void open(const QString& relative) {
        QTreeWidgetItem* item = at(relative);
        QVERIFY2(item, qPrintable(relative));
        // ToggleTreeNode works both ways, so without this test a second open() of the same folder
        // would close it.
        if (DiskTree::imageOf(item) == "closed") tree->ToggleTreeNode(item);
    }
    // The nodes must be loaded already: open "Alpha" before checking "Alpha/one.txt".
    void check(const QStringList& relatives) {
        for (const QString& rel : relatives)
            at(rel)->setCheckState(0, Qt::Checked);
    }
    // Drags and drops a file list onto a node, as a file browser would.
    Qt::DropAction dropOn(const QString& relative, const QStringList& paths,
                          Qt::DropActions offered, Qt::KeyboardModifiers modifiers) {
        // The three events hold only a pointer to the data, so it has to outlive them all. They go
        // out in the order a real drag has: enter, move, drop.
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        data.setUrls(urls);
        QTreeWidgetItem* item = at(relative);
        // Scrolling comes first, since the item's rectangle is in viewport coordinates and would
        // lie outside for an item out of view.
        view->scrollToItem(item);
        const QPoint pos = view->visualItemRect(item).center();
        QDragEnterEvent enter(pos, offered, &data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(view->viewport(), &enter);
        QDragMoveEvent move(pos, offered, &data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(view->viewport(), &move);
        QDropEvent drop(pos, offered, &data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(view->viewport(), &drop);
        // A drop event carries a proposed action even when nobody accepts it, so a refusal has to
        // be turned into IgnoreAction here.
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }

    // Types into the open label editor and ends the edit with Return or Escape.
    bool finishEdit(const QString& text, Qt::Key key) {
        // The view places its label editor inside the viewport; false means that no edit is open.
        auto* editor = view->viewport()->findChild<QLineEdit*>();
        if (!editor) return false;
        editor->setText(text);
        QTest::keyClick(editor, key);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        // processEvents() can leave objects marked with deleteLater() alive. Sending these events
        // removes the closed editor, so that the next search does not find it in place of a new
        // one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return true;
    }

private slots:
    // Runs once, before the first test. The trash lives below the data folder, so this keeps
    // deleted test files inside the temporary folder, where deletes() looks for them.
    void initTestCase() {
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
    }
    // Runs before each test and each data row, so every one starts from the same files however the
    // last one changed them.
    void init() {
        r = home.path() + "/drive";
        QDir(r).removeRecursively();
        touch(r + "/beta.txt");
        touch(r + "/Alpha/one.txt");
        touch(r + "/Alpha/Two.txt");
        touch(r + "/Alpha/inner/deep.txt");
        touch(r + "/alpha2.prj");
        touch(r + "/.hidden/secret.txt");
        touch(r + "/Gamma/g.txt");
        // The current directory belongs to the process and several tests change it, so it is put
        // back here.
        QDir::setCurrent(r);
        window = std::make_unique<QWidget>();
        host = std::make_unique<FakeHost>();
        host->owner = window.get();
        // The combo box, tree widget and toolbar are children of window, which deletes them; the
        // DiskTree is handed plain pointers.
        auto* drive = new QComboBox(window.get());
        view = new QTreeWidget(window.get());
        view->resize(300, 400);
        auto* toolbar = new QToolBar(window.get());
        tree = std::make_unique<DiskTree>(*host, drive, view, toolbar);
        window->resize(320, 480);
        window->show();
        tree->setDrive(r);
    }
    // The tree goes first because it works on widgets that window owns and holds on to the host.
    // Resetting the window earlier would leave it with dangling pointers.
    void cleanup() {
        tree.reset();
        window.reset();
        host.reset();
    }

    void loadsTheDriveSortedWithoutHidden() {
        QCOMPARE(tree->rootKey(), r);
        QTreeWidgetItem* root = tree->rootNode();
        QCOMPARE(root->text(0), r);
        QCOMPARE(DiskTree::imageOf(root), QStringLiteral("root"));
        // The order ignores case and mixes folders with files. Sorting by character code would put
        // "Gamma" before "alpha2.prj". The folder .hidden is left out.
        QCOMPARE(childTexts(root), (QStringList{"Alpha", "alpha2.prj", "beta.txt", "Gamma"}));
        QCOMPARE(DiskTree::keyOf(at("Alpha")), r + "/Alpha");
        QCOMPARE(DiskTree::imageOf(at("Alpha")), QStringLiteral("closed"));
        QCOMPARE(DiskTree::imageOf(at("beta.txt")), QStringLiteral("leaf"));
        // Alpha has three entries on disk, but they are not read until it is opened.
        QCOMPARE(at("Alpha")->childCount(), 0);
        QCOMPARE(QDir::currentPath(), r); // loading puts the current directory back
    }

    void rootOfTheFileSystemHasNoDoubledSlash() {
        // This reads the real root of the machine, so the test compares keys with labels and
        // assumes no particular names.
        tree->setDrive("/");
        QTreeWidgetItem* root = tree->rootNode();
        QVERIFY(root->childCount() > 0);
        for (int i = 0; i < root->childCount(); ++i) {
            const QString key = DiskTree::keyOf(root->child(i));
            // A plain join of root, slash and name would give "//usr" in place of "/usr".
            QCOMPARE(key, "/" + root->child(i)->text(0));
        }
    }

    void opensAndClosesLazily() {
        // Checked before it is opened, because files take over the folder's check mark at the
        // moment they are loaded.
        at("Alpha")->setCheckState(0, Qt::Checked);
        open("Alpha");
        QCOMPARE(DiskTree::imageOf(at("Alpha")), QStringLiteral("open"));
        QCOMPARE(childTexts(at("Alpha")), (QStringList{"inner", "one.txt", "Two.txt"}));
        QVERIFY(DiskTree::isChecked(at("Alpha/one.txt")));
        QVERIFY(!DiskTree::isChecked(at("Alpha/inner"))); // folders come in unchecked
        QCOMPARE(QDir::currentPath(), r + "/Alpha");      // opening makes it current
        open("Alpha/inner");
        QVERIFY(at("Alpha/inner/deep.txt"));
        tree->ToggleTreeNode(at("Alpha"));
        QCOMPARE(DiskTree::imageOf(at("Alpha")), QStringLiteral("closed"));
        QCOMPARE(at("Alpha")->childCount(), 0);
        QVERIFY(!at("Alpha/inner/deep.txt")); // closing throws the subtree away
        // Clicking the root rebuilds the tree, all closed and unchecked.
        open("Gamma");
        at("beta.txt")->setCheckState(0, Qt::Checked);
        // The rebuild replaces the nodes, so the lines after it look them up again and keep no
        // pointer from before.
        tree->TreeView1_NodeClick(tree->rootNode());
        QCOMPARE(DiskTree::imageOf(at("Gamma")), QStringLiteral("closed"));
        QVERIFY(!DiskTree::isChecked(at("beta.txt")));
    }

    void clicksAndKeys() {
        ScriptedDialogs dialogs;
        tree->TreeView1_MouseDown(Qt::LeftButton, Qt::NoModifier, {});
        tree->TreeView1_NodeClick(at("beta.txt"));
        QVERIFY(DiskTree::isChecked(at("beta.txt")));
        tree->TreeView1_NodeClick(at("Gamma"));
        QCOMPARE(DiskTree::imageOf(at("Gamma")), QStringLiteral("open"));
        tree->selectNode(at("Gamma/g.txt"));
        QVERIFY(tree->TreeView1_KeyPress(Qt::Key_Return));
        QCOMPARE(host->opened, QStringList{r + "/Gamma/g.txt"});
        tree->selectNode(at("Gamma"));
        QVERIFY(tree->TreeView1_KeyPress(Qt::Key_Enter));
        QCOMPARE(DiskTree::imageOf(at("Gamma")), QStringLiteral("closed"));
        // A right press then a click selects and shows the popup; the next left press clicks.
        tree->TreeView1_MouseDown(Qt::RightButton, Qt::NoModifier, QPoint(10, 20));
        QVERIFY(host->popup.x() > 0 && host->popup.y() > 0);
        tree->TreeView1_NodeClick(at("Alpha"));
        QCOMPARE(tree->selectedNode(), at("Alpha"));
        QVERIFY(tree->mnuRCTree->isVisible());
        QCOMPARE(DiskTree::imageOf(at("Alpha")), QStringLiteral("closed"));
        tree->mnuRCTree->hide();
        tree->TreeView1_MouseDown(Qt::LeftButton, Qt::NoModifier, {});
        tree->TreeView1_NodeClick(at("Alpha"));
        QCOMPARE(DiskTree::imageOf(at("Alpha")), QStringLiteral("open"));
        // Real clicks: on a label a file's box flips once; a double click opens it.
        view->scrollToItem(at("Alpha/one.txt"));
        const QRect rect = view->visualItemRect(at("Alpha/one.txt"));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        QVERIFY(DiskTree::isChecked(at("Alpha/one.txt")));
        // A double click as the system delivers it: a click, then press, double click, release.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(host->opened.last(), r + "/Alpha/one.txt");
        QVERIFY(!DiskTree::isChecked(at("Alpha/one.txt"))); // flipped by its first click only
        // The open and close indicator toggles a folder once.
        const QRect gamma = view->visualItemRect(at("Gamma"));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          QPoint(gamma.left() - view->indentation() / 2, gamma.center().y()));
        QCOMPARE(DiskTree::imageOf(at("Gamma")), QStringLiteral("open"));
        QVERIFY(at("Gamma/g.txt"));
        tree->selectNode(nullptr);
        view->clearSelection();
        dialogs.expectOk();
        tree->TreeView1_KeyPress(Qt::Key_Return);
        QCOMPARE(dialogs.messages().last(), QStringLiteral("no Selection to enumerate"));
    }

    void syncFollowsTheCurrentDirectory_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("selected");
        QTest::newRow("eight levels") << "a/b/c/d/e/f/g/h"
                                      << "a/b/c/d/e/f/g/h";
        // The folder .x is hidden and has no node, so the sync stops at Alpha, the last folder on
        // the way that the tree can show.
        QTest::newRow("hidden on the way") << "Alpha/.x/y"
                                           << "Alpha";
        QTest::newRow("the drive itself") << ""
                                          << "";
    }
    void syncFollowsTheCurrentDirectory() {
        QFETCH(QString, current);
        QFETCH(QString, selected);
        QDir().mkpath(r + "/a/b/c/d/e/f/g/h");
        QDir().mkpath(r + "/Alpha/.x/y");
        // These folders were made after init() had loaded the drive, so the tree does not know
        // them until it reads the drive again.
        tree->mnuTreeRefresh_Click(); // read the drive again
        // Off the path being followed, so it shows whether a sync disturbs other open folders.
        open("Gamma");
        const QString path = current.isEmpty() ? r : r + "/" + current;
        QDir::setCurrent(path);
        tree->mnuTreeSync_Click();
        QCOMPARE(tree->selectedNode(), at(selected));
        // Opening a folder makes it current, so a sync that opens eight of them must restore the
        // directory it started from.
        QCOMPARE(QDir::currentPath(), path);
        if (!current.isEmpty() && selected == current) {
            QCOMPARE(DiskTree::imageOf(at(selected)), QStringLiteral("open"));
            QCOMPARE(DiskTree::imageOf(at("Gamma")), QStringLiteral("open")); // left alone
            // A second sync only reloads the current folder.
            const int count = tree->nodeCount();
            tree->mnuTreeSync_Click();
            // An unchanged count shows that the reload replaces the folder's children and does not
            // add them a second time.
            QCOMPARE(tree->nodeCount(), count);
            QCOMPARE(tree->selectedNode(), at(selected));
        }
    }

    // With "TreeSync" on, loading a drive follows the current directory; collapsing an empty
    // tree loads the current directory's drive.
    void emptyTreeLoadsAndFollows() {
        // Builds its own tree because the one from init() already has a drive loaded. The order of
        // these locals matters: the tree is destroyed first, then the view, then its parent
        // window.
        QWidget w;
        FakeHost h;
        // Has to be on before the first load, which is when the setting is consulted.
        h.sync = true;
        QTreeWidget v(&w);
        DiskTree fresh(h, new QComboBox(&w), &v, new QToolBar(&w));
        QDir::setCurrent(r + "/Alpha/inner");
        fresh.mnuTreeCollapseAll_Click();
        // The drive found is the real one holding the temporary folder. Its name depends on the
        // machine, so the test asks only that r lies within it.
        QVERIFY(TreePaths::isWithin(r, fresh.rootKey()));
        QCOMPARE(fresh.selectedNode(), fresh.node(r + "/Alpha/inner"));
        QCOMPARE(DiskTree::imageOf(fresh.node(r + "/Alpha")), QStringLiteral("open"));
        QCOMPARE(QDir::currentPath(), r + "/Alpha/inner");
    }

    void lookupIgnoresCaseAsALastResort() {
        QCOMPARE(tree->findNode(r + "/alpha"), at("Alpha"));
        QCOMPARE(tree->findNode(r + "/alpha2.prj"), at("alpha2.prj"));
        // node() compares exactly and finds nothing for "alpha", while findNode() above falls back
        // to "Alpha".
        QCOMPARE(tree->node(r + "/alpha"), nullptr);
        // Another drive: the selector switches.
        QDir::setCurrent("/");
        tree->mnuTreeSync_Click();
        QCOMPARE(tree->rootKey(), QStringLiteral("/"));
    }

    void refreshReloadsTheNearestExistingFolder() {
        open("Alpha");
        open("Alpha/inner");
        tree->selectNode(at("Alpha/inner/deep.txt"));
        // Both the selected file and its folder disappear, so the refresh has to climb from
        // deep.txt past inner to Alpha.
        QDir(r + "/Alpha/inner").removeRecursively();
        touch(r + "/Alpha/fresh.txt");
        tree->mnuTreeRefresh_Click();
        QVERIFY(!at("Alpha/inner"));
        // Created behind the tree's back, so its node proves that Alpha was read from disk again.
        QVERIFY(at("Alpha/fresh.txt"));
        QCOMPARE(DiskTree::imageOf(at("Alpha")), QStringLiteral("open"));
    }

    void checkedItemCommands() {
        ScriptedDialogs dialogs;
        RecordingLauncher launcher;
        launcher.defaultAnswer = true;
        open("Alpha");
        check({"beta.txt", "Gamma", "Alpha/one.txt"});
        tree->mnuTreeCopyPath_Click();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringList({r + "/beta.txt", r + "/Gamma", r + "/Alpha/one.txt"}).join("\r\n"));
        tree->mnuTreeAdd2List_Click();
        QCOMPARE(host->added, (QStringList{r + "/beta.txt", r + "/Gamma/", r + "/Alpha/one.txt"}));
        host->answers = {6, 7, 6};
        tree->mnuTreeOpenExt_Click();
        QCOMPARE(host->asked.size(), 3);
        QVERIFY(host->asked[0].startsWith("Item: " + r + "/beta.txt\r\n\r\n"));
        QCOMPARE(launcher.targets(), (QStringList{r + "/beta.txt", r + "/Alpha/one.txt"}));
        // Open: the files, then the checked closed folder, whose files come in checked.
        tree->mnuTreeOpen_Click();
        QCOMPARE(host->opened, (QStringList{r + "/beta.txt", r + "/Alpha/one.txt"}));
        QCOMPARE(DiskTree::imageOf(at("Gamma")), QStringLiteral("open"));
        QVERIFY(DiskTree::isChecked(at("Gamma/g.txt")));
        tree->mnuTreeClearSelections_Click();
        QVERIFY(tree->checkedNodes().isEmpty());
        // With nothing checked the selected node is used and gets the check mark.
        tree->selectNode(at("Alpha"));
        dialogs.expectOk();
        tree->mnuTreeOpen_Click();
        QCOMPARE(dialogs.messages().last(),
                 QStringLiteral("Please checkmark the items you want to open"));
        tree->selectNode(at("Gamma/g.txt"));
        tree->mnuTreeCopyPath_Click();
        QCOMPARE(QGuiApplication::clipboard()->text(), r + "/Gamma/g.txt");
        QVERIFY(DiskTree::isChecked(at("Gamma/g.txt")));
        tree->mnuTreeExplore_Click();
        QCOMPARE(launcher.targets().last(), r + "/Gamma");
        tree->mnuRCTreeDragDropHelp_Click();
        QCOMPARE(host->helpShown, 1);
        tree->mnuTreeCollapseAll_Click();
        QCOMPARE(DiskTree::imageOf(at("Alpha")), QStringLiteral("closed"));
    }

    void projectFilesAsk_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("projects");
        QTest::addColumn<QStringList>("documents");
        // The answers are the usual message box codes: 6 is Yes, 7 is No and 2 is Cancel.
        QTest::newRow("yes") << 6 << QStringList{"alpha2.prj"} << QStringList{};
        QTest::newRow("no") << 7 << QStringList{} << QStringList{"alpha2.prj"};
        QTest::newRow("cancel") << 2 << QStringList{} << QStringList{};
    }
    void projectFilesAsk() {
        QFETCH(int, answer);
        QFETCH(QStringList, projects);
        QFETCH(QStringList, documents);
        ScriptedDialogs dialogs;
        dialogs.answerMessage(answer);
        tree->selectNode(at("alpha2.prj"));
        tree->mnuRCTreeOpen_Click();
        QCOMPARE(dialogs.asks.size(), 1);
        QCOMPARE(dialogs.asks[0].text,
                 "File: alpha2.prj\r\nIf you want to open it as a project, press 'Yes'; as a "
                 "document, press 'No'.  Press 'Cancel' to skip.");
        // The rows hold bare names because a data function runs before the init() of its rows,
        // where r is set. The drive is put in front here.
        for (QString& p : projects)
            p = r + "/" + p;
        for (QString& p : documents)
            p = r + "/" + p;
        QCOMPARE(host->projects, projects);
        QCOMPARE(host->opened, documents);
    }

    void createsAndRenamesByLabelEdit() {
        ScriptedDialogs dialogs;
        QDir().mkpath(r + "/Alpha/New Folder");
        QDir().mkpath(r + "/Alpha/New Folder1");
        tree->selectNode(at("Alpha"));
        tree->mnuTreeCreateFolder_Click();
        QVERIFY(QFileInfo(r + "/Alpha/New Folder2").isDir());
        QCOMPARE(tree->selectedNode(), at("Alpha/New Folder2"));
        auto* editor = view->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText("Renamed \"it\"");
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(at("Alpha/Renamed \"it\""), waits::Events);
        QVERIFY(QFileInfo(r + "/Alpha/Renamed \"it\"").isDir());
        QVERIFY(!QFileInfo::exists(r + "/Alpha/New Folder2"));
        QVERIFY(dialogs.messages().isEmpty());
        QCOMPARE(host->moved,
                 QStringList{r + "/Alpha/New Folder2 > " + r + "/Alpha/Renamed \"it\""});
    }

    // Keys typed into the label editor are the editor's: Delete takes a letter, not the item,
    // and the Return that ends the edit opens nothing.
    void labelEditorKeepsItsKeys() {
        ScriptedDialogs dialogs;
        tree->selectNode(at("alpha2.prj"));
        tree->mnuTreeRename_Click();
        auto* editor = view->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText("xalpha3.prj");
        editor->setCursorPosition(0);
        QTest::keyClick(editor, Qt::Key_Delete);
        QCOMPARE(editor->text(), QStringLiteral("alpha3.prj"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(at("alpha3.prj"), waits::Events);
        QVERIFY(QFile::exists(r + "/alpha3.prj"));
        QVERIFY(host->opened.isEmpty());
        QVERIFY(dialogs.asks.isEmpty());
    }

    void renameRefusals_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("exists") << "Two.txt"
                                << "Error: Two.txt\r\nFile exists";
        QTest::newRow("empty") << ""
                               << "You must enter a value, or hit Escape to cancel.";
        QTest::newRow("slash") << "a/b"
                               << "Error: a/b\r\nA name cannot contain \"/\".";
    }
    void renameRefusals() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        ScriptedDialogs dialogs;
        open("Alpha");
        tree->selectNode(at("Alpha/one.txt"));
        tree->mnuTreeRename_Click();
        dialogs.expectOk();
        QVERIFY(finishEdit(text, Qt::Key_Return));
        QCOMPARE(dialogs.messages(), QStringList{message});
        QVERIFY(tree->Timer1->isActive()); // the editor comes back
        tree->Timer1_Timer();
        // Escape gives the old name back; nothing changed on disk.
        QVERIFY(finishEdit("ignored", Qt::Key_Escape));
        QCOMPARE(tree->selectedNode()->text(0), QStringLiteral("one.txt"));
        QCOMPARE(childTexts(at("Alpha")), (QStringList{"inner", "one.txt", "Two.txt"}));
        QVERIFY(QFile::exists(r + "/Alpha/one.txt"));
        // The drive cannot be renamed.
        tree->selectNode(tree->rootNode());
        dialogs.expectOk();
        tree->mnuTreeRename_Click();
        QCOMPARE(dialogs.messages(),
                 (QStringList{message, "Cannot rename the drive from this application."}));
    }

    void deletes_data() {
        QTest::addColumn<bool>("permanentSetting");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("trashed");
        QTest::newRow("to the trash") << false << false << 6 << true;
        // Here the files must be gone from the drive and absent from the trash too, which tells
        // permanent deletion from a move to the trash.
        QTest::newRow("shift deletes permanently") << false << true << 6 << false;
        QTest::newRow("setting deletes permanently") << true << false << 6 << false;
        QTest::newRow("declined") << false << false << 7 << false;
    }
    void deletes() {
        QFETCH(bool, permanentSetting);
        QFETCH(bool, shift);
        QFETCH(int, answer);
        QFETCH(bool, trashed);
        // The trash lies beside the drive and is not cleared by init(). A beta.txt left by an
        // earlier row would make the checks at the end wrong.
        QDir(home.path() + "/data").removeRecursively();
        ScriptedDialogs dialogs;
        dialogs.answerMessage(answer);
        host->permanent = permanentSetting;
        check({"beta.txt", "Gamma"});
        // Even with a Delete shortcut elsewhere in the window, the key is the tree's.
        QAction other(window.get());
        other.setShortcut(Qt::Key_Delete);
        window->addAction(&other);
        int fired = 0;
        connect(&other, &QAction::triggered, this, [&] { ++fired; });
        // The key must arrive at the tree as the focused widget, or the window's own shortcut
        // could take it.
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Delete, shift ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(fired, 0);
        // Two items are checked, but a single question covers both.
        QCOMPARE(dialogs.asks.size(), 1);
        const bool deleted = answer == 6;
        QCOMPARE(QFile::exists(r + "/beta.txt"), !deleted);
        QCOMPARE(QFile::exists(r + "/Gamma/g.txt"), !deleted);
        // at() returns a pointer; the negation turns "no node" into a bool that can be compared
        // with deleted.
        QCOMPARE(!at("beta.txt"), deleted);
        QCOMPARE(!at("Gamma"), deleted);
        // Declining leaves the check marks, so the command can be given again for the same items.
        if (!deleted) QCOMPARE(tree->checkedNodes().size(), 2);
        QCOMPARE(QFile::exists(home.path() + "/data/Trash/files/beta.txt"), trashed);
        QCOMPARE(QFile::exists(home.path() + "/data/Trash/files/Gamma/g.txt"), trashed);
    }

    void popupDeleteTakesTheSelectedNodeOnly() {
        ScriptedDialogs dialogs;
        dialogs.answerMessage(6);
        check({"beta.txt"});
        tree->selectNode(at("alpha2.prj"));
        tree->mnuRCTreeDelete_Click();
        QVERIFY(!at("alpha2.prj"));
        QVERIFY(!QFile::exists(r + "/alpha2.prj"));
        QVERIFY(QFile::exists(r + "/beta.txt"));
        // Only the root checked: nothing is deleted.
        tree->mnuTreeClearSelections_Click();
        tree->rootNode()->setCheckState(0, Qt::Checked);
        tree->selectNode(tree->rootNode());
        dialogs.expectOk();
        tree->mnuTreeDelete_Click();
        QCOMPARE(dialogs.messages().last(),
                 QStringLiteral("Please checkmark the items you want to delete"));
        QVERIFY(QFile::exists(r + "/beta.txt"));
    }

    void dropsCopyOrMove_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("offered");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("effect");
        // The numbers are Qt's drop actions: copy is 1, move is 2, and 3 offers both. An effect of
        // 0 means that the drop was refused.
        QTest::newRow("copy onto a closed folder") << "Gamma" << 3 << false << 1;
        QTest::newRow("move with shift") << "Gamma" << 3 << true << 2;
        // Shift asks for a move, but the source allows copying alone, so the files are copied and
        // the originals stay.
        QTest::newRow("shift but copy only offered") << "Gamma" << 1 << true << 1;
        QTest::newRow("onto the drive") << "" << 3 << false << 1;
        QTest::newRow("onto a file") << "beta.txt" << 3 << false << 0;
    }
    void dropsCopyOrMove() {
        QFETCH(QString, target);
        QFETCH(int, offered);
        QFETCH(bool, shift);
        QFETCH(int, effect);
        ScriptedDialogs dialogs;
        const QString outside = home.path() + "/outside";
        // Rebuilt for each row, because the move row takes these files away and init() restores
        // only the drive.
        QDir(outside).removeRecursively();
        // The blank in the name checks that paths survive the trip through URLs, where it is
        // encoded.
        touch(outside + "/in coming.txt", "data");
        touch(outside + "/folder/f.txt", "f");
        const Qt::DropAction done =
            dropOn(target, {outside + "/in coming.txt", outside + "/folder"},
                   Qt::DropActions(offered), shift ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(int(done), effect);
        const QString into = target.isEmpty() ? r : r + "/" + target;
        const bool arrived = effect != 0;
        QCOMPARE(QFile::exists(into + "/in coming.txt"), arrived);
        QCOMPARE(QFile::exists(into + "/folder/f.txt"), arrived);
        // The source disappears only on a move; a refused drop leaves it in place just as a copy
        // does.
        QCOMPARE(QFile::exists(outside + "/in coming.txt"), effect != 2);
        // Documents follow what a move took away.
        const QStringList moved{outside + "/in coming.txt > " + into + "/in coming.txt",
                                outside + "/folder > " + into + "/folder"};
        QCOMPARE(host->moved, effect == 2 ? moved : QStringList{});
        if (arrived) {
            // The folder shows what arrived.
            const QString prefix = target.isEmpty() ? QString() : target + "/";
            QVERIFY(at(prefix + "in coming.txt"));
            QVERIFY(at(prefix + "folder"));
        }
        // The mark on the target must be gone after a refused drop as well as after an accepted
        // one.
        QCOMPARE(tree->dropHighlight(), nullptr);
        QVERIFY(dialogs.messages().isEmpty());
    }

    void dropAsksBeforeReplacing() {
        ScriptedDialogs dialogs;
        // The answer 7 is No, so the existing file has to keep its content "x" and "new" must not
        // arrive.
        dialogs.answerMessage(7);
        touch(home.path() + "/beta.txt", "new");
        // The drop still reports a copy although the only file was declined: the action tells what
        // was accepted, not what was written.
        QCOMPARE(dropOn("", {home.path() + "/beta.txt"}, Qt::CopyAction, {}), Qt::CopyAction);
        QCOMPARE(dialogs.asks.size(), 1);
        QFile f(r + "/beta.txt");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("x"));
    }

    // A drag from the tree carries the checked paths in node order; what the receiver moved
    // away leaves the tree when the drag ends.
    void dragsFromTheTree() {
        open("Alpha");
        check({"Alpha/Two.txt", "beta.txt"});
        QStringList carried;
        Qt::DropActions allowed;
        const QString away = home.path() + "/away";
        QDir().mkpath(away);
        // Takes the place of the real drag, which would wait for a mouse. The mime data is handed
        // over with the call, so the function deletes it.
        tree->runDrag = [&](QMimeData* data, Qt::DropActions actions) {
            allowed = actions;
            for (const QUrl& url : data->urls())
                carried << url.toLocalFile();
            // The receiver moves the file itself. Two.txt stays on disk, so its node must survive
            // even though the drag ends as a move.
            QFile::rename(r + "/beta.txt", away + "/beta.txt");
            delete data;
            return Qt::MoveAction;
        };
        tree->TreeView1_MouseDown(Qt::LeftButton, Qt::ShiftModifier, {});
        QCOMPARE(allowed, Qt::CopyAction | Qt::MoveAction);
        // Two.txt was checked first, yet beta.txt leads, because the order follows the nodes and
        // not the checking.
        QCOMPARE(carried, (QStringList{r + "/beta.txt", r + "/Alpha/Two.txt"}));
        QVERIFY(!at("beta.txt"));
        QVERIFY(DiskTree::isChecked(at("Alpha/Two.txt")));
        QCOMPARE(tree->dragEffects(), 0);
        // Ctrl allows copy only; with nothing checked the selected node goes and is checked.
        tree->mnuTreeClearSelections_Click();
        tree->selectNode(at("Gamma"));
        // The drag functions append to this list, so the paths of the first drag have to go.
        carried.clear();
        tree->runDrag = [&](QMimeData* data, Qt::DropActions actions) {
            allowed = actions;
            for (const QUrl& url : data->urls())
                carried << url.toLocalFile();
            // During its own drag the checked folder is no target.
            const QPoint pos = view->visualItemRect(at("Gamma")).center();
            // Asked inside the drag function, since the paths being dragged are known only while
            // the drag runs.
            gammaWasTarget = tree->dragOver(data, pos);
            delete data;
            return Qt::CopyAction;
        };
        tree->TreeView1_MouseDown(Qt::LeftButton, Qt::ControlModifier, {});
        QCOMPARE(allowed, Qt::DropActions(Qt::CopyAction));
        QCOMPARE(carried, QStringList{r + "/Gamma"});
        QVERIFY(DiskTree::isChecked(at("Gamma")));
        QVERIFY(!gammaWasTarget);
    }

    void autoScrollBands() {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(r + "/beta.txt")});
        const int h = view->viewport()->height();
        // Three pixels from the top lies in the scrolling band; the middle of the view stops the
        // timer and the bottom edge starts it again.
        tree->dragOver(&data, QPoint(5, 3));
        QVERIFY(tree->Timer2->isActive());
        tree->dragOver(&data, QPoint(5, h / 2));
        QVERIFY(!tree->Timer2->isActive());
        tree->dragOver(&data, QPoint(5, h - 3));
        QVERIFY(tree->Timer2->isActive());
        // One tick ends the timer, so scrolling goes on only while further drag moves restart it.
        tree->Timer2_Timer();
        QVERIFY(!tree->Timer2->isActive());
        tree->dragOver(&data, QPoint(5, 3));
        // This call has no data and a last argument of true; it must stop the scrolling that the
        // line before it started.
        tree->dragOver(nullptr, QPoint(), true);
        QVERIFY(!tree->Timer2->isActive());
    }

    void toolbarAndPopup() {
        QStringList keys, tips;
        for (QAction* a : tree->Toolbar3->actions()) {
            keys << a->objectName();
            tips << a->toolTip();
        }
        QCOMPARE(keys, (QStringList{"treeOpen", "treeSyncDir", "treeCollapse", "treeRefresh",
                                    "treeClear", "treeExplore"}));
        QCOMPARE(tips, (QStringList{"Open", "Sync w/current directory", "Collapse all",
                                    "Refresh folder", "Clear selections", "Explore"}));
        QStringList visible;
        // Entries that do not apply are hidden and not removed, so they are filtered out here. An
        // action's visibility can be read without showing the menu.
        for (QAction* a : tree->mnuRCTree->actions())
            if (a->isVisible()) visible << a->text();
        QCOMPARE(visible, (QStringList{"&Open", "Open with e&xternal app", "Add to project list",
                                       "Copy &pathname to clipboard", "Change to this &directory",
                                       "&Delete", "&Rename", "&Create a new folder", "&Explore",
                                       "&Drag/Drop help..."}));
    }

private:
    // Starts as true so that the test fails if the drag function, which sets it, never runs.
    bool gammaWasTarget = true;
};

QTEST_MAIN(TestDiskTree)
#include "tst_disktree.moc"
