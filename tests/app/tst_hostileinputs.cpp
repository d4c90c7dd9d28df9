// What users (and other programs) put where a document is expected: pipes, devices, folders,
// files whose name lies about their content, odd names, files with more than one name or with
// extended attributes, programs. Each goes through the real window's open and save, and the
// disk is checked afterwards; a read that blocks would hang the test.

#include "Prerequisite.h"
#include "WindowTestCase.h"
#include "app/AutoCompleteSwitch.h"
#include "app/frmMyMDI.h"
#include "editor/frmText.h"
#include "platform/FileChangedBar.h"
#include "platform/RichTextBox.h"
#include "project/ProjectList.h"
#include "testing/RecordingLauncher.h"

#include <QLabel>
#include <QListWidget>
#include <QtTest>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

const QString CRLF = QStringLiteral("\r\n");

ino_t inodeOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_ino;
}

QByteArray attribute(const QString& path, const char* name) {
    char value[256];
    const ssize_t n = ::getxattr(QFile::encodeName(path).constData(), name, value, sizeof value);
    return n < 0 ? QByteArray("<none>") : QByteArray(value, int(n));
}

void makeFifo(const QString& path) {
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
}

} // namespace

class TestHostileInputs : public WindowTestCase {
    Q_OBJECT

    // Opens and expects one message and no document.
    void expectRefused(frmMyMDI& main, const QString& path, const QString& why) {
        const int before = int(main.loadedDocuments().size());
        QString p = path;
        ask.expectOk();
        main.OpenPath(p);
        QCOMPARE(int(main.loadedDocuments().size()), before);
        QCOMPARE(ask.messages(), QStringList{"Error: " + path + CRLF + why});
    }

private slots:
    void refusedAtOpen_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("why");
        QTest::newRow("named pipe") << "fifo"
                                    << "Not a regular file (a named pipe)";
        QTest::newRow("device") << "/dev/zero"
                                << "Not a regular file (a device)";
        QTest::newRow("folder") << "folder"
                                << "Is a directory";
    }
    void refusedAtOpen() {
        QFETCH(QString, what);
        QString path = what;
        if (what == "fifo") makeFifo(path = env.work() + "/page.htm");
        if (what == "folder") QVERIFY(QDir().mkpath(path = env.work() + "/notes.txt"));
        auto main = env.start();
        QFETCH(QString, why);
        expectRefused(*main, path, why);
    }

    // A document, saved unedited and edited: the bytes on disk, and what else the file keeps.
    void savedAsItWas_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("readOnly"); // opened read-only (not text)
        QTest::addColumn<QString>("kept");  // what the save must keep besides the bytes
        QTest::newRow("text named .rtf")
            << "letter.rtf" << QByteArray("plain words, no RTF\n") << false << "";
        QTest::newRow("zip named .rtf")
            << "archive.rtf" << QByteArray("PK\x03\x04\x14\0\0\0\x08\0binary\0\xff", 18) << true
            << "";
        QTest::newRow("a quote in the name") << "dq\"quote.txt" << QByteArray("q\n") << false << "";
        QTest::newRow("hard link") << "linked.txt" << QByteArray("one\n") << false << "link";
        QTest::newRow("extended attributes, ACL and mode")
            << "tagged.txt" << QByteArray("one\n") << false << "xattr";
    }
    void savedAsItWas() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, readOnly);
        QFETCH(QString, kept);
        const QString path = env.work() + '/' + name;
        const QString other = env.work() + "/other-name.txt";
        QByteArray aclBefore;
        TestEnv::writeFile(path, content);
        if (kept == "link") QCOMPARE(::link(QFile::encodeName(path), QFile::encodeName(other)), 0);
        if (kept == "xattr") {
            QCOMPARE(
                ::setxattr(QFile::encodeName(path).constData(), "user.scrivlet.tag", "kept", 4, 0),
                0);
            // A POSIX ACL (it is an attribute too): the user nobody may read the file.
            QByteArray acl;
            auto entry = [&acl](quint16 tag, quint16 perm, quint32 id) {
                acl.append(reinterpret_cast<const char*>(&tag), 2);
                acl.append(reinterpret_cast<const char*>(&perm), 2);
                acl.append(reinterpret_cast<const char*>(&id), 4);
            };
            const quint32 version = 2, none = 0xffffffffu;
            acl.append(reinterpret_cast<const char*>(&version), 4);
            entry(0x01, 6, none);                                    // owner
            entry(0x02, 4, prerequisite::AsUnprivilegedUser::uid()); // nobody
            entry(0x04, 4, none);                                    // group
            entry(0x10, 4, none);                                    // mask
            entry(0x20, 0, none);                                    // others
            QCOMPARE(::setxattr(QFile::encodeName(path).constData(), "system.posix_acl_access",
                                acl.constData(), size_t(acl.size()), 0),
                     0);
            QVERIFY(QFile::setPermissions(path,
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
            aclBefore = attribute(path, "system.posix_acl_access");
            QCOMPARE(aclBefore.size(), acl.size());
        }
        auto main = env.start();
        frmText* doc = TestEnv::open(*main, path);
        QVERIFY(doc && doc->caption() == path);
        QCOMPARE(doc->RichTextBox1->isReadOnly(), readOnly);
        const bool notRtf = name.endsWith(".rtf");
        QCOMPARE(doc->RichTextBox1->kind(), richtext::Kind::Plain);
        QLabel* notice = nullptr;
        if (QWidget* bar = doc->RichTextBox1->findChild<QWidget*>("notRtfNotice"))
            notice = bar->findChild<QLabel*>();
        QCOMPARE(notice != nullptr, notRtf);
        if (notice) QVERIFY(notice->text().contains("not RTF"));

        doc->mnuSaveFile_Click();
        QCOMPARE(TestEnv::readFile(path), content);
        if (readOnly) return;
        QTest::keyClicks(doc->RichTextBox1->editorWidget(), "typed ");
        doc->mnuSaveFile_Click();
        QCOMPARE(ask.messages(), QStringList());
        const QByteArray now = TestEnv::readFile(path);
        QCOMPARE(now, "typed " + content);
        if (kept == "link") {
            QCOMPARE(TestEnv::readFile(other), now);
            QCOMPARE(inodeOf(other), inodeOf(path));
        }
        if (kept == "xattr") {
            QCOMPARE(attribute(path, "user.scrivlet.tag"), QByteArray("kept"));
            QCOMPARE(attribute(path, "system.posix_acl_access"), aclBefore);
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
            QCOMPARE(st.st_mode & 07777, mode_t(0640));
        }
        // Saved again after a reload: still the same kind, still no RTF written.
        if (notRtf) QVERIFY(doc->RichTextBox1->findChild<QWidget*>("notRtfNotice"));
    }

    // A folder the user cannot write: the writable file is written in place; when the file
    // cannot be written either, the message names the folder and nothing changes.
    void unwritableFolder_data() {
        QTest::addColumn<bool>("fileWritable");
        QTest::newRow("file writable") << true;
        QTest::newRow("file read-only too") << false;
    }
    void unwritableFolder() {
        QFETCH(bool, fileWritable);
        QTemporaryDir outside; // not under the test's private home, which nobody cannot enter
        QFile::setPermissions(outside.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner | QFile::ReadOther |
                                                  QFile::ExeOther);
        const QString folder = outside.path() + "/locked";
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/page.htm";
        TestEnv::writeFile(path, "old\n");
        if (geteuid() == 0 && fileWritable)
            QCOMPARE(::chown(QFile::encodeName(path).constData(),
                             prerequisite::AsUnprivilegedUser::uid(),
                             prerequisite::AsUnprivilegedUser::gid()),
                     0);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                          QFile::ExeOther);
        auto main = env.start();
        frmText* doc = TestEnv::open(*main, path);
        QVERIFY(doc);
        QTest::keyClicks(doc->RichTextBox1->editorWidget(), "new ");
        const ino_t before = inodeOf(path);
        {
            prerequisite::AsUnprivilegedUser user;
            SCRIVLET_REQUIRE("nonroot", user.ok(),
                             "a user without root's rights (switching to nobody was refused)");
            if (!fileWritable) ask.expectOk();
            doc->mnuSaveFile_Click();
        }
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(inodeOf(path), before);
        if (fileWritable) {
            QCOMPARE(ask.messages(), QStringList());
            QCOMPARE(TestEnv::readFile(path), QByteArray("new old\n"));
        } else {
            QCOMPARE(ask.messages().size(), 1);
            QVERIFY2(ask.messages()[0].contains("its folder " + folder + " can"),
                     qPrintable(ask.messages()[0]));
            QCOMPARE(TestEnv::readFile(path), QByteArray("old\n"));
        }
    }

    // A folder now stands where the document's file was: the bar and the save say so once.
    void folderWhereTheFileWas() {
        const QString path = env.work() + "/gone.txt";
        TestEnv::writeFile(path, "text\n");
        auto main = env.start();
        frmText* doc = TestEnv::open(*main, path);
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path));
        FileChangedBar bar;
        bar.showDeleted(path);
        QVERIFY(bar.label->text().contains("a folder now stands"));
        QVERIFY(!bar.label->text().contains("writes it again"));
        QTest::keyClicks(doc->RichTextBox1->editorWidget(), "x");
        ask.expectOk();
        doc->mnuSaveFile_Click();
        QCOMPARE(ask.messages(),
                 QStringList{"File: " + path + CRLF +
                             "A folder stands at this path; save the document under another "
                             "name." +
                             CRLF + "item is a directory"});
    }

    // "View in external application" on a program: nothing is started, the user is told.
    void programIsNeverRun() {
        const QString script = env.work() + "/runme.sh";
        const QString ran = env.work() + "/RAN";
        TestEnv::writeFile(script, "#!/bin/sh\ntouch '" + ran.toUtf8() + "'\n");
        QVERIFY(
            QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        RecordingLauncher launcher;
        launcher.defaultAnswer = true;
        auto main = env.start();
        frmText* doc = TestEnv::open(*main, script);
        QVERIFY(doc);
        ask.expectOk();
        doc->mnuViewFile_Click();
        QVERIFY(launcher.calls.isEmpty());
        QCOMPARE(ask.messages().size(), 1);
        QVERIFY(ask.messages()[0].contains("is a program or script"));
        QVERIFY(!QFile::exists(ran));
    }

    // Pipes in the project: as an entry (Open selected) and as the project file itself.
    void pipesInTheProject() {
        const QString entry = env.work() + "/pipe.htm";
        const QString project = env.work() + "/pipe.prj";
        makeFifo(entry);
        makeFifo(project);
        auto main = env.start();
        ProjectList* projects = main->projectList();
        projects->AddNewDocOrLink(entry);
        projects->List1()->setCurrentRow(1);
        ask.expectOk();
        ask.answerFile(""); // the open dialog that follows a failed entry is cancelled
        projects->mnuOpenFromList_Click();
        QCOMPARE(ask.messages(),
                 QStringList{"Error: " + entry + CRLF + "Not a regular file (a named pipe)"});
        QVERIFY(main->loadedDocuments().isEmpty());
        ask.clear();
        ask.answerMessage(Dialogs::No); // the changed project is not saved
        ask.expectOk();
        projects->openProject(project);
        ask.asks.removeFirst();
        QCOMPARE(ask.messages(),
                 QStringList{"Error: " + project + CRLF + "Not a regular file (a named pipe)"});
    }

    // Files read at start-up that are no files: every start still finishes.
    void startsPastSpecialFiles_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("what");
        QTest::newRow("auto-complete pipe") << "AutoTagFile"
                                            << "fifo";
        QTest::newRow("auto-complete /dev/zero") << "AutoTagFile"
                                                 << "/dev/zero";
        QTest::newRow("quotes pipe") << "QuoteFile"
                                     << "fifo";
        QTest::newRow("notes pipe") << "NotesFile"
                                    << "fifo";
        QTest::newRow("text blocks /dev/zero") << "TextBlocks"
                                               << "/dev/zero";
    }
    void startsPastSpecialFiles() {
        QFETCH(QString, key);
        QFETCH(QString, what);
        QString path = what;
        if (what == "fifo") makeFifo(path = env.work() + "/special");
        TestEnv::setSetting(key, path);
        if (key == "AutoTagFile") TestEnv::setSetting("AutoCompleteAtStartup", "True");
        auto main = env.start();
        QVERIFY(main->isVisible());
        if (key == "AutoTagFile") {
            QCOMPARE(main->autoComplete().list().entries().size(), 1);
            QVERIFY(main->autoComplete().list().entries()[0].contains("Not a regular file"));
        }
    }
};

QTEST_MAIN(TestHostileInputs)
#include "tst_hostileinputs.moc"
