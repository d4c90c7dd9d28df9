#include "Waits.h"
#include "launch/DocumentLaunch.h"
#include "launch/Launcher.h"
#include "launch/frmNoExtApp.h"
#include "testing/RecordingLauncher.h"
#include "testing/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using Launcher::SiblingTool;

namespace {

// Sets an environment variable for one scope.
class EnvGuard {
public:
    // The old state is read in the initializer list, before the body overwrites the variable. A
    // separate flag is needed because qgetenv() returns an empty array both for an unset variable
    // and for an empty one.
    EnvGuard(const char* name, const QByteArray& value)
        : name(name), had(qEnvironmentVariableIsSet(name)), old(qgetenv(name)) {
        qputenv(name, value);
    }
    // Restoring in the destructor also covers a failed check, which returns from the test function
    // early. A variable that was not set before is removed again and not left empty.
    ~EnvGuard() { had ? qputenv(name, old) : qunsetenv(name); }

private:
    // Only the pointer is kept, so the name must outlive the guard; the tests pass string
    // literals.
    const char* name;
    bool had;
    QByteArray old;
};

// A scripted answer for frmNoExtApp: put text in the application box (unless null), then
// press a button.
std::function<int(QDialog*)> pressing(int button, const QString& text = QString(),
                                      QStringList* seen = nullptr) {
    // The closure copies the button, the text and the seen pointer, but not the list behind it.
    // That list has to live until the last dialog has been answered.
    return [=](QDialog* d) {
        auto* dialog = qobject_cast<frmNoExtApp*>(d);
        // A dialog of another type is rejected and leaves no entry in seen.
        if (!dialog) return int(QDialog::Rejected);
        // Read before the text is replaced, so seen holds what the dialog showed when it came up.
        if (seen) *seen << dialog->Text2->text();
        // Null and empty differ here: QString() leaves the box as it is, while "" clears it.
        if (!text.isNull()) dialog->Text2->setText(text);
        // click() runs the connected slots before it returns, so result() on the next line already
        // reflects the button.
        dialog->Command1[button]->click();
        return dialog->result();
    };
}

} // namespace

