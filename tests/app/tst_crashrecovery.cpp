// Crash recovery with the real program: it is killed while a document has unsaved text, and
// the next start offers that text back. The program's questions are answered through its test
// hooks (SCRIVLET_TEST_ANSWERS) and logged (SCRIVLET_TEST_ASKS).

#include "Waits.h"
#include "WindowTestCase.h"
#include "app/ProgramSession.h"
#include "app/frmMyMDI.h"
#include "collections/TextCollections.h"
#include "collections/frmMyPad.h"
#include "editor/Recovery.h"
#include "editor/frmText.h"
#include "testing/ScriptedDialogs.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>
#include <QtTest>
#include <csignal>
#include <memory>

class TestCrashRecovery : public WindowTestCase {
    Q_OBJECT
    QTemporaryDir home;
    // Set in initTestCase, before a child starts. Every child appends to the same log, so question
    // counts run on across the starts: 0, then 1, then 3.
    QString file, asksLog, recoveryDir;

    // idleMs "" leaves the program's own pause before a copy.
    std::unique_ptr<QProcess> start(const QStringList& args, const QString& answers,
                                    const QString& typed = QString(),
                                    const QString& idleMs = "100") {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* v :
             {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
            env.insert(v, home.filePath(v));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("SCRIVLET_TESTING", "1");
        if (!idleMs.isEmpty()) env.insert("SCRIVLET_TEST_RECOVERY_IDLE_MS", idleMs);
        env.insert("SCRIVLET_OPENED_LOG", home.filePath("opened.log"));
        env.insert("SCRIVLET_TEST_ASKS", asksLog);
        env.insert("SCRIVLET_TEST_ANSWERS", answers);
        if (!typed.isEmpty()) env.insert("SCRIVLET_TEST_TYPE", typed);
        env.remove("SCRIVLET_EXIT_WHEN_IDLE");
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationDirPath() + "/../scrivlet-hooked", args);
        if (!p->waitForStarted(waits::Program)) qFatal("the program did not start");
        return p;
    }
    QStringList asks() const {
        QFile f(asksLog);
        return f.open(QIODevice::ReadOnly)
                   ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)
                   : QStringList();
    }
    // The recovery copies written by one process.
    QList<recovery::Entry> copiesOf(qint64 pid) const {
        QList<recovery::Entry> found;
        for (const QFileInfo& info : QDir(recoveryDir).entryInfoList({"*.recovery"}, QDir::Files)) {
            recovery::Entry entry;
            if (recovery::readEntry(info.filePath(), entry) && entry.ownerPid == pid)
                found << entry;
        }
        return found;
    }

