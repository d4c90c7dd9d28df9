#include "FakeProjectHost.h"

#include "project/ProjectDrops.h"
#include "project/ProjectFile.h"
#include "project/ProjectList.h"
#include "project/frmYesNoAll.h"
#include "testing/ScriptedDialogs.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QDrag>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QUrl>
#include <QtTest>
#include <memory>

using Dialogs::Ask;

namespace {

// A QString, not a literal, so that it can be joined to string literals with a plus sign.
const QString CrLf = "\r\n";

// Answers the apply-to-all question by pressing a button, optionally ticking the box first.
std::function<int(QDialog*)> press(int code, bool all = false) {
    // The values are captured by copy because the function runs later, when the dialog comes up
    // and press has long returned.
    return [code, all](QDialog* d) {
        auto* q = qobject_cast<frmYesNoAll*>(d);
        // Any other dialog gets 0, which matches none of the three answers, so the test fails on
        // its checks instead of crashing.
        if (!q) return 0;
        if (all) q->chkAll->setChecked(true);
        // 6 presses Command1 (yes), 7 presses Command2 (no), and any other code, such as 2,
        // presses Command3 (cancel).
        QPushButton* b = code == 6 ? q->Command1 : code == 7 ? q->Command2 : q->Command3;
        b->click();
        return code;
    };
}

// The caller owns the result. In these tests it goes straight to sendDrop, which deletes it.
QMimeData* files(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls << QUrl::fromLocalFile(p);
    data->setUrls(urls);
    return data;
}

} // namespace

