// The Disk Search & Replace window, driven as a user drives it: a search that leaves the
// window free while it runs, a double-click that hands the file and line to the editor, and
// a replace preview with unchecked matches and files, a file changed meanwhile, and undo.

#include "Waits.h"
#include "WindowTestCase.h"
#include "rummager/CommandLine.h"
#include "rummager/ResultsModel.h"
#include "rummager/RummagerWindow.h"
#include "rummager/SearchRunner.h"
#include "testing/RecordingLauncher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>

using rummager::RummagerWindow;

namespace {

const QByteArray Cafe = "caf\xC3\xA9";
const QString CafeText = QStringLiteral("caf\u00e9");

// Sets an environment variable for one scope.
class EnvGuard {
public:
    EnvGuard(const char* name, const QByteArray& value) : name(name), old(qgetenv(name)) {
        qputenv(name, value);
    }
    ~EnvGuard() { qputenv(name, old); }

private:
    const char* name;
    QByteArray old;
};

// The row of a file by the start of its shown path.
QModelIndex fileRow(const rummager::ResultsModel* model, const QString& path) {
    for (int i = 0; i < model->rowCount(); ++i) {
        const QModelIndex index = model->index(i, 0);
        if (index.data().toString().startsWith(path + "  (")) return index;
    }
    return QModelIndex();
}

// Types text, letters beyond ASCII included, into a widget.
void type(QWidget* widget, const QString& text) {
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void search(RummagerWindow& w, const QString& find, const QString& replace, QPushButton* button) {
    w.findBox->setFocus();
    type(w.findBox, find);
    if (!replace.isEmpty()) type(w.replaceBox, replace);
    QTest::mouseClick(button, Qt::LeftButton);
    // The search runs on threads of its own: the window is back at once.
    QVERIFY(w.runner()->running());
    QTRY_VERIFY_WITH_TIMEOUT(!w.runner()->running(), waits::Events);
}

} // namespace

class TestRummagerWindow : public WindowTestCase {
    Q_OBJECT
private slots:
    void findThenOpenInEditor() {
        const QString site = env.work() + QStringLiteral("/my site");
        TestEnv::writeFile(site + "/index.html", "<p>x</p>\n<p>" + Cafe + " one</p>\n");
        TestEnv::writeFile(site + "/css/main.css", "/* CAF\xC3\x89 */\n");
        TestEnv::writeFile(site + "/notes.md", Cafe + "\n");            // not among the masks
        TestEnv::writeFile(site + "/node_modules/lib.js", Cafe + "\n"); // skipped by name
        // The editor starts the tool with "," and its current folder.
        QCOMPARE(rummager::startFolder({"," + site}), site);
        RummagerWindow w(rummager::startFolder({"," + site}));
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Disk Search & Replace"));
        QCOMPARE(w.folderBox->currentText(), site);
        search(w, CafeText, QString(), w.findButton);

        rummager::ResultsModel* model = w.model();
        QCOMPARE(model->fileCount(), 2);
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("css/main.css  (1 match)"));
        const QModelIndex page = fileRow(model, "index.html");
        QCOMPARE(model->rowCount(page), 1);
        const QModelIndex line = model->index(0, 0, page);
        QCOMPARE(line.data().toString(), QStringLiteral("2: <p>caf\u00e9 one</p>"));
        QVERIFY(w.statusLabel->text().startsWith(QStringLiteral("2 matches in 2 files")));

