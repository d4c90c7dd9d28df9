#include "platform/SystemLauncher.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using SystemLauncher::Plan;

class TestSystemLauncher : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    void make(const QString& name, const QByteArray& content, bool executable) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        // setPermissions replaces the whole set, so a file made without the flag has no execute
        // bit, whatever the umask.
        QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
        if (executable) p |= QFile::ExeOwner;
        QVERIFY(f.setPermissions(p));
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        make("tool", "#!/bin/sh\n", true);
        make("page.htm", "<p>hi</p>\n", true); // execute bit as on a FAT mount
        make("notes.txt", "notes\n", false);
        make("site.url", "[InternetShortcut]\r\nURL=https://example.org/scrivlet\r\n", false);
        make("Web!.url.lnk",
             "[DEFAULT]\r\nBASEURL=x\r\n[InternetShortcut]\r\nURL=https://example.org/w\r\n",
             false);
        // What opening must never run.
        make("runme.sh", "#!/bin/sh\ntouch \"$(dirname \"$0\")/RAN\"\n", true);
        make("notes", "#!/bin/sh\ntouch \"$(dirname \"$0\")/RAN\"\n", true);
        QFile program("/bin/true");
        QVERIFY(program.open(QIODevice::ReadOnly));
        make("runlnk", program.readAll(), true); // ends in "lnk", with no dot
        make("script.sh", "#!/bin/sh\necho\n", false);
        make("app.desktop", "[Desktop Entry]\nType=Application\nExec=touch RAN\n", false);
        make("local.url",
             "[InternetShortcut]\r\nURL=file://" + dir.filePath("runme.sh").toUtf8() + "\r\n",
             false);
    }

    // A mail, news or FTP address goes to the desktop's handler for its scheme: with none
    // (xdg-open ends with 3) the launch reports a failure, so the caller can say so.
    void addressWithoutAHandlerFails_data() {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("started");
        QTest::newRow("handled") << 0 << true;
        QTest::newRow("no handler") << 3 << false;
        QTest::newRow("handler failed") << 4 << false;
    }
    void addressWithoutAHandlerFails() {
        QFETCH(int, exitCode);
        QFETCH(bool, started);
        QTemporaryDir bin;
        QFile fake(bin.filePath("xdg-open"));
        QVERIFY(fake.open(QIODevice::WriteOnly));
        fake.write("#!/bin/sh\necho \"$1\" > \"$(dirname \"$0\")/asked\"\nexit " +
                   QByteArray::number(exitCode) + "\n");
        fake.close();
        QVERIFY(fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()) + ":" + path);
        const bool result = SystemLauncher::launch(QStringLiteral("mailto:"));
        qputenv("PATH", path);
        QCOMPARE(result, started);
        QFile asked(bin.filePath("asked"));
        QVERIFY(asked.open(QIODevice::ReadOnly));
        QCOMPARE(asked.readAll(), QByteArray("mailto:\n"));
    }

    // Opening shows a file by its type and never runs one.
    void opening_data() {
        QTest::addColumn<QString>("target"); // "@" stands for the test folder
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("url");
        const int url = Plan::OpenUrl, refused = Plan::Refused, none = Plan::Nothing;
        QTest::newRow("executable script") << "@/runme.sh" << refused << "";
        QTest::newRow("suffix-less script") << "@/notes" << refused << "";
        QTest::newRow("program named ...lnk") << "@/runlnk" << refused << "";
        QTest::newRow("as a file URL") << "file://@/runme.sh" << refused << "";
        QTest::newRow("behind a shortcut") << "@/local.url" << refused << "";
        QTest::newRow("desktop entry") << "@/app.desktop" << refused << "";
        QTest::newRow("script without execute bit") << "@/script.sh" << url << "file://@/script.sh";
        QTest::newRow("executable document") << "@/page.htm" << url << "file://@/page.htm";
        QTest::newRow("document") << "@/notes.txt" << url << "file://@/notes.txt";
        QTest::newRow("folder") << "@" << url << "file://@";
        QTest::newRow("shortcut") << "@/site.url" << url << "https://example.org/scrivlet";
        QTest::newRow("web page") << "http://example.org/a" << url << "http://example.org/a";
        QTest::newRow("missing") << "@/gone.txt" << none << "";
        QTest::newRow("a program on PATH is no document") << "sh" << none << "";
    }
    void opening() {
        QFETCH(QString, target);
        QFETCH(QString, url);
        target.replace('@', dir.path());
        url.replace('@', dir.path());
        const Plan p = SystemLauncher::planOpen(target);
        QTEST(int(p.kind), "kind");
        if (p.kind == Plan::OpenUrl) QCOMPARE(p.url.toString(), url);
        if (p.kind == Plan::Refused) {
            // The real launcher, not a recording one: refused before the desktop is asked.
            QCOMPARE(SystemLauncher::open(target), SystemLauncher::OpenResult::RefusedProgram);
            QVERIFY(!QFile::exists(dir.filePath("RAN")));
        }
    }

    void plans_data() {
        QTest::addColumn<QString>("target"); // "@" stands for the test folder
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("what"); // the URL, or the program's file name
        QTest::addColumn<QStringList>("arguments");
        // A row value must have exactly the type of its column, so the enumerators are turned into
        // int once here.
        const int url = Plan::OpenUrl, run = Plan::StartProgram, none = Plan::Nothing;
        QTest::newRow("mail handler") << "mailto:"
                                      << "" << url << "mailto:" << QStringList();
        QTest::newRow("news handler") << "news://"
                                      << "" << url << "news://" << QStringList();
        QTest::newRow("web page") << "http://example.org/a"
                                  << "" << url << "http://example.org/a" << QStringList();
        // "C:" has the form of a one-letter URL scheme, yet the row expects no URL.
        QTest::newRow("drive letter is no scheme") << R"(C:\Tools\news.exe %1 /new)"
                                                   << "" << none << "" << QStringList();
        QTest::newRow("empty") << ""
                               << "" << none << "" << QStringList();
        QTest::newRow("missing program") << "no-such-program-here"
                                         << "" << none << "" << QStringList();
        QTest::newRow("program file") << "@/tool"
                                      << "" << run << "tool" << QStringList();
        // The quotes open in the middle of a word: they are dropped, the blank inside survives,
        // and the comma stays attached, giving one argument.
        QTest::newRow("program with quoted argument")
            << "@/tool"
            << ",\"/a b/c\"" << run << "tool" << QStringList{",/a b/c"};
        // This file has its execute bit set just like "tool", so the bit alone must not decide
        // that a target is a program.
        QTest::newRow("executable document opens")
            << "@/page.htm"
            << "" << url << "file://@/page.htm" << QStringList();
        QTest::newRow("document") << "@/notes.txt"
                                  << "" << url << "file://@/notes.txt" << QStringList();
        QTest::newRow("folder") << "@"
                                << "" << url << "file://@" << QStringList();
        QTest::newRow("internet shortcut")
            << "@/site.url"
            << "" << url << "https://example.org/scrivlet" << QStringList();
        QTest::newRow("internet shortcut as .lnk")
            << "@/Web!.url.lnk"
            << "" << url << "https://example.org/w" << QStringList();
        QTest::newRow("program on PATH")
            << "sh"
            << "-c \"echo a b\"" << run << "sh" << QStringList{"-c", "echo a b"};
        // Both the .EXE suffix and the upper case have to go before the lookup can end at "sh".
        QTest::newRow("Windows name") << "SH.EXE"
                                      << "" << run << "sh" << QStringList();
    }
    void plans() {
        QFETCH(QString, target);
        QFETCH(QString, what);
        target.replace('@', dir.path());
        what.replace('@', dir.path());
        QFETCH(QString, parameters);
        const Plan p = SystemLauncher::plan(target, parameters);
        QTEST(int(p.kind), "kind");
        if (p.kind == Plan::OpenUrl) QCOMPARE(p.url.toString(), what);
        if (p.kind == Plan::StartProgram) {
            // Where a program found through PATH lives differs between systems, so only its file
            // name is compared, and the next check asks that the path was resolved to an absolute
            // one.
            QCOMPARE(QFileInfo(p.program).fileName(), what);
            QVERIFY(QFileInfo(p.program).isAbsolute());
            QTEST(p.arguments, "arguments");
        }
    }

    void quotingKeepsOneArgument_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("quoted");
        QTest::newRow("plain") << ",/home/ann/site" << false;
        QTest::newRow("blanks") << ",/home/ann/My Site" << true;
        QTest::newRow("quote") << ",/x/say \"hi\"" << true;
    }
    void quotingKeepsOneArgument() {
        QFETCH(QString, argument);
        QFETCH(bool, quoted);
        const QString text = SystemLauncher::quoteArgument(argument);
        QCOMPARE(text != argument, quoted);
        // splitCommand breaks at unquoted blanks and removes quoting, so a one-element list proves
        // that neither blanks nor inner quotes split or changed the argument.
        QCOMPARE(QProcess::splitCommand(text), QStringList{argument});
    }
};

// Q_OBJECT is used in a .cpp file, so the moc output has to be included after the class.
QTEST_MAIN(TestSystemLauncher)
#include "tst_systemlauncher.moc"