class TestProjectList : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Owns the main window and, through it, the list and toolbar. The three raw pointers below are
    // valid only from init to cleanup.
    std::unique_ptr<FakeProjectHost> host;
    std::unique_ptr<MemoryRecentFilesStore> store;
    QListWidget* list = nullptr;
    QToolBar* bar = nullptr;
    ProjectList* projects = nullptr;

    QString path(const QString& name) const { return dir->filePath(name); }
    // Creates a file of one byte and returns its full path, for cases where the entry has to exist
    // on disk.
    QString touch(const QString& name) {
        QFile f(path(name));
        f.open(QIODevice::WriteOnly);
        f.write("x");
        return path(name);
    }
    void load(const QStringList& entries, const QString& name = "p.prj") {
        ProjectFile::write(path(name), entries);
        projects->model().ProjectPath = path(name);
        projects->LoadProject();
    }
    QStringList lineTexts() const {
        QStringList t;
        for (int i = 0; i < list->count(); ++i)
            t << list->item(i)->text();
        return t;
    }
    // Walks the rows from the top, so the result is in ascending order however the lines were
    // selected.
    QList<int> selectedRows() const {
        QList<int> rows;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected()) rows << i;
        return rows;
    }
    void selectLines(const QList<int>& lines, int current) {
        list->clearSelection();
        for (int l : lines)
            list->item(l)->setSelected(true);
        // NoUpdate moves the current line without touching the selection. That lets a test have a
        // current line that isn't selected, as in selectLines({}, 4).
        list->setCurrentRow(current, QItemSelectionModel::NoUpdate);
    }
    // The point is in viewport coordinates, so mouse events that use it must go to
    // list->viewport(), not to the list.
    QPoint lineCenter(int line) const { return list->visualItemRect(list->item(line)).center(); }
    // Plays a whole drop and returns the action the target settled on, or IgnoreAction if it
    // refused the entry or the drop. It deletes data, so each call needs a new object.
    Qt::DropAction sendDrop(QWidget* target, QMimeData* data,
                            Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction) {
        // Qt delivers a drop only to the widget that accepted the drag's entry.
        QDragEnterEvent enter(QPoint(5, 5), offered, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        Qt::DropAction effect = Qt::IgnoreAction;
        if (enter.isAccepted()) {
            QDropEvent drop(QPointF(5, 5), offered, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &drop);
            if (drop.isAccepted()) effect = drop.dropAction();
        }
        delete data;
        return effect;
    }

private slots:
    // QtTest runs this before every test function and every data row, so no selection, recent
    // entry or file carries over from one to the next.
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        host = std::make_unique<FakeProjectHost>();
        store = std::make_unique<MemoryRecentFilesStore>();
        list = new QListWidget(&host->mainWindow);
        bar = new QToolBar(&host->mainWindow);
        list->resize(300, 400);
        projects = new ProjectList(*host, *store, list, bar, &host->mainWindow);
        // Can only be set now, since the list needs the host for its own construction. Without it
        // the fake's OpenPath and addDocumentToProject would not reach the list.
        host->projects = projects;
        host->mainWindow.resize(400, 500);
        // The window is shown so that the lines have a real layout: lineCenter, the popup and the
        // focus cases depend on it.
        host->mainWindow.show();
    }
    void cleanup() {
        host.reset(); // deletes the widgets and the list's behaviour with them
        // Goes after the host, because the project list was given a reference to this store.
        store.reset();
        dir.reset();
    }

    void loadShowsLinesTipsAndCaption() {
        QVERIFY(QDir().mkpath(path("site/images")));
        const QStringList entries{path("site/index.htm"), path("site/images/"), "/d/manual.pdf.lnk",
                                  "notes.txt"};
        load(entries);
        // An entry that ends in a slash is a folder and keeps its full path. The others show only
        // what follows the last slash.
        QCOMPARE(lineTexts(), QStringList({"_Open new document", "index.htm", path("site/images/"),
                                           "manual.pdf.lnk", "notes.txt"}));
        for (int i = 0; i < list->count(); ++i)
            QCOMPARE(list->item(i)->data(Qt::UserRole).toInt(), i);
        QCOMPARE(projects->tooltipAt(lineCenter(0)),
                 QString("Select this line to open a new document"));
        QCOMPARE(projects->tooltipAt(lineCenter(2)), path("site/images/") + " [Folder shortcut]");
        QCOMPARE(projects->tooltipAt(lineCenter(3)),
                 QString("/d/manual.pdf.lnk [Read only shortcut]"));
        // Two pixels above the bottom of the viewport there is no line, and so no tip.
        QCOMPARE(projects->tooltipAt(QPoint(5, list->viewport()->height() - 2)), QString());
        QCOMPARE(host->captions.last(), "Veltrix Text & HTML Scrivlet - " + path("p.prj"));
        QCOMPARE(host->recent, QStringList{path("p.prj")});
        QCOMPARE(selectedRows(), QList<int>{0});
        QVERIFY(projects->model().ProjectSaved);
        QCOMPARE(host->toolbarOff, 1); // no document open
    }

    void missingEmptyAndUnreadableProjects() {
        ScriptedDialogs script;
        // Missing: silent, named, recent; the first save creates an empty file.
        projects->model().ProjectPath = path("new.prj");
        projects->LoadProject();
        QCOMPARE(lineTexts(), QStringList{"_Open new document"});
        QCOMPARE(projects->model().entry(0), QString());
        QCOMPARE(host->recent, QStringList{path("new.prj")});
        QVERIFY(script.asks.isEmpty());
        projects->mnuSaveProject_click();
        QCOMPARE(QFileInfo(path("new.prj")).size(), 0);
        // The empty file loads with the tip of line 0.
        projects->LoadProject();
        QCOMPARE(projects->model().entry(0), QString("Select this line to open a new document"));
        // Unreadable: the failure message, then an empty project with that name.
        projects->model().ProjectPath = dir->path();
        script.expectOk();
        projects->LoadProject();
        QCOMPARE(script.messages().size(), 1);
        QVERIFY(script.messages().at(0).startsWith("Error: " + dir->path() + CrLf));
        QCOMPARE(list->count(), 1);
        QCOMPARE(host->captions.last(), "Veltrix Text & HTML Scrivlet - " + dir->path());
    }

    void cappedProjectTellsWhatWasLeftOut() {
        ScriptedDialogs script;
        QByteArray bytes;
        bytes += QByteArray("/bad\xff\0name\r\n", 12);
        bytes += QByteArray(200000, 'L') + "\r"; // far too long for a path
        for (int i = 0; i < ProjectFile::MaxEntries + 2; ++i)
            bytes += "/e" + QByteArray::number(i) + "\n";
        QFile f(path("big.prj"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        projects->model().ProjectPath = path("big.prj");
        script.expectOk();
        projects->LoadProject();
        QCOMPARE(list->count(), ProjectFile::MaxEntries + 1);
        QCOMPARE(script.messages().size(), 1);
        QVERIFY(script.messages().at(0).contains("4 line(s) were left out"));
        script.expectOk();
        projects->AddNewDocOrLink("/one/more.txt"); // a full project takes no more
        QCOMPARE(projects->model().count(), ProjectFile::MaxEntries);
        QCOMPARE(script.messages().size(), 2);
        QVERIFY(script.messages().at(1).startsWith("/one/more.txt" + CrLf + "was not added"));
        QVERIFY(projects->model().ProjectSaved);
        QCOMPARE(list->item(1)->text(), QString("bad\u00ff") + QChar(0) + "name");
    }

    // Saving a capped project over its file asks first: Yes saves the shown entries, No goes
    // to Save as (also through "Save all", which saves the project this way).
    void cappedProjectSaveAsks_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("saveAs");
        QTest::newRow("yes") << int(Dialogs::Yes) << "";
        QTest::newRow("no, another name") << int(Dialogs::No) << "other.prj";
        QTest::newRow("no, cancelled") << int(Dialogs::No) << "-";
    }
    void cappedProjectSaveAsks() {
        QFETCH(int, answer);
        QFETCH(QString, saveAs);
        QByteArray bytes;
        for (int i = 0; i < ProjectFile::MaxEntries + 7; ++i)
            bytes += "/e" + QByteArray::number(i) + "\r\n";
        QFile f(path("big.prj"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        ScriptedDialogs script;
        script.expectOk(); // what was left out
        projects->model().ProjectPath = path("big.prj");
        projects->LoadProject();
        script.answerMessage(answer);
        if (!saveAs.isEmpty()) script.answerFile(saveAs == "-" ? "" : path(saveAs));
        if (saveAs == "other.prj") script.answerMessage(Dialogs::Yes); // create it
        projects->mnuSaveProject_click();
        QCOMPARE(script.unanswered, 0);
        QCOMPARE(script.pending(), 0);
        QCOMPARE(script.messages().size(), saveAs == "other.prj" ? 3 : 2);
        QVERIFY2(script.messages()[1].contains("lose those 7 entries"),
                 qPrintable(script.messages()[1]));
        const int kept =
            answer == Dialogs::Yes ? ProjectFile::MaxEntries : ProjectFile::MaxEntries + 7;
        const ProjectFile::ReadResult onDisk = ProjectFile::read(path("big.prj"));
        QCOMPARE(onDisk.entries.size() + onDisk.droppedLines, kept);
        if (saveAs == "other.prj")
            QCOMPARE(ProjectFile::read(path("other.prj")).entries.size(), ProjectFile::MaxEntries);
        // Once the user let them go, or saved elsewhere, no more questions.
        if (saveAs != "-") {
            const qsizetype asked = script.messages().size();
            projects->mnuSaveProject_click();
            QCOMPARE(script.messages().size(), asked);
        }
    }

    void addNewDocOrLinkIgnoresCase() {
        load({"/w/Index.htm", "/w/b.txt"});
        selectLines({2}, 2);
        projects->AddNewDocOrLink("/W/INDEX.HTM");
        QCOMPARE(list->count(), 3);
        QCOMPARE(selectedRows(), QList<int>({1, 2}));
        QVERIFY(projects->model().ProjectSaved);
        projects->AddNewDocOrLink("/w/c.txt");
        QCOMPARE(list->count(), 4);
        QCOMPARE(projects->model().entry(3), QString("/w/c.txt"));
        // A new entry, unlike a found one, replaces the selection.
        QCOMPARE(selectedRows(), QList<int>{3});
        QVERIFY(!projects->model().ProjectSaved);
        QCOMPARE(projects->FindPathInList("/nowhere"), 4);
    }

    void fncconfirm_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("untitled");
        QTest::addColumn<QList<int>>("answers"); // message answer, then "" for a file dialog
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("saved");
        QTest::newRow("unchanged") << "Project" << false << false << QList<int>{} << true << false;
        QTest::newRow("other word") << "Document" << true << false << QList<int>{} << true << false;
        QTest::newRow("yes saves") << "project" << true << false << QList<int>{6} << true << true;
        QTest::newRow("no") << "Project" << true << false << QList<int>{7} << true << false;
        QTest::newRow("cancel") << "Project" << true << false << QList<int>{2} << false << false;
        QTest::newRow("yes untitled, save as cancelled")
            << "Project" << true << true << QList<int>{6, 0} << true << false;
        QTest::newRow("yes, save fails")
            << "Project" << true << false << QList<int>{6} << false << false;
    }
    void fncconfirm() {
        QFETCH(QString, what);
        QFETCH(bool, changed);
        QFETCH(bool, untitled);
        QFETCH(QList<int>, answers);
        QFETCH(bool, result);
        QFETCH(bool, saved);
        load({"/a.txt"});
        if (untitled) projects->model().ProjectPath.clear();
        if (changed) projects->AddNewDocOrLink("/b.txt");
        const bool fails = QByteArray(QTest::currentDataTag()).contains("fails");
        if (fails) projects->model().ProjectPath = path("p.prj/inside.prj");
        ScriptedDialogs script;
        for (int a : answers) {
            if (a == 0)
                script.answerFile("");
            else
                script.answerMessage(a);
        }
        if (fails) script.expectOk();
        QCOMPARE(projects->fncconfirm(what), result);
        QCOMPARE(script.unanswered, 0);
        QCOMPARE(script.pending(), 0);
        if (fails) QVERIFY(script.messages().at(1).startsWith("Error: "));
        if (!answers.isEmpty()) {
            QCOMPARE(script.asks.at(0).text,
                     "Project " + projects->model().ProjectPath + " has been changed." + CrLf +
                         "Do you want to save the changes before continuing?");
            QCOMPARE(script.asks.at(0).buttons, Dialogs::Buttons::YesNoCancel);
        }
        QCOMPARE(ProjectFile::read(path("p.prj")).entries.size() == 2, saved);
    }

    void sortKeepsEntryOrderForSaving() {
        load({"/w/index.htm", "/w/About.htm", "/w/notes.txt"});
        projects->AddNewDocOrLink("/w/b.txt");
        projects->mnuListSort_Click();
        QCOMPARE(lineTexts(), QStringList({"_Open new document", "About.htm", "b.txt", "index.htm",
                                           "notes.txt"}));
        QCOMPARE(projects->lineEntry(1), QString("/w/About.htm"));
        QCOMPARE(selectedRows(), QList<int>{0});
        QVERIFY(!projects->model().ProjectSaved); // sorting changes nothing about that
        projects->mnuSaveProject_click();
        QCOMPARE(ProjectFile::read(path("p.prj")).entries,
                 QStringList({"/w/index.htm", "/w/About.htm", "/w/notes.txt", "/w/b.txt"}));
        QVERIFY(projects->model().ProjectSaved);
    }

    void failedSaveStaysChanged() {
        ScriptedDialogs script;
        load({"/a.txt"});
        projects->AddNewDocOrLink("/b.txt");
        const int captions = host->captions.size();
        projects->model().ProjectPath = path("p.prj/inside.prj");
        script.expectOk();
        projects->mnuSaveProject_click();
        QCOMPARE(script.messages().size(), 1);
        QVERIFY(script.messages().at(0).startsWith("Error: " + path("p.prj/inside.prj") + CrLf));
        QCOMPARE(script.asks.at(0).icon, Dialogs::Icon::Exclamation);
        QVERIFY(!projects->model().ProjectSaved);
        QCOMPARE(host->captions.size(), captions);
        QCOMPARE(ProjectFile::read(path("p.prj")).entries, QStringList{"/a.txt"});
    }

    void saveAsAndOpenUseTheirDialogs() {
        ScriptedDialogs script;
        projects->AddNewDocOrLink("/a.txt");
        script.answerFile(path("named.prj"));
        script.answerMessage(Dialogs::Yes); // create it
        projects->mnuSaveProject_click();   // untitled: save as
        QCOMPARE(script.asks.at(0).kind, Ask::SaveFile);
        QCOMPARE(script.asks.at(0).file.filter,
                 QString("Project files (*.prj)|*.prj|All Files|*.*"));
        QCOMPARE(script.asks.at(0).file.flags, 2 + 4 + 8192);
        QCOMPARE(ProjectFile::read(path("named.prj")).entries, QStringList{"/a.txt"});
        QCOMPARE(host->captions.last(), "Veltrix Text & HTML Scrivlet - " + path("named.prj"));

        ProjectFile::write(path("other.prj"), {"/o.txt"});
        script.answerFile(path("other.prj"));
        projects->mnuopen_Click();
        const Ask& open = script.asks.at(2); // after the save dialog and its question
        QCOMPARE(open.text, QString("Select a project file"));
        QCOMPARE(open.file.fileName, path("named.prj"));
        QCOMPARE(open.file.flags, 4 + 8192);
        QCOMPARE(lineTexts(), QStringList({"_Open new document", "o.txt"}));
        QCOMPARE(host->recent, QStringList({path("other.prj"), path("named.prj")}));

        // A recent entry reloads that project; new empties it.
        projects->mnuRecentFile_Click(2);
        QCOMPARE(projects->model().ProjectPath, path("named.prj"));
        QCOMPARE(host->recent, QStringList({path("other.prj"), path("named.prj")}));
        projects->mnuNewProject_Click();
        QCOMPARE(projects->model().ProjectPath, QString());
        QCOMPARE(host->captions.last(), QString("Veltrix Text & HTML Scrivlet - "));
        QCOMPARE(list->count(), 1);
        QCOMPARE(script.unanswered, 0);
    }

    void openStopsAtBrokenEntry() {
        ScriptedDialogs script;
        const QString a = touch("a.txt"), c = touch("c.txt"), missing = path("missing.htm");
        load({a, missing, c});
        selectLines({1, 2, 3}, 1);
        script.expectOk();
        script.answerFile(touch("repl.htm"));
        projects->mnuOpenFromList_Click();
        QCOMPARE(host->opened, QStringList({a, path("repl.htm")}));
        QCOMPARE(script.asks.size(), 2);
        QCOMPARE(script.asks.at(0).text, "Error: " + missing + CrLf + "No such file or directory");
        const Ask& pick = script.asks.at(1);
        QCOMPARE(pick.text, QString("Select a document to open"));
        QCOMPARE(pick.file.fileName, missing);
        QCOMPARE(pick.file.defaultExtension, QString(".htm"));
        QCOMPARE(pick.file.filterIndex, 2);
        QCOMPARE(pick.file.flags, 4 + 8192);
        QCOMPARE(projects->model().entry(2), path("repl.htm"));
        QCOMPARE(list->item(2)->text(), QString("repl.htm"));
        QVERIFY(!projects->model().ProjectSaved);
    }

    void openShortcutsFoldersAndLineZero() {
        ScriptedDialogs script;
        QVERIFY(QDir().mkpath(path("folder")));
        const QString doc = touch("d.txt");
        load({"/x/one.pdf.lnk", "/x/two.lnk", path("folder"), doc});
        selectLines({1, 2, 3, 4}, 1);
        script.answerModal(press(6, true)); // Yes, for all selected
        projects->mnuOpenFromList_Click();
        QCOMPARE(host->opened, QStringList({"/x/one.pdf.lnk", "/x/two.lnk", doc}));
        QCOMPARE(host->folders, QStringList{path("folder")});
        QCOMPARE(script.asks.size(), 1);
        QCOMPARE(projects->yesNoAll()->Label1->text(),
                 "Linked item: /x/one.pdf.lnk" + CrLf + CrLf +
                     "Should I open this item in its external application?");
        QCOMPARE(selectedRows(), QList<int>{4}); // the last line worked on

        // The next run asks again; Cancel ends it at once.
        host->opened.clear();
        selectLines({1, 2, 4}, 1);
        script.answerModal(press(7));
        script.answerModal(press(2));
        projects->mnuOpenFromList_Click();
        QCOMPARE(script.asks.size(), 3);
        QVERIFY(host->opened.isEmpty());

        // Line 0: a document outside the project, which stays unchanged.
        selectLines({0}, 0);
        script.answerFile(touch("outside.txt"));
        projects->mnuOpenFromList_Click();
        QCOMPARE(script.asks.last().file.fileName, QString());
        QCOMPARE(host->opened, QStringList{path("outside.txt")});
        QVERIFY(projects->model().ProjectSaved);
        QCOMPARE(script.unanswered, 0);
    }

    // The selected lines are asked about from the top down: /a, then /d, then /e. With the answers
    // 6 and 2, /a goes, the question about /d is cancelled and /e is never asked about.
    void remove_data() {
        QTest::addColumn<bool>("ask");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("cancel at the second")
            << true << QList<int>{6, 2} << QStringList({"/b", "/c", "/d", "/e"});
        QTest::newRow("all no") << true << QList<int>{7, 7, 7}
                                << QStringList({"/a", "/b", "/c", "/d", "/e"});
        QTest::newRow("yes no yes")
            << true << QList<int>{6, 7, 6} << QStringList({"/b", "/c", "/d"});
        QTest::newRow("shift+delete") << false << QList<int>{} << QStringList({"/b", "/c"});
    }
    void remove() {
        QFETCH(bool, ask);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, left);
        ScriptedDialogs script;
        // The entry order differs on purpose from the sorted order, so the test can tell which of
        // the two the list shows after the command.
        load({"/d", "/e", "/a", "/b", "/c"});
        projects->mnuListSort_Click(); // lines a b c d e; removal shows entry order again
        selectLines({1, 4, 5}, 1);     // /a, /d, /e
        for (int a : answers)
            script.answerModal(press(a));
        list->setFocus();
        // The command hangs on the release of the key, so no key press is sent. Shift removes
        // without asking.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete,
                          ask ? Qt::NoModifier : Qt::ShiftModifier);
        QApplication::sendEvent(list, &release);
        QCOMPARE(script.asks.size(), answers.size());
        QCOMPARE(script.pending(), 0);
        if (ask)
            QCOMPARE(projects->yesNoAll()->Label1->text(),
                     "Remove " + QString(answers.last() == 2 ? "/d" : "/e") + CrLf +
                         "from the project?");
        QStringList entries = projects->model().entries();
        QStringList expected = QStringList({"/d", "/e", "/a", "/b", "/c"});
        // Takes out of the original entry order what the row doesn't list as left. For "yes no
        // yes" that leaves /d, /b, /c.
        for (const QString& e : QStringList({"/a", "/b", "/c", "/d", "/e"}))
            if (!left.contains(e)) expected.removeAll(e);
        QCOMPARE(entries, expected);
        QStringList shown;
        for (const QString& e : expected)
            shown << e.mid(1);
        QCOMPARE(lineTexts(), QStringList{"_Open new document"} + shown);
        QVERIFY(!projects->model().ProjectSaved);
        QCOMPARE(selectedRows(), QList<int>{0});
    }

    void removeOnLineZeroDoesNothing() {
        ScriptedDialogs script;
        load({"/a"});
        selectLines({0, 1}, 0);
        projects->mnuRemoveFile_Click();
        QVERIFY(script.asks.isEmpty());
        QCOMPARE(list->count(), 2);
        QVERIFY(projects->model().ProjectSaved);
    }

    void selectionCommandsAndCopy() {
        load({"/p/a.txt", "/p/b/", "/p/c.lnk", "/p/d.txt"});
        projects->mnuSelectAll_Click(); // line 0 keeps its state
        QCOMPARE(selectedRows(), QList<int>({0, 1, 2, 3, 4}));
        QCOMPARE(list->currentRow(), 4);
        selectLines({}, 1);
        projects->mnuSelectAll_Click();
        QCOMPARE(selectedRows(), QList<int>({1, 2, 3, 4}));
        // Selected out of order to show that the paths are copied from the top line down. They are
        // joined by line ends, with none after the last.
        selectLines({3, 1, 2}, 1);
        projects->mnuCopyListPath_Click();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 "/p/a.txt" + CrLf + "/p/b/" + CrLf + "/p/c.lnk");
        selectLines({}, 4); // nothing selected: the current line counts
        projects->mnuCopyListPath_Click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("/p/d.txt"));
        selectLines({0}, 0);
        projects->mnuCopyListPath_Click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
        projects->mnuProjListClearSelected_Click();
        QCOMPARE(selectedRows(), QList<int>{0});
    }

    void toolbarAndAddCommands() {
        ScriptedDialogs script;
        // With no active document the host returns false and the list has it show its message.
        // With one the count must stay at 1.
        projects->toolbarButton("listAdd")->trigger();
        QCOMPARE(host->noDocumentMessages, 1);
        host->activeDocument = true;
        projects->toolbarButton("listAdd")->trigger();
        QCOMPARE(host->noDocumentMessages, 1);
        projects->toolbarButton("listNew")->trigger();
        QCOMPARE(host->newDocuments, 1);
        QCOMPARE(projects->toolbarButton("listClear")->toolTip(), QString("Clear selections"));

        host->docSlots = {1, 3};
        projects->mnuAddAll_Click();
        QCOMPARE(host->addedSlots, QList<int>({1, 3}));
        // The fake turns slots 1 and 3 into these paths and hands them to AddNewDocOrLink, so the
        // entries show the way from the command through the host and back.
        QCOMPARE(projects->model().entries(), QStringList({"/docs/slot1.txt", "/docs/slot3.txt"}));

        // A read-only shortcut: a plain file gets ".lnk", a shortcut file stays as it is.
        script.answerFile("/d/manual.pdf");
        script.answerMessage(Dialogs::Yes);
        script.answerFile("/d/Guide.LNK");
        script.answerMessage(Dialogs::Yes);
        script.answerFile("/d/skip.doc");
        script.answerMessage(Dialogs::No);
        projects->mnuLinkAdd_Click();
        projects->mnuLinkAdd_Click();
        projects->mnuLinkAdd_Click();
        QCOMPARE(script.asks.at(0).file.flags, 4 + 4096 + 1048576);
        QCOMPARE(script.asks.at(1).text,
                 "Add a read-only shortcut to the project for" + CrLf + "/d/manual.pdf.lnk ?");
        // The first two entries came from the document slots above. skip.doc is missing because
        // its question got a No.
        QCOMPARE(projects->model().entries().mid(2),
                 QStringList({"/d/manual.pdf.lnk", "/d/Guide.LNK"}));
    }

    void dropsOnTheList() {
        ScriptedDialogs script;
        const QString a = touch("a.txt"), b = touch("b.htm"), c = touch("c.lnk");
        QVERIFY(QDir().mkpath(path("sub")));
        load({a});
        QWidget* target = list->viewport();
        QCOMPARE(sendDrop(target, files({b, path("sub"), c, a})), Qt::CopyAction);
        QCOMPARE(projects->model().entries(), QStringList({a, b, path("sub/"), c}));
        QCOMPARE(list->item(3)->text(), path("sub/"));
        // The already present file is selected in addition to the last new line.
        QCOMPARE(selectedRows(), QList<int>({1, 4}));

        // Refused quietly: no file list, copy not offered, the list's own drag.
        auto* text = new QMimeData;
        text->setText("just text");
        QCOMPARE(sendDrop(target, text), Qt::IgnoreAction);
        QCOMPARE(sendDrop(target, files({touch("m.txt")}), Qt::MoveAction), Qt::IgnoreAction);
        projects->ListDragActive = true;
        QCOMPARE(sendDrop(target, files({path("m.txt")})), Qt::IgnoreAction);
        projects->ListDragActive = false;
        QCOMPARE(projects->model().count(), 4);
        QVERIFY(script.asks.isEmpty());

        // A path that has gone stops the drop; those before it stay added.
        script.expectOk();
        QCOMPARE(sendDrop(target, files({path("m.txt"), path("gone.txt"), touch("n.txt")})),
                 Qt::IgnoreAction);
        QCOMPARE(projects->model().entries().mid(4), QStringList{path("m.txt")});
        QCOMPARE(script.messages(), QStringList{"OLE Error: No such file or directory"});
    }

    void dropsOnTheMainWindow() {
        ScriptedDialogs script;
        const QString a = touch("a.txt"), b = touch("b.txt");
        QVERIFY(QDir().mkpath(path("sub")));
        auto* area = new QWidget(&host->mainWindow);
        area->resize(100, 100);
        area->show();
        new MainWindowDropTarget(*host, area);
        const QString folderMessage =
            "Item: " + path("sub") + CrLf + CrLf + "Cannot open a directory as a document.";
        script.expectOk();
        QCOMPARE(sendDrop(area, files({a, path("sub"), b})), Qt::CopyAction);
        QCOMPARE(host->opened, QStringList({a, b}));
        QCOMPARE(script.messages(), QStringList{folderMessage});
        QCOMPARE(projects->model().count(), 0); // not added to the project
        // A folder alone opens nothing: the message again, and no effect.
        script.expectOk();
        QCOMPARE(sendDrop(area, files({path("sub")})), Qt::IgnoreAction);
        QCOMPARE(script.messages(), (QStringList{folderMessage, folderMessage}));
        auto* text = new QMimeData;
        text->setText("x");
        QCOMPARE(sendDrop(area, text), Qt::IgnoreAction);
        QCOMPARE(sendDrop(area, files({a}), Qt::MoveAction), Qt::IgnoreAction);
        QCOMPARE(host->opened.size(), 2);
    }

    void dragCarriesSelectedEntries() {
        load({"/p/a.txt", "/p/b/", "/p/c.txt"});
        selectLines({3, 1}, 3);
        // The caller owns what dragData returns, so it is held in a unique_ptr here and replaced
        // through reset.
        std::unique_ptr<QMimeData> data(projects->dragData());
        QCOMPARE(data->formats(), QStringList{"text/uri-list"});
        QCOMPARE(ProjectDrops::fileList(data.get()), QStringList({"/p/a.txt", "/p/c.txt"}));
        selectLines({}, 2);
        data.reset(projects->dragData());
        QCOMPARE(ProjectDrops::fileList(data.get()), QStringList{"/p/b/"});
        selectLines({0}, 0);
        data.reset(projects->dragData());
        QVERIFY(ProjectDrops::fileList(data.get()).isEmpty());
    }

    // A plain left drag is left to the list for selecting, so dragging files out takes a modifier
    // key. The last row shows that another button works as well.
    void dragStartsWithAModifier_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("starts");
        QTest::newRow("plain") << int(Qt::LeftButton) << int(Qt::NoModifier) << false;
        QTest::newRow("ctrl") << int(Qt::LeftButton) << int(Qt::ControlModifier) << true;
        QTest::newRow("shift") << int(Qt::LeftButton) << int(Qt::ShiftModifier) << true;
        QTest::newRow("alt middle") << int(Qt::MiddleButton) << int(Qt::AltModifier) << true;
    }
    void dragStartsWithAModifier() {
        QFETCH(int, button);
        QFETCH(int, modifiers);
        QFETCH(bool, starts);
        load({"/p/a.txt", "/p/b.txt"});
        // 40 pixels is well past the distance at which Qt, by default, takes a move for a drag.
        const QPoint from = lineCenter(1), to = from + QPoint(0, 40);
        const auto b = Qt::MouseButton(button);
        const auto m = Qt::KeyboardModifiers(modifiers);
        QTest::mousePress(list->viewport(), b, m, from);
        // Built by hand so that the move carries the held button and the modifiers. The button
        // argument is NoButton, because a move isn't caused by a button.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), list->viewport()->mapToGlobal(QPointF(to)),
                         Qt::NoButton, b, m);
        QApplication::sendEvent(list->viewport(), &move);
        // The offscreen platform ends a drag at once; its object waits for deletion.
        QCOMPARE(!list->findChildren<QDrag*>().isEmpty(), starts);
        QVERIFY(!projects->ListDragActive);
        // Releases the button again so that no pressed state stays behind for the next row.
        QTest::mouseRelease(list->viewport(), b, m, to);
    }

    // The left button steps the font size and wraps from 13 to 8, so five clicks from 10 give 11,
    // 12, 13, 8 and 9. The right and middle buttons switch between the image pairs that start at
    // 14 and at 12.
    void pictureCyclesFontAndImages() {
        projects->setListFontSize(10);
        QList<double> sizes;
        for (int i = 0; i < 5; ++i) {
            projects->Picture1_MouseDown(Qt::LeftButton);
            sizes << projects->listFontSize();
        }
        QCOMPARE(sizes, QList<double>({11, 12, 13, 8, 9}));
        QCOMPARE(host->relayouts, 5);
        QCOMPARE(projects->plusImage(), 14);
        projects->Picture1_MouseDown(Qt::RightButton);
        QCOMPARE(projects->plusImage(), 12);
        // The second image of a pair follows the first, so with 12 for plus the remove button
        // shows 13. Equal cache keys mean that both icons share the same data.
        QCOMPARE(projects->toolbarButton("listRemove")->icon().cacheKey(),
                 projects->toolbarImage(13).cacheKey());
        projects->Picture1_MouseDown(Qt::MiddleButton);
        QCOMPARE(projects->plusImage(), 14);
        projects->setPlusImage(99); // a value that names no pair shows the usual one
        QCOMPARE(projects->plusImage(), 14);
    }

    void mouseAndKeys() {
        ScriptedDialogs script;
        const QString a = touch("a.txt");
        load({a, "/p/b.txt"});
        selectLines({2}, 2);
        // Right-click on a line adds it to the selection and shows the popup there.
        QTest::mousePress(list->viewport(), Qt::RightButton, Qt::NoModifier, lineCenter(1));
        QCOMPARE(selectedRows(), QList<int>({1, 2}));
        QVERIFY(projects->mnuRCProjList()->isVisible());
        // There are 1440 twips to an inch. At 96 dots per inch that is 15 per pixel, so an x of
        // 100 pixels would give a PopupX of 1500.
        const double twips = 1440.0 / list->logicalDpiX();
        QCOMPARE(projects->PopupX, qRound(lineCenter(1).x() * twips));
        QCOMPARE(host->popupAt, QPoint(projects->PopupX, projects->PopupY));
        QVERIFY(projects->PopupY > 0);
        projects->mnuRCProjList()->hide();
        // Triggered by name after the menu has been hidden, because the action works without the
        // menu being open.
        projects->popupItem("mnuRCListDragDropHelp")->trigger();
        QCOMPARE(host->dragDropHelps, 1);
        // Below the last line nothing happens.
        QTest::mousePress(list->viewport(), Qt::RightButton, Qt::NoModifier,
                          QPoint(5, list->viewport()->height() - 2));
        QVERIFY(!projects->mnuRCProjList()->isVisible());
        // Enter opens the selection.
        selectLines({1}, 1);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(host->opened, QStringList{a});
        // Double-click opens too and ends any drag left behind.
        projects->ListDragActive = true;
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, lineCenter(1));
        QVERIFY(!projects->ListDragActive);
        QCOMPARE(host->opened.size(), 2);
        QCOMPARE(script.unanswered, 0);
    }

    void yesNoAllAnswers_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("code");
        QTest::newRow("yes") << "yes" << 6;
        QTest::newRow("no") << "no" << 7;
        QTest::newRow("cancel") << "cancel" << 2;
        // Closing the box, Escape and Enter all count as Cancel, so none of them can agree to
        // something by accident. Only a form hidden without an answer gives 0.
        QTest::newRow("close box") << "close" << 2;
        QTest::newRow("escape") << "escape" << 2;
        QTest::newRow("enter") << "enter" << 2;
        QTest::newRow("no answer") << "none" << 0;
    }
    void yesNoAllAnswers() {
        QFETCH(QString, action);
        QFETCH(int, code);
        ScriptedDialogs script;
        frmYesNoAll* q = projects->yesNoAll();
        // Begins a new round of questions and has to come before the first of them.
        q->startAsking();
        QCOMPARE(q->windowTitle(), Dialogs::applicationTitle());
        // Capturing by reference is fine here, because the function runs inside fncYesNoAll below,
        // while action still exists.
        script.answerModal([&](QDialog* d) {
            d->show();
            if (action == "yes") q->Command1->click();
            if (action == "no") q->Command2->click();
            if (action == "cancel") q->Command3->click();
            if (action == "close") d->close();
            if (action == "escape" || action == "enter")
                QTest::keyClick(d, action == "escape" ? Qt::Key_Escape : Qt::Key_Return);
            if (action == "none") d->hide();
            return d->result();
        });
        QCOMPARE(q->fncYesNoAll("Q?"), code);
        QVERIFY(!q->isVisible());
        // With the box ticked the answer is reused without asking.
        q->chkAll->setChecked(true);
        // Whatever the first answer was comes back, even 0 in the "no answer" row. The count of
        // asks stays at 1, so no dialog was shown.
        QCOMPARE(q->fncYesNoAll("Again?"), code);
        QCOMPARE(script.asks.size(), 1);
        // Sets yes for the whole round, whatever was answered before, which is what removing with
        // Shift+Delete needs.
        q->answerAllYes();
        QCOMPARE(q->fncYesNoAll("Shift+Delete"), 6);
    }

    void focusRules() {
        load({"/a", "/b"});
        // Lives on the stack although it has a parent: it is destroyed when the test ends, before
        // cleanup deletes the window, and takes itself out of the window's children.
        QLineEdit other(&host->mainWindow);
        other.show();
        // Widgets get focus events only in the active window, so it is activated explicitly.
        QApplication::setActiveWindow(&host->mainWindow);
        other.setFocus(Qt::TabFocusReason);
        selectLines({}, 2);
        list->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QCOMPARE(selectedRows(), QList<int>{2}); // focus selects the current line
        other.setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QVERIFY(selectedRows().isEmpty()); // and leaving drops it again
        // Here the lines were selected before the focus came. Such a selection isn't the list's
        // own doing, so it has to survive the loss of focus.
        selectLines({1, 2}, 2);
        list->setFocus(Qt::TabFocusReason);
        other.setFocus(Qt::TabFocusReason);
        QCOMPARE(selectedRows(), QList<int>({1, 2}));
    }

    void folderEntryBecomesCurrent() {
        ScriptedDialogs script;
        const QString before = QDir::currentPath();
        QVERIFY(QDir().mkpath(path("f")));
        host->ProjectHost::changeToFolder(path("f"));
        QCOMPARE(QDir::currentPath(), QDir(path("f")).canonicalPath());
        QDir::setCurrent(before);
        script.expectOk();
        host->ProjectHost::changeToFolder(path("gone"));
        QCOMPARE(script.messages(),
                 QStringList{"Folder: " + path("gone") + CrLf + "No such file or directory" + CrLf +
                             "Cannot resolve to this folder"});
        QCOMPARE(QDir::currentPath(), before);
    }

    void welcomeProjectOpensWhatFollowsTheShortcuts() {
        ScriptedDialogs script;
        QVERIFY(QDir().mkpath(path("Templates")));
        const QString readme = touch("readme.txt"), welcome = touch("Welcome.rtf");
        // The first three entries, the temporary folder itself, a subfolder and a shortcut, are
        // passed over without a question. The two documents after them are opened in order.
        ProjectFile::write(path("Welcome.prj"), {path("") + "/", path("Templates/"),
                                                 path("web.url.lnk"), readme, welcome});
        projects->openWelcomeProject(path("Welcome.prj"));
        QCOMPARE(host->opened, QStringList({readme, welcome}));
        QVERIFY(host->folders.isEmpty());
        QVERIFY(script.asks.isEmpty());
        // The disk tree's open of a project asks about the changed one first.
        projects->AddNewDocOrLink("/extra.txt");
        ProjectFile::write(path("t.prj"), {"/t.txt"});
        script.answerMessage(Dialogs::Cancel);
        QVERIFY(!projects->openProject(path("t.prj")));
        // Cancel keeps the changed project open, so the path is still the old one. No gives up the
        // changes and loads the other project.
        QCOMPARE(projects->model().ProjectPath, path("Welcome.prj"));
        script.answerMessage(Dialogs::No);
        QVERIFY(projects->openProject(path("t.prj")));
        QCOMPARE(projects->model().entries(), QStringList{"/t.txt"});
        // Start-up can reload a recent entry only when it is shown.
        QVERIFY(projects->loadRecentEntry(1));
        // Only two projects were opened in this test, so there can't be a third recent entry.
        QVERIFY(!projects->loadRecentEntry(3));
    }
};

// Supplies main(), which creates the application object that the widgets need and runs the private
// slots as tests. The .moc file is included below because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_MAIN(TestProjectList)
#include "tst_projectlist.moc"