        // The editor is found on PATH here (there is none beside the test).
        QTemporaryDir bin;
        TestEnv::writeFile(bin.filePath("scrivlet"), "#!/bin/sh\n");
        QFile::setPermissions(bin.filePath("scrivlet"), QFile::ReadOwner | QFile::ExeOwner);
        EnvGuard path("PATH", QFile::encodeName(bin.path()));
        RecordingLauncher launcher;
        launcher.answer(true);
        w.setEditorFolder(env.work());
        w.results->scrollTo(line);
        const QPoint at = w.results->visualRect(line).center();
        QTest::mouseClick(w.results->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w.results->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(launcher.calls.size(), 1);
        QCOMPARE(launcher.calls[0].target, bin.filePath("scrivlet"));
        QCOMPARE(QProcess::splitCommand(launcher.calls[0].parameters),
                 QStringList{site + "/index.html:2"});
        QVERIFY(ask.asks.isEmpty());

        // Without an editor the user is told.
        EnvGuard noPath("PATH", QFile::encodeName(env.work()));
        ask.expectOk();
        QTest::mouseDClick(w.results->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(launcher.calls.size(), 1);
        QCOMPARE(ask.messages(), QStringList{"Error: There was a problem starting the editor "
                                             "(scrivlet) to open " +
                                             site + "/index.html"});

        // The next window remembers the folder and what was looked for.
        RummagerWindow next;
        QCOMPARE(next.folderBox->currentText(), site);
        QCOMPARE(next.findBox->itemText(0), CafeText);
    }

    void previewReplaceAndUndo() {
        const QString site = env.work() + QStringLiteral("/site");
        const QByteArray one = Cafe + "\r\nand " + Cafe + " again\r\n";
        const QByteArray two = "un " + Cafe + "\n";
        const QByteArray three = "Caf\xC3\xA9";
        const QByteArray four = "x = '" + Cafe + "';\n";
        TestEnv::writeFile(site + "/one.html", one);
        TestEnv::writeFile(site + "/two.html", two);
        TestEnv::writeFile(site + "/three.txt", three);
        TestEnv::writeFile(site + "/four.js", four);
        RummagerWindow w(site);
        w.show();
        QVERIFY(!w.undoButton->isEnabled());
        search(w, CafeText, QStringLiteral("th\u00e9"), w.previewButton);
        rummager::ResultsModel* model = w.model();
        QVERIFY(model->isPreview());
        QCOMPARE(model->matchCount(), 5);
        QVERIFY(w.replaceButton->isEnabled());

        // Leave out the second match of one.html and all of two.html.
        const QModelIndex first = fileRow(model, "one.html");
        QCOMPARE(model->rowCount(first), 2);
        QCOMPARE(model->index(1, 0, first).data(rummager::ResultsModel::ReplacementRole).toString(),
                 QStringLiteral("th\u00e9"));
        w.results->setFocus();
        w.results->setCurrentIndex(model->index(1, 0, first));
        QTest::keyClick(w.results, Qt::Key_Space);
        w.results->setCurrentIndex(fileRow(model, "two.html"));
        QTest::keyClick(w.results, Qt::Key_Space);
        QCOMPARE(first.data(Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));
        QCOMPARE(model->checkedCount(), 3);

        // four.js changes after it was searched: it must not be overwritten.
        const QByteArray changed = four + "// edited meanwhile\n";
        TestEnv::writeFile(site + "/four.js", changed);
        ask.answerMessage(Dialogs::Yes);
        ask.expectOk(); // what was replaced and what was left
        QTest::mouseClick(w.replaceButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!w.busy(), waits::Events);
        QCOMPARE(ask.asks.at(0).text, QStringLiteral("Replace 3 matches in 3 files?  The files' "
                                                     "originals are kept until the next replace, "
                                                     "for \"Undo last replace\"."));
        QCOMPARE(TestEnv::readFile(site + "/one.html"),
                 QByteArray("th\xC3\xA9\r\nand " + Cafe + " again\r\n"));
        QCOMPARE(TestEnv::readFile(site + "/two.html"), two);
        QCOMPARE(TestEnv::readFile(site + "/three.txt"), QByteArray("th\xC3\xA9"));
        QCOMPARE(TestEnv::readFile(site + "/four.js"), changed);
        QCOMPARE(w.notes->count(), 1);
        QCOMPARE(w.notes->item(0)->text(),
                 "Not replaced in " + site + "/four.js: changed on disk since the search");
        QVERIFY(ask.asks.at(1).text.startsWith(QStringLiteral("Replaced 2 matches in 2 files.")));
        QVERIFY(!w.replaceButton->isEnabled()); // the preview is spent

        ask.answerMessage(Dialogs::Yes);
        ask.expectOk(); // what was put back
        QVERIFY(w.undoButton->isEnabled());
        QTest::mouseClick(w.undoButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!w.busy(), waits::Events);
        QCOMPARE(ask.asks.at(2).text,
                 QStringLiteral("Put the 2 files of the last replace back as they were?  A file "
                                "changed since is left alone."));
        QCOMPARE(TestEnv::readFile(site + "/one.html"), one);
        QCOMPARE(TestEnv::readFile(site + "/three.txt"), three);
        QCOMPARE(TestEnv::readFile(site + "/four.js"), changed);
        QCOMPARE(ask.asks.at(3).text, QStringLiteral("Put back 2 files."));
        QVERIFY(!w.undoButton->isEnabled());
    }
};

QTEST_MAIN(TestRummagerWindow)
#include "tst_rummagerwindow.moc"