private slots:
    void initTestCase() {
        for (const char* v :
             {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
            QVERIFY(QDir().mkpath(home.filePath(v)));
        // The XDG rules ask for a runtime directory that only its owner can use, mode 0700, and
        // mkpath alone follows the umask.
        QFile::setPermissions(home.filePath("XDG_RUNTIME_DIR"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        file = home.filePath("page.html");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("one\ntwo\n");
        f.close();
        asksLog = home.filePath("asks.log");
        recoveryDir = home.filePath("XDG_STATE_HOME") + "/scrivlet/recovery";
    }

    // Both kinds, named and untitled, come back in changed windows with their captions; a
    // named one keeps its file's line endings.
    void restoredWindows() {
        const QString named = env.work() + "/notes.txt";
        TestEnv::writeFile(named, "old\r\nfile\r\n");
        const QString folder = env.root() + "/state/scrivlet/recovery";
        const qint64 gone = 999999999;
        QVERIFY(recovery::writeEntry(
            folder + "/1.recovery",
            {named, "plain", "UTF-8", "new\nline\n", gone, recovery::bootId(), 0, {}}));
        QVERIFY(recovery::writeEntry(folder + "/2.recovery", {"Untitled:7",
                                                              "rich",
                                                              "",
                                                              "{\\rtf1 {\\b bold} text\\par}",
                                                              gone,
                                                              recovery::bootId(),
                                                              0,
                                                              {}}));
        // A page whose file went away since: it comes back under its name, coloured as a page.
        const QString page = env.work() + "/gone.html";
        QVERIFY(recovery::writeEntry(
            folder + "/4.recovery",
            {page, "plain", "UTF-8", "<p>kept</p>\n", gone, recovery::bootId(), 0, {}}));
        const QString notes = env.work() + "/notes-pad.txt";
        TestEnv::writeFile(notes, "saved notes\n");
        QVERIFY(recovery::writeEntry(
            folder + "/3.recovery",
            {"Notes: " + notes, "notes", "", "unsaved notes\n", gone, recovery::bootId(), 0, {}}));
        ScriptedDialogs& dialogs = ask;
        dialogs.answerMessage(Dialogs::Yes);
        auto main = env.start();
        QTRY_COMPARE_WITH_TIMEOUT(main->loadedDocuments().size(), 3, waits::Events);
        frmMyPad* pad = main->textCollections().notesWindow();
        QVERIFY(pad && pad->isShown() && pad->isChanged());
        QCOMPARE(pad->path(), notes);
        QCOMPARE(pad->Text1()->toPlainText(), QString("unsaved notes\n"));
        QCOMPARE(dialogs.unanswered, 0);
        QHash<QString, frmText*> byCaption;
        for (frmText* doc : main->loadedDocuments())
            byCaption[doc->caption()] = doc;
        frmText* plain = byCaption.value(named);
        frmText* rich = byCaption.value("Untitled:7");
        QVERIFY(plain && rich);
        QVERIFY(plain->isModified() && rich->isModified());
        QCOMPARE(plain->RichTextBox1->text(), QString("new\r\nline\r\n"));
        QCOMPARE(rich->RichTextBox1->kind(), richtext::Kind::Rich);
        QVERIFY(rich->RichTextBox1->text().startsWith("bold text"));
        plain->mnuSaveFile_Click();
        QCOMPARE(TestEnv::readFile(named), QByteArray("new\r\nline\r\n"));
        frmText* html = byCaption.value(page);
        QVERIFY(html && html->isModified());
        const auto lexer = [](frmText* d) {
            auto* sci = qobject_cast<QsciScintilla*>(d->RichTextBox1->editorWidget());
            return sci ? sci->lexer() : nullptr;
        };
        QVERIFY(qobject_cast<QsciLexerHTML*>(lexer(html)));
        html->mnuSaveFile_Click();
        QCOMPARE(TestEnv::readFile(page), QByteArray("<p>kept</p>\n"));
        QVERIFY(qobject_cast<QsciLexerHTML*>(lexer(html)));
        // The session ends: closing asks nothing and the unsaved copy stays.
        main->session().commitSession();
        main->close();
        QCOMPARE(dialogs.asks.size(), 1);
        QCOMPARE(recovery::leftBehind(folder).size(), 0);           // this process still runs
        QCOMPARE(QDir(folder).entryList({"*.recovery"}).size(), 2); // the rich one, the notes
    }

    // With the program's own timing: a short pause after typing is enough for the copy, so a
    // kill -9 soon after loses nothing.
    void copyAfterAShortPause() {
        QFile::remove(home.filePath("opened.log"));
        auto first = start({file}, "", "quick ", QString());
        const qint64 pid = first->processId();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home.filePath("opened.log")), waits::Program);
        QTRY_VERIFY2_WITH_TIMEOUT(!copiesOf(pid).isEmpty(), "no copy after a pause",
                                  waits::Program);
        ::kill(pid_t(pid), SIGKILL);
        QVERIFY(first->waitForFinished(waits::Program));
        const QList<recovery::Entry> offered = recovery::leftBehind(recoveryDir);
        QCOMPARE(offered.size(), 1);
        QCOMPARE(offered[0].content, QByteArray("quick one\ntwo\n"));
        QVERIFY(QFile::remove(offered[0].file));
    }

    void killedRestoredTerminatedDiscarded() {
        // Killed with unsaved text: its copy is on disk.
        auto first = start({file}, "", "typed ");
        const qint64 firstPid = first->processId(); // gone once it has finished
        // Started, typed into and idle: a sanitizer build on a loaded machine takes its time.
        QTRY_VERIFY2_WITH_TIMEOUT(!copiesOf(firstPid).isEmpty(), "no recovery copy was written",
                                  waits::Program);
        const recovery::Entry copy = copiesOf(firstPid).first();
        QCOMPARE(copy.content, QByteArray("typed one\ntwo\n"));
        QCOMPARE(copy.caption, file);
        ::kill(pid_t(firstPid), SIGKILL);
        QVERIFY(first->waitForFinished(waits::Program));
        QVERIFY(asks().isEmpty());

        // The next start offers it; Yes restores it into a changed window, whose own copy
        // then replaces the old one.
        auto second = start({}, "6");
        const qint64 secondPid = second->processId();
        QTRY_VERIFY2_WITH_TIMEOUT(copiesOf(secondPid).size() == 1, qPrintable(asks().join('\n')),
                                  waits::Program);
        QCOMPARE(asks().size(), 1);
        QVERIFY(asks()[0].contains("did not end properly") && asks()[0].contains("|" + file + "|"));
        QCOMPARE(copiesOf(secondPid).first().content, QByteArray("typed one\ntwo\n"));
        QTRY_VERIFY_WITH_TIMEOUT(copiesOf(firstPid).isEmpty(), waits::Program);

        // SIGTERM: the copy stays, no question is asked, the program ends.
        ::kill(pid_t(secondPid), SIGTERM);
        QVERIFY(second->waitForFinished(waits::Program));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 128 + SIGTERM);
        QCOMPARE(asks().size(), 1);
        QCOMPARE(copiesOf(secondPid).size(), 1);

        // No, then Yes to the second question: the copies are gone.
        auto third = start({}, "7,6");
        QTRY_VERIFY_WITH_TIMEOUT(QDir(recoveryDir).isEmpty(), waits::Program);
        QCOMPARE(asks().size(), 3);
        QVERIFY(asks()[2].contains("lost for good"));
        ::kill(pid_t(third->processId()), SIGTERM);
        QVERIFY(third->waitForFinished(waits::Program));
        QVERIFY(QDir(recoveryDir).isEmpty());
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("one\ntwo\n")); // the file itself was never touched
    }
};

// The class has Q_OBJECT inside a .cpp file, so its moc output must be included after the class.
QTEST_MAIN(TestCrashRecovery)
#include "tst_crashrecovery.moc"