class TestLauncher : public QObject {
    Q_OBJECT
private slots:
    void splitsAtPercent_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("hasPercent");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("parameters");
        QTest::newRow("pattern then switch")
            << R"(C:\Tools\news.exe %1 /new)" << true << R"(C:\Tools\news.exe)"
            << "/new";
        // With nothing after the pattern the parameters are empty, and the blank before the
        // percent sign does not stay on the program.
        QTest::newRow("pattern last")
            << R"(C:\Mail\mailer.exe %1)" << true << R"(C:\Mail\mailer.exe)"
            << "";
        QTest::newRow("begins with percent") << "%1 /x" << true << ""
                                             << "/x";
        // A lone blank before the percent sign still leaves the program empty, just as when the
        // command begins with the sign.
        QTest::newRow("percent second") << " %1 -a" << true << ""
                                        << "-a";
        // The cut is made at "%s", which is dropped. The later "%1" is not treated as a pattern
        // and stays in the parameters.
        QTest::newRow("first percent counts") << "mutt -s %s %1" << true << "mutt -s"
                                              << "%1";
        // Without a percent sign both parts are empty: the command is not handed back as the
        // program.
        QTest::newRow("no percent") << "mailto:" << false << ""
                                    << "";
    }
    void splitsAtPercent() {
        QFETCH(QString, command);
        const Launcher::CommandSplit split = Launcher::splitCommand(command);
        QTEST(split.hasPercent, "hasPercent");
        QTEST(split.program, "program");
        QTEST(split.parameters, "parameters");
    }

    void launchCommand_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("calls"); // target|parameters of each launch
        QTest::addColumn<bool>("message");
        QTest::newRow("handler exists")
            << "mailto:" << QList<bool>{true} << QStringList{"mailto:|"} << false;
        QTest::newRow("no percent, one attempt")
            << "news://" << QList<bool>{false} << QStringList{"news://|"} << true;
        QTest::newRow("split succeeds")
            << R"(C:\Tools\news.exe %1 /new)" << QList<bool>{false, true}
            << QStringList{R"(C:\Tools\news.exe %1 /new|)", R"(C:\Tools\news.exe|/new)"} << false;
        QTest::newRow("split fails too")
            << R"(C:\Mail\mailer.exe %1)" << QList<bool>{false, false}
            << QStringList{R"(C:\Mail\mailer.exe %1|)", R"(C:\Mail\mailer.exe|)"} << true;
        QTest::newRow("empty program")
            << "%1 go" << QList<bool>{false, false} << QStringList{"%1 go|", "|go"} << true;
    }
    void launchCommand() {
        QFETCH(QString, command);
        QFETCH(QList<bool>, answers);
        QFETCH(bool, message);
        RecordingLauncher launcher;
        for (bool a : answers)
            launcher.answer(a);
        ScriptedDialogs dialogs;
        if (message) dialogs.expectOk();
        QCOMPARE(Launcher::LaunchCommand(nullptr, command), !message);
        QStringList calls;
        for (const auto& c : launcher.calls) {
            calls << c.target + '|' + c.parameters;
            QCOMPARE(c.verb, QString());
        }
        QTEST(calls, "calls");
        if (message) {
            QCOMPARE(dialogs.messages(),
                     QStringList{"Error: There was a problem starting " + command});
            QCOMPARE(dialogs.asks[0].icon, Dialogs::Icon::Exclamation);
            QCOMPARE(dialogs.asks[0].buttons, Dialogs::Buttons::Ok);
        } else {
            QVERIFY(dialogs.asks.isEmpty());
        }
    }

    // The search tool is found beside the editor, then on PATH; FTP only beside it.
    void siblingTools_data() {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QString>("folderName");
        QTest::addColumn<QString>("where"); // of the tool's program: beside, path, nowhere
        QTest::addColumn<bool>("started");
        QTest::addColumn<QString>("message");
        const int sar = int(SiblingTool::DiskSearchReplace);
        const QString failed =
            "Error: There was a problem running the Disk Search & Replace utility";
        QTest::newRow("search tool beside") << sar << "site"
                                            << "beside" << true << "";
        QTest::newRow("blanks in folder") << sar << "My Web Site"
                                          << "beside" << true << "";
        QTest::newRow("search tool on PATH") << sar << "site"
                                             << "path" << true << "";
        QTest::newRow("search tool missing") << sar << "site"
                                             << "nowhere" << false << failed;
        QTest::newRow("search tool fails to start") << sar << "site"
                                                    << "beside" << false << failed;
        QTest::newRow("ftp missing")
            << int(SiblingTool::VeltrixFtp) << "site"
            << "nowhere" << false << "Error: There was a problem running Veltrix FTP";
    }
    void siblingTools() {
        QFETCH(int, tool);
        QFETCH(QString, folderName);
        QFETCH(QString, where);
        QFETCH(bool, started);
        QTemporaryDir temp;
        const QString programFolder = temp.path() + "/opt/scrivlet";
        const QString bin = temp.path() + "/bin";
        QVERIFY(QDir().mkpath(programFolder) && QDir().mkpath(bin));
        const QString program = where == "path" ? bin + "/rummager" : programFolder + "/rummager";
        if (where != "nowhere") {
            QFile f(program);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\n");
            f.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        }
        EnvGuard path("PATH", QFile::encodeName(bin));
        const QString cwd = temp.path() + '/' + folderName;
        QVERIFY(QDir().mkpath(cwd));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(cwd));
        const QString current = QDir::currentPath();
        RecordingLauncher launcher;
        launcher.answer(started);
        ScriptedDialogs dialogs;
        if (!started) dialogs.expectOk();
        const bool result = Launcher::startSiblingTool(nullptr, programFolder, SiblingTool(tool));
        QDir::setCurrent(before);

        QCOMPARE(result, started);
        QCOMPARE(launcher.calls.size(), 1);
        const RecordingLauncher::Call call = launcher.calls[0];
        QCOMPARE(call.target,
                 tool == int(SiblingTool::VeltrixFtp) ? programFolder + "/VeltrixFTP" : program);
        QCOMPARE(call.verb, QString("open"));
        // The tool gets "," and the folder as one argument, with no blank and no quote added.
        QCOMPARE(QProcess::splitCommand(call.parameters), QStringList{"," + current});
        if (!current.contains(' ')) QCOMPARE(call.parameters, "," + current);
        QFETCH(QString, message);
        QCOMPARE(dialogs.messages(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // The tool really starts, as its own process, in the folder given, blanks and all.
    void siblingToolStartsAsProcess() {
        QTemporaryDir temp;
        const QString program = temp.path() + "/rummager";
        const QString record = temp.path() + "/arguments.txt";
        QFile f(program);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nprintf '%s|' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" '" +
                QFile::encodeName(record) + "'\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString cwd = temp.path() + "/My Web Site";
        QVERIFY(QDir().mkpath(cwd));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(cwd));
        ScriptedDialogs dialogs;
        const bool started =
            Launcher::startSiblingTool(nullptr, temp.path(), SiblingTool::DiskSearchReplace);
        QDir::setCurrent(before);
        QVERIFY(started);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), waits::Program);
        QFile r(record);
        QVERIFY(r.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLocal8Bit(r.readAll()), "," + cwd + "|");
        QVERIFY(dialogs.asks.isEmpty());
    }

    // The installed column lists the programs put on the PATH. The rows without any show that a
    // name is still proposed then: lowriter for rtf, gedit for htm without a desktop.
    void proposal_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("rtf, nothing installed") << "/doc/Report.rtf" << QStringList() << ""
                                                << "lowriter";
        QTest::newRow("upper-case RTF") << "/doc/NOTES.RTF" << QStringList{"abiword"} << ""
                                        << "abiword";
        // The name has no dot, yet it counts as rtf, because the decision rests on its last three
        // letters alone.
        QTest::newRow("last three letters only") << "/doc/paintrtf" << QStringList() << ""
                                                 << "lowriter";
        QTest::newRow("htm, nothing installed") << "/doc/page.htm" << QStringList() << ""
                                                << "gedit";
        // The row names mousepad first and expects kate, so the launcher's own order decides and
        // not the order of installation.
        QTest::newRow("htm, list order") << "/doc/page.htm" << QStringList{"mousepad", "kate"} << ""
                                         << "kate";
        // Both editors are present, and KDE moves kwrite ahead of gedit.
        QTest::newRow("desktop's own editor")
            << "/doc/page.htm" << QStringList{"gedit", "kwrite"} << "KDE"
            << "kwrite";
        // The variable may hold several names separated by colons, and GNOME is recognised as the
        // second of them.
        QTest::newRow("desktop list") << "/doc/notes.txt" << QStringList() << "ubuntu:GNOME"
                                      << "gnome-text-editor";
    }
    void proposal() {
        QFETCH(QStringList, installed);
        QTemporaryDir bin;
        for (const QString& name : installed) {
            QFile f(bin.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\n");
            // A search of the PATH accepts only executable files, so the stub needs the execute
            // bit.
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // The PATH is replaced and not extended, so editors installed on the test machine cannot
        // change the result.
        EnvGuard pathGuard("PATH", bin.path().toLocal8Bit());
        QFETCH(QString, desktop);
        QFETCH(QString, path);
        EnvGuard desktopGuard("XDG_CURRENT_DESKTOP", desktop.toLocal8Bit());
        QTEST(Launcher::proposedApplication(path), "proposed");
    }

    // Two presses of OK and one of Cancel are queued. The dialog must come up three times, launch
    // the typed application after each OK and launch nothing after Cancel.
    void fallbackComesBackUntilCancel() {
        QTemporaryDir emptyBin;
        // An empty PATH folder and an empty desktop name make "lowriter" the first proposal on any
        // machine.
        EnvGuard path("PATH", emptyBin.path().toLocal8Bit());
        EnvGuard desktop("XDG_CURRENT_DESKTOP", QByteArray());
        RecordingLauncher launcher;
        ScriptedDialogs dialogs;
        QStringList seen;
        dialogs.answerModal(pressing(frmNoExtApp::OkButton, "writer-one", &seen));
        dialogs.answerModal(pressing(frmNoExtApp::OkButton, "/usr/bin/second app", &seen));
        dialogs.answerModal(pressing(frmNoExtApp::CancelButton, QString(), &seen));
        Launcher::runFallback(nullptr, "/doc/My Report.rtf");

        // Nothing pending means that all three answers were used, so the loop did not end before
        // the Cancel.
        QCOMPARE(dialogs.pending(), 0);
        QCOMPARE(dialogs.asks.size(), 3);
        QCOMPARE(dialogs.asks[0].title, QString("External application error"));
        // The proposal first, then the box keeps what the user typed.
        QCOMPARE(seen, (QStringList{"lowriter", "writer-one", "/usr/bin/second app"}));
        QCOMPARE(launcher.targets(), (QStringList{"writer-one", "/usr/bin/second app"}));
        for (const auto& call : launcher.calls) {
            // The document path contains a blank and has to arrive in quotes; splitting it again
            // shows that the application receives one argument.
            QCOMPARE(call.parameters, QString("\"/doc/My Report.rtf\""));
            QCOMPARE(QProcess::splitCommand(call.parameters), QStringList{"/doc/My Report.rtf"});
        }
        // The dialog is a shared instance, so its state can still be read after runFallback() has
        // returned. Cancel leaves the tag at "1", the value that dialogCancels() checks as well.
        QCOMPARE(frmNoExtApp::instance().tag, QString("1"));
    }

    void fallbackEmptyApplicationStartsNothing() {
        RecordingLauncher launcher;
        ScriptedDialogs dialogs;
        // The empty text clears the proposal before OK is pressed. The dialog then comes back
        // without a launch, which is why a second answer is queued to end the loop.
        dialogs.answerModal(pressing(frmNoExtApp::OkButton, ""));
        dialogs.answerModal(pressing(frmNoExtApp::CancelButton));
        Launcher::runFallback(nullptr, "/doc/page.htm");
        QCOMPARE(dialogs.asks.size(), 2);
        QVERIFY(launcher.calls.isEmpty());
    }

    void dialogCancels_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("enter") << "enter";
        QTest::newRow("escape") << "escape";
        QTest::newRow("close box") << "close";
    }
    void dialogCancels() {
        QFETCH(QString, how);
        frmNoExtApp dialog;
        // Cancel is the default button, and that is why Return in the text box cancels instead of
        // starting something.
        QVERIFY(dialog.Command1[frmNoExtApp::CancelButton]->isDefault());
        // Any text but the empty one would do: it proves that showing the dialog clears the tag.
        dialog.tag = "A";
        dialog.show();
        QCOMPARE(dialog.tag, QString()); // up
        if (how == "enter") {
            QTest::keyClick(dialog.Text2, Qt::Key_Return);
        } else if (how == "escape") {
            QTest::keyClick(dialog.Text2, Qt::Key_Escape);
        } else {
            QVERIFY(!dialog.close()); // the closing is refused ...
        }
        QCOMPARE(dialog.tag, QString("1"));
        QVERIFY(dialog.isHidden()); // ... but the dialog hides
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // A shortcut or a document that is a program is not run, nor is a fallback offered.
    void programsAreNotOpened_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("read-only shortcut") << "shortcut";
        QTest::newRow("view in external application") << "view";
    }
    void programsAreNotOpened() {
        QFETCH(QString, how);
        QTemporaryDir temp;
        QString path = temp.filePath("backuplnk");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\ntouch RAN\n");
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        RecordingLauncher launcher;
        launcher.defaultAnswer = true;
        ScriptedDialogs dialogs;
        dialogs.expectOk();
        if (how == "shortcut")
            DocumentLaunch::openReadOnlyShortcut(nullptr, path);
        else
            DocumentLaunch::viewInExternalApplication(nullptr, path);
        QVERIFY(launcher.calls.isEmpty());
        QCOMPARE(dialogs.messages(), QStringList{SystemLauncher::refusedProgramText(path)});
        QCOMPARE(dialogs.asks[0].icon, Dialogs::Icon::Exclamation);
    }

    // The hint speaks of this desktop's file manager and programs.
    void hintNamesThisDesktop() {
        const QString hint = Launcher::fallbackHint("KDE");
        QVERIFY(hint.startsWith("An error occurred when attempting"));
        QVERIFY(hint.contains("'Open With'"));
        QVERIFY(hint.contains("LibreOffice Writer"));
        QVERIFY(hint.contains("(kate, kwrite, gedit or mousepad)"));
        for (const char* windows : {"My Computer", "Folder options", ".exe"})
            QVERIFY2(!hint.contains(windows), windows);
    }

    void dialogLayout() {
        frmNoExtApp dialog;
        QCOMPARE(dialog.windowTitle(), QString("External application error"));
        QStringList captions;
        for (QPushButton* b : dialog.Command1)
            captions << b->text();
        // The order matters as much as the captions, because the other tests pick their buttons
        // from this array by index.
        QCOMPARE(captions, (QStringList{"&OK", "&Cancel", "&Browse...", "&Help"}));
        QVERIFY(dialog.Label1->text().startsWith("An error occurred when attempting"));
    }

    void browse_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("text");
        // An empty answer stands for a cancelled file dialog and must not wipe the text that is
        // already there.
        QTest::newRow("cancelled keeps the text") << ""
                                                  << "myeditor";
        QTest::newRow("chosen replaces it") << "/usr/local/bin/ed2"
                                            << "/usr/local/bin/ed2";
    }
    void browse() {
        frmNoExtApp dialog;
        dialog.Text2->setText("myeditor");
        ScriptedDialogs dialogs;
        QFETCH(QString, answer);
        dialogs.answerFile(answer);
        dialog.Command1[frmNoExtApp::BrowseButton]->click();
        QTEST(dialog.Text2->text(), "text");
        QCOMPARE(dialogs.asks.size(), 1);
        const Dialogs::FileRequest& r = dialogs.asks[0].file;
        QCOMPARE(dialogs.asks[0].kind, Dialogs::Ask::OpenFile);
        QCOMPARE(r.title, QString("Select an application"));
        // The sum is compared exactly, so an additional flag would fail the test too.
        QCOMPARE(r.flags, Dialogs::HideReadOnly + Dialogs::FileMustExist);
        // The text in the box goes into the request as the suggested file name. It reads
        // "myeditor" in both rows, since the request is made before the answer replaces the text.
        QCOMPARE(r.fileName, QString("myeditor"));
        QVERIFY(r.initialDir.isEmpty());
    }
};

QTEST_MAIN(TestLauncher)
#include "tst_launcher.moc"
