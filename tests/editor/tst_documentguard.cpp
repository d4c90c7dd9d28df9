#include "Waits.h"
#include "editor/DocumentGuard.h"
#include "editor/OutsideChanges.h"
#include "editor/Recovery.h"
#include "platform/FileChangedBar.h"
#include "platform/RichTextBox.h"
#include "testing/ScriptedDialogs.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

namespace {

// Truncate makes shorter contents replace longer ones completely. The QFile closes on return, so
// the bytes are on disk before the test's next step.
void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A file that cannot be opened gives a marker, so that a missing file is not mistaken for an empty
// one.
QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A document window as far as the guard sees it: the text, the bar, the changed flag.
struct Window : QWidget {
    richtext::RichTextBox* box;
    FileChangedBar* bar;
    bool modified = false;
    QStringList status;
    DocumentGuard* guard;
    // The order matters: the file is loaded before changed is connected, so loading leaves
    // modified off, and the guard hears of the path once the text is in place. The window must be
    // shown, because the bar's isVisible() stays false while its parent is hidden.
    Window(outside::DiskWatch& watch, recovery::Recorder* recorder, const QString& path) {
        auto* layout = new QVBoxLayout(this);
        bar = new FileChangedBar(this);
        box = new richtext::RichTextBox(this);
        layout->addWidget(bar);
        layout->addWidget(box);
        QVERIFY(box->loadFile(path, richtext::Kind::Plain).ok);
        connect(box, &richtext::RichTextBox::changed, this, [this] { modified = true; });
        guard = new DocumentGuard(box, bar, watch, recorder,
                                  {[path] { return path; }, [this] { return modified; },
                                   [this](bool on) { modified = on; },
                                   [this](const QString& text) { status << text; }},
                                  this);
        guard->loaded(path);
        resize(500, 300);
        show();
    }
    // Typing goes in front of the first line, so "mine " gives "mine one", and the box's changed
    // signal turns modified on.
    void type(const QString& text) {
        box->setSelStart(0);
        box->setSelText(text);
    }
};

} // namespace

