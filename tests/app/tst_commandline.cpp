// The command line: which files open in which order and at which line, standard input, and a
// second start handing its files to the running program.

#include "Waits.h"
#include "WindowTestCase.h"
#include "app/CommandLine.h"
#include "app/frmMyMDI.h"
#include "editor/frmText.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using commandline::FileRequest;

class TestCommandLine : public WindowTestCase {
    Q_OBJECT
    QTemporaryDir dir;
    QString at(const QString& name) const { return dir.filePath(name); }

    // The program as a user starts it, with a home of its own.
    QProcess* startProgram(const QStringList& args, const QString& home, const QString& log,
                           const QString& asks = QString(), const QString& input = QString()) {
        auto* p = new QProcess(this);
        if (!input.isEmpty()) p->setStandardInputFile(input);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* v :
             {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
            env.insert(v, home + '/' + v);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("SCRIVLET_OPENED_LOG", log);
        env.remove("SCRIVLET_EXIT_WHEN_IDLE");
        if (!asks.isEmpty()) {
            env.insert("SCRIVLET_TEST_ASKS", asks);
            env.insert("SCRIVLET_TEST_ANSWERS", ""); // OK boxes only: none need an answer
        }
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(dir.path());
        const QString program = QCoreApplication::applicationDirPath() + "/../scrivlet-hooked";
        // Names that are not valid UTF-8 cannot pass through a QString: a shell makes them.
        if (args.value(0) == "--shell")
            p->start("/bin/sh", QStringList{"-c", args.value(1), program} + args.mid(2));
        else
            p->start(program, args);
        return p;
    }
    static QStringList linesOf(const QString& log) {
        QFile f(log);
        return f.open(QIODevice::ReadOnly)
                   ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)
                   : QStringList();
    }
    void makeHome(const QString& home) {
        for (const char* v :
             {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
            QVERIFY(QDir().mkpath(home + '/' + v));
        QFile::setPermissions(home + "/XDG_RUNTIME_DIR",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private slots:
    void initTestCase() {
        for (const char* name : {"a.html", "b.css", "my page.htm", "odd:7"})
            TestEnv::writeFile(at(name), "one\ntwo\nthree\nfour\n");
    }

    void arguments_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QList<FileRequest>>("files");
        QTest::addColumn<bool>("input");
        QTest::addColumn<QStringList>("undecodable");
        const QString a = at("a.html"), b = at("b.css");
        QTest::newRow("none") << QStringList{} << QList<FileRequest>{} << false << QStringList();
        QTest::newRow("two in order, relative")
            << QStringList{"b.css", a} << QList<FileRequest>{{b, 0}, {a, 0}} << false
            << QStringList();
        QTest::newRow("a path split at blanks")
            << QStringList{at("my"), "page.htm"} << QList<FileRequest>{{at("my page.htm"), 0}}
            << false << QStringList();
        QTest::newRow("quotes around an existing name")
            << QStringList{'"' + a + '"'} << QList<FileRequest>{{a, 0}} << false << QStringList();
        QTest::newRow("a quote in a name")
            << QStringList{"dq\"quote.txt"} << QList<FileRequest>{{at("dq\"quote.txt"), 0}} << false
            << QStringList();
        QTest::newRow("quotes of a new name stay")
            << QStringList{"\"new.txt\""} << QList<FileRequest>{{at("\"new.txt\""), 0}} << false
            << QStringList();
        QTest::newRow("a name that is not UTF-8")
            << QStringList{QString("caf") + QChar(0xfffd) + ".txt", "a.html"}
            << QList<FileRequest>{{a, 0}} << false
            << QStringList{QString("caf") + QChar(0xfffd) + ".txt"};
        QTest::newRow("+N before a file")
            << QStringList{"+3", "a.html", "b.css"} << QList<FileRequest>{{a, 3}, {b, 0}} << false
            << QStringList();
        QTest::newRow("FILE:N") << QStringList{"a.html:2"} << QList<FileRequest>{{a, 2}} << false
                                << QStringList();
        QTest::newRow("a file named like FILE:N")
            << QStringList{"odd:7"} << QList<FileRequest>{{at("odd:7"), 0}} << false
            << QStringList();
        QTest::newRow("standard input")
            << QStringList{"-", "a.html"} << QList<FileRequest>{{a, 0}} << true << QStringList();
    }
    void arguments() {
        QFETCH(QStringList, args);
        QFETCH(QList<FileRequest>, files);
        QFETCH(bool, input);
        QFETCH(QStringList, undecodable);
        const commandline::Request r = commandline::parseArguments(args, dir.path(), undecodable);
        QCOMPARE(r.files, files);
        QCOMPARE(r.readStandardInput, input);
        QCOMPARE(r.unrepresentable, undecodable);
    }

    // Names as the user typed them: a quote belongs to the name; a name Qt cannot hold is
    // reported and nothing opens in its place.
    void oddNamesFromTheShell() {
        const QString home = dir.filePath("odd-home"), log = dir.filePath("odd-opened.log"),
                      asks = dir.filePath("odd-asks.log");
        makeHome(home);
        QProcess* p = startProgram(
            {"--shell", "exec \"$0\" \"$1\" \"$(printf 'caf\\351.txt')\"", "dq\"quote.txt"}, home,
            log, asks);
        auto stop = qScopeGuard([p] {
            p->kill();
            p->waitForFinished();
        });
        QTRY_VERIFY_WITH_TIMEOUT(!linesOf(asks).isEmpty(), waits::Program);
        const QStringList said = linesOf(asks);
        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].startsWith("Error: caf\uFFFD.txt|This file name is not valid UTF-8"),
                 qPrintable(said[0]));
        QTRY_VERIFY_WITH_TIMEOUT(!linesOf(log).isEmpty(), waits::Program);
        const QStringList docs = linesOf(log);
        QCOMPARE(docs.size(), 1);
        QCOMPARE(docs[0].section('\t', 0, 0), at("dq\"quote.txt"));
        QVERIFY(!QFileInfo::exists(at("dqquote.txt")));
        QCOMPARE(QDir(dir.path()).entryList({"caf*"}), QStringList());
    }

    // An endless standard input is read only so far, and the user is told.
    void endlessStandardInput() {
        const QString home = dir.filePath("zero-home"), log = dir.filePath("zero-opened.log"),
                      asks = dir.filePath("zero-asks.log");
        makeHome(home);
        QProcess* p = startProgram({"-"}, home, log, asks, "/dev/zero");
        auto stop = qScopeGuard([p] {
            p->kill();
            p->waitForFinished();
        });
        QTRY_VERIFY_WITH_TIMEOUT(!linesOf(asks).isEmpty(), waits::Program);
        QCOMPARE(linesOf(asks), QStringList{"Standard input|Only the first 64 MB were read."});
        QTRY_VERIFY_WITH_TIMEOUT(!linesOf(log).isEmpty(), waits::Program);
        const QStringList docs = linesOf(log);
        QCOMPARE(docs.size(), 1);
        QVERIFY(docs[0].startsWith("Untitled:"));
    }

    // Two files open in order, the first at its line; standard input becomes a document.
    void startupOpensRequestInOrder() {
        frmMyMDI::Options options;
        options.detectInstance = false;
        options.request.files = {{at("a.html"), 3}, {at("b.css"), 0}};
        options.request.readStandardInput = true;
        options.standardInput = "piped\ntext\n";
        frmMyMDI main(options);
        main.show();
        main.Form_Activate();
        const QList<frmText*> docs = main.loadedDocuments();
        QCOMPARE(docs.size(), 3);
        QCOMPARE(docs[0]->caption(), at("a.html"));
        QCOMPARE(docs[1]->caption(), at("b.css"));
        QVERIFY(docs[2]->caption().startsWith("Untitled:"));
        QCOMPARE(docs[2]->RichTextBox1->text(), QString("piped\r\ntext\r\n"));
        QCOMPARE(docs[0]->RichTextBox1->selStart(), int(QString("one\r\ntwo\r\n").size()));
    }

    // The running program takes the files of a second start, which exits at once.
    void secondStartHandsOver() {
        const QString home = dir.filePath("home"), log = dir.filePath("opened.log");
        makeHome(home);
        QProcess* first = startProgram({"a.html"}, home, log);
        auto stop = qScopeGuard([first] {
            first->kill();
            first->waitForFinished();
        });
        QTRY_VERIFY_WITH_TIMEOUT(!linesOf(log).isEmpty(), waits::Program);
        QCOMPARE(linesOf(log).value(0).section('\t', 0, 0), at("a.html"));

        QProcess* second = startProgram({"b.css:2", "-"}, home, log);
        second->write("from a pipe\n");
        second->closeWriteChannel();
        QVERIFY(second->waitForFinished(waits::Program));
        QCOMPARE(second->exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(linesOf(log).size() >= 3, waits::Program);
        const QStringList lines = linesOf(log);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[1].section('\t', 0, 1), at("b.css") + "\t2");
        QVERIFY(lines[2].section('\t', 0, 0).startsWith("Untitled:"));
        QCOMPARE(lines[2].section('\t', 2), QString("from a pipe|"));
        QCOMPARE(first->state(), QProcess::Running);
    }

    // Both are answered on the terminal, without a display, with the About box's version.
    void helpAndVersion() {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationDirPath() + "/../scrivlet", {"--version"});
        QVERIFY(p.waitForFinished(waits::Program));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(p.readAllStandardOutput(), QByteArray("scrivlet 1.00\n"));
        p.start(QCoreApplication::applicationDirPath() + "/../scrivlet", {"--help"});
        QVERIFY(p.waitForFinished(waits::Program));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(p.readAllStandardOutput().contains("--new-window"));
    }
};

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
