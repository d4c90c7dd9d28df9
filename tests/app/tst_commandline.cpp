// The command line: which files open in which order and at which line, standard input, and a
// second start handing its files to the running program.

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
    QProcess* startProgram(const QStringList& args, const QString& home, const QString& log) {
        auto* p = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* v :
             {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
            env.insert(v, home + '/' + v);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("SCRIVLET_OPENED_LOG", log);
        env.remove("SCRIVLET_EXIT_WHEN_IDLE");
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(dir.path());
        p->start(QCoreApplication::applicationDirPath() + "/../scrivlet-hooked", args);
        return p;
    }
    static QStringList waitForLines(const QString& log, int count) {
        QStringList lines;
        for (int i = 0; i < 200 && lines.size() < count; ++i) {
            QTest::qWait(50);
            QFile f(log);
            if (f.open(QIODevice::ReadOnly))
                lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        }
        return lines;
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
        const QString a = at("a.html"), b = at("b.css");
        QTest::newRow("none") << QStringList{} << QList<FileRequest>{} << false;
        QTest::newRow("two in order, relative")
            << QStringList{"b.css", a} << QList<FileRequest>{{b, 0}, {a, 0}} << false;
        QTest::newRow("a path split at blanks")
            << QStringList{at("my"), "page.htm"} << QList<FileRequest>{{at("my page.htm"), 0}}
            << false;
        QTest::newRow("quotes removed")
            << QStringList{'"' + a + '"'} << QList<FileRequest>{{a, 0}} << false;
        QTest::newRow("+N before a file")
            << QStringList{"+3", "a.html", "b.css"} << QList<FileRequest>{{a, 3}, {b, 0}} << false;
        QTest::newRow("FILE:N") << QStringList{"a.html:2"} << QList<FileRequest>{{a, 2}} << false;
        QTest::newRow("a file named like FILE:N")
            << QStringList{"odd:7"} << QList<FileRequest>{{at("odd:7"), 0}} << false;
        QTest::newRow("standard input")
            << QStringList{"-", "a.html"} << QList<FileRequest>{{a, 0}} << true;
    }
    void arguments() {
        QFETCH(QStringList, args);
        QFETCH(QList<FileRequest>, files);
        QFETCH(bool, input);
        const commandline::Request r = commandline::parseArguments(args, dir.path());
        QCOMPARE(r.files, files);
        QCOMPARE(r.readStandardInput, input);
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
        QCOMPARE(waitForLines(log, 1).value(0).section('\t', 0, 0), at("a.html"));

        QProcess* second = startProgram({"b.css:2", "-"}, home, log);
        second->write("from a pipe\n");
        second->closeWriteChannel();
        QVERIFY(second->waitForFinished(10000));
        QCOMPARE(second->exitCode(), 0);
        const QStringList lines = waitForLines(log, 3);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[1].section('\t', 0, 1), at("b.css") + "\t2");
        QVERIFY(lines[2].section('\t', 0, 0).startsWith("Untitled:"));
        QCOMPARE(lines[2].section('\t', 2), QString("from a pipe|"));
        QCOMPARE(first->state(), QProcess::Running);
    }

    void helpAndVersion() {
        QProcess p;
        p.start(QCoreApplication::applicationDirPath() + "/../scrivlet", {"--version"});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(p.readAllStandardOutput().startsWith("scrivlet 1."));
        p.start(QCoreApplication::applicationDirPath() + "/../scrivlet", {"--help"});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(p.readAllStandardOutput().contains("--new-window"));
    }
};

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