class TestDocumentGuard : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
    outside::DiskWatch* watch = nullptr;

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        path = dir->filePath("page.html");
        write(path, "one\ntwo\nthree\nfour\n");
        watch = new outside::DiskWatch(this);
    }
    // The watch goes first, so that removing the folder is not taken for an outside deletion.
    void cleanup() {
        delete watch;
        dir.reset();
    }

    // An unchanged document takes the new text by itself, keeps the caret's line, says so.
    void unchangedDocumentReloads() {
        Window window(*watch, nullptr, path);
        window.box->setSelStart(window.box->text().indexOf("three") + 2); // line 2
        write(path, "zero\none\ntwo\nthree\nfour\n");
        QTRY_COMPARE_WITH_TIMEOUT(
            window.box->text(), QString("zero\r\none\r\ntwo\r\nthree\r\nfour\r\n"), waits::Events);
        QCOMPARE(window.box->selStart(), window.box->text().indexOf("two"));
        QVERIFY(!window.modified);
        QVERIFY(window.bar->isHidden());
        QCOMPARE(window.status, QStringList{"Reloaded " + path + ": it was changed on disk."});
    }

    // A changed document keeps its text and shows the bar; Save asks before replacing the
    // newer file; Keep mine makes the file on disk the one to replace.
    void changedDocumentAsksFirst() {
        ScriptedDialogs dialogs;
        Window window(*watch, nullptr, path);
        window.type("mine ");
        write(path, "theirs\n");
        watch->checkAll(); // the main window got the focus back
        QVERIFY(window.bar->isVisible());
        QCOMPARE(window.bar->label->text(), QString("The file has been changed on disk."));
        QVERIFY(window.box->text().startsWith("mine one"));

        // The listing treats the disk as the old side: "-theirs" is the file's line and "+mine
        // one" the document's.
        dialogs.answerModal([](QDialog* d) {
            auto* shown = qobject_cast<DifferencesDialog*>(d);
            return shown && shown->view->toPlainText().contains("-theirs\n+mine one\n") ? 1 : 0;
        });
        window.bar->differencesButton->click();
        QCOMPARE(dialogs.pending(), 0);

        // Answering No makes confirmSave() return false and leaves the newer file as it is. After
        // Keep mine the same call passes, and the message count staying at 1 proves that no second
        // question was put.
        dialogs.answerMessage(Dialogs::No);
        QVERIFY(!window.guard->confirmSave(path));
        QCOMPARE(dialogs.messages().size(), 1);
        QVERIFY(dialogs.messages()[0].contains("has been changed on disk"));
        QCOMPARE(read(path), QByteArray("theirs\n"));

        window.bar->keepButton->click();
        QVERIFY(window.bar->isHidden());
        QVERIFY(window.guard->confirmSave(path));
        QCOMPARE(dialogs.messages().size(), 1);
        QCOMPARE(dialogs.unanswered, 0);
    }

    // Reload throws the document's own changes away only when the user says so.
    void reloadButtonAsksBeforeItTakesTheFile() {
        ScriptedDialogs dialogs;
        Window window(*watch, nullptr, path);
        window.type("mine ");
        write(path, "theirs\n");
        watch->checkAll();
        dialogs.answerMessage(Dialogs::No);
        window.bar->reloadButton->click();
        QCOMPARE(dialogs.messages().last(),
                 "The text in [" + path +
                     "] has changed here too.\r\nDo you want to discard your changes and "
                     "reload the file from disk?");
        QVERIFY(window.box->text().startsWith("mine one"));
        QVERIFY(window.modified);
        QVERIFY(window.bar->isVisible());
        dialogs.answerMessage(Dialogs::Yes);
        window.bar->reloadButton->click();
        QCOMPARE(window.box->text(), QString("theirs\r\n"));
        QVERIFY(!window.modified);
    }

    // A deleted file: the bar says so, the text stays, saving writes the file again unasked.
    void deletedFile() {
        ScriptedDialogs dialogs;
        Window window(*watch, nullptr, path);
        QVERIFY(QFile::remove(path));
        QTRY_VERIFY_WITH_TIMEOUT(window.bar->isVisible(), waits::Events);
        QVERIFY(window.bar->label->text().contains("deleted"));
        QCOMPARE(window.box->text(), QString("one\r\ntwo\r\nthree\r\nfour\r\n"));
        QVERIFY(window.guard->confirmSave(path));
        QCOMPARE(dialogs.asks.size(), 0);
        QVERIFY(!QFile::exists(path));
    }

    // The unsaved text goes to the recovery folder and leaves it when saved.
    void recoveryCopyUntilSaved() {
        // Declared before the window, so that it outlives the guard holding a pointer to it.
        recovery::Recorder recorder(dir->filePath("recovery"));
        Window window(*watch, &recorder, path);
        window.type("unsaved ");
        recorder.recordChangedNow();
        const QString copy = recorder.fileOf(window.guard);
        recovery::Entry entry;
        QVERIFY(recovery::readEntry(copy, entry));
        // The copy has the file's \n line ends, not the \r\n of the box's text.
        QCOMPARE(entry.content, QByteArray("unsaved one\ntwo\nthree\nfour\n"));
        QCOMPARE(entry.caption, path);
        QCOMPARE(entry.kind, QString("plain"));
        QCOMPARE(entry.encoding, QString("UTF-8"));
        // The file is written first and the guard told second: saved() drops the recovery copy and
        // takes the file as it now stands for the known state.
        QVERIFY(window.box->saveFile(path, richtext::Kind::Plain).ok);
        window.guard->saved(path);
        QVERIFY(!QFile::exists(copy));
        // Our own save is no outside change.
        watch->checkAll();
        QVERIFY(window.bar->isHidden());
    }
};

QTEST_MAIN(TestDocumentGuard)
#include "tst_documentguard.moc"
