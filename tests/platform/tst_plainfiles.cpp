// Saving plain-text files gives back every byte that was not edited: line endings per line,
// files that are not text, UTF-16 without a byte order mark, and encodings that cannot hold
// what was typed (the user is asked). The file's owner, group and mode survive the save.

#include "TestEnv.h"
#include "platform/BinaryFileNotice.h"
#include "platform/LongLinesNotice.h"
#include "platform/RichTextBox.h"
#include "platform/TextCodec.h"
#include "platform/richtext/OpenLimits.h"
#include "testing/ScriptedDialogs.h"

#include <QClipboard>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

using richtext::Kind;
using richtext::RichTextBox;
using textcodec::Encoding;

namespace {

QByteArray utf16(const QString& text, Encoding encoding) {
    return textcodec::encode(text, encoding);
}

// Types as a user does; "\n" is the Enter key.
void type(QWidget* editor, const QString& text) {
    for (QChar c : text) {
        if (c == QLatin1Char('\n'))
            QTest::keyClick(editor, Qt::Key_Return);
        else if (c.unicode() < 0x80)
            QTest::keyClicks(editor, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace

class TestPlainFiles : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void savedBytes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("binary"); // opens read-only; editing is allowed first
        QTest::addColumn<int>("at");      // where the caret goes: -1 the end
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer"); // to the encoding question; 0 = none asked
        QTest::addColumn<QByteArray>("expected");

        const QByteArray mixed("one\r\ntwo\nthree\rfour\r\n");
        QTest::newRow("mixed endings") << mixed << false << 0 << "X" << 0 << "X" + mixed;
        QTest::newRow("mixed: Enter takes the most frequent")
            << QByteArray("a\nb\r\nc\r\n") << false << 0 << "x\n"
            << 0 << QByteArray("x\r\na\nb\r\nc\r\n");
        QTest::newRow("CR only") << QByteArray("a\rb\r") << false << -1 << "c\nd" << 0
                                 << QByteArray("a\rb\rc\rd");
        const QByteArray elf("\x7f"
                             "ELF\x02\x01\x01\0\0\0\r\n\n\r\xff\xfe\x80\x81\x8d abc\0",
                             25);
        QTest::newRow("binary, edited") << elf << true << 0 << "X" << 0 << "X" + elf;
        const QByteArray ls = TestEnv::readFile(QStringLiteral("/usr/bin/ls"));
        QVERIFY(ls.size() > 1000);
        QTest::newRow("binary, unedited (ls)") << ls << true << 0 << "" << 0 << ls;
        QTest::newRow("UTF-16 LE without BOM")
            << utf16("hi\r\nthere\n", Encoding::Utf16LE) << false << 0 << "X\u00e9\n"
            << 0 << utf16("X\u00e9\r\nhi\r\nthere\n", Encoding::Utf16LE);
        QTest::newRow("UTF-16 BE without BOM")
            << utf16("hi\nthere", Encoding::Utf16BE) << false << -1 << "\u0142" << 0
            << utf16("hi\nthere\u0142", Encoding::Utf16BE);
        QTest::newRow("UTF-16, odd last byte")
            << utf16("ab\ncd", Encoding::Utf16LE) + "A" << false << -1 << "Z" << 0
            << utf16("ab\ncdZ", Encoding::Utf16LE) + "A";
        // Every other byte NUL, but a lone surrogate (U+D841) among them: not text.
        const QByteArray pairs("a\0b\0\x41\xD8"
                               "c\0d\0\r\0\n\0",
                               14);
        QTest::newRow("NUL pattern with a lone surrogate")
            << pairs << true << 0 << "X" << 0 << "X" + pairs;
        // With a byte order mark the same: the mark is data too.
        const QByteArray markedLE = QByteArray("\xFF\xFE", 2) + pairs;
        QTest::newRow("UTF-16 LE with BOM, a lone surrogate, unedited")
            << markedLE << true << 0 << "" << 0 << markedLE;
        const QByteArray markedBE("\xFE\xFF\0a\xD8\0\0b", 8);
        QTest::newRow("UTF-16 BE with BOM, a lone surrogate, edited")
            << markedBE << true << 0 << "X" << 0 << "X" + markedBE;
        const QByteArray cp1252("caf\xE9\n");
        QTest::newRow("Windows-1252 keeps what it can hold")
            << cp1252 << false << -1 << "\u20ac" << 0 << cp1252 + "\x80";
        QTest::newRow("Windows-1252 gains \u0142: save as UTF-8")
            << cp1252 << false << -1 << "\u0142" << int(Dialogs::Yes)
            << QByteArray("caf\xC3\xA9\n\xC5\x82");
        QTest::newRow("Windows-1252 gains \u0142: go back")
            << cp1252 << false << -1 << "\u0142" << int(Dialogs::Cancel) << cp1252;
    }
    void savedBytes() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, binary);
        QFETCH(int, at);
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(QByteArray, expected);
        const QString path = dir.filePath(QStringLiteral("file.txt"));
        TestEnv::writeFile(path, bytes);
        ScriptedDialogs dialogs;
        RichTextBox box;
        box.resize(500, 300);
        box.show();
        QVERIFY(box.loadFile(path, Kind::Plain).ok);
        auto* notice = box.findChild<BinaryFileNotice*>();
        QCOMPARE(notice != nullptr, binary);
        QCOMPARE(box.isReadOnly(), binary);
        if (binary) {
            const QString before = box.text();
            type(box.editorWidget(), QStringLiteral("typed while read-only"));
            QCOMPARE(box.text(), before);
            QTest::mouseClick(notice->allowButton(), Qt::LeftButton);
            QVERIFY(!box.isReadOnly());
        }
        box.setSelStart(at < 0 ? box.textLength() : at);
        type(box.editorWidget(), typed);
        richtext::FileResult saved = box.saveFile(path, Kind::Plain);
        // Text the encoding cannot hold is not written until the caller agrees to UTF-8.
        QCOMPARE(saved.needsUtf8, answer != 0);
        QCOMPARE(saved.ok, answer == 0);
        if (answer == Dialogs::Yes) {
            box.saveNextAsUtf8();
            saved = box.saveFile(path, Kind::Plain);
            QVERIFY(saved.ok);
            // The file is UTF-8 now: saving again needs nothing more.
            QVERIFY(box.saveFile(path, Kind::Plain).ok);
        }
        QCOMPARE(TestEnv::readFile(path), expected);
        QVERIFY(dialogs.asks.isEmpty()); // the control never asks
    }

    // A minified page on one line: edits at its start, middle and end save exactly; find
    // reaches its end; a selection inside it is copied as it is.
    void longLine() {
        QByteArray line;
        for (int i = 0; line.size() < 300 * 1024; ++i)
            line += "<div class=\"c" + QByteArray::number(i % 13) + "\">Item " +
                    QByteArray::number(i) + " caf\xC3\xA9</div>";
        line += "<p>needle</p>";
        const QString path = dir.filePath(QStringLiteral("long.html"));
        TestEnv::writeFile(path, line);
        RichTextBox box;
        box.resize(600, 300);
        box.show();
        QVERIFY(box.loadFile(path, Kind::Plain).ok);
        const QString text = QString::fromUtf8(line);
        const int middle = int(text.size() / 2);
        box.setSelStart(middle);
        box.setSelLength(100);
        box.copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), text.mid(middle, 100));
        QCOMPARE(box.find(QStringLiteral("needle"), 0, 0), int(text.indexOf("needle")));
        box.setSelStart(box.textLength());
        type(box.editorWidget(), QStringLiteral("E"));
        box.setSelStart(middle);
        type(box.editorWidget(), QStringLiteral("M\u00e9"));
        box.setSelStart(0);
        type(box.editorWidget(), QStringLiteral("S"));
        QVERIFY(box.saveFile(path, Kind::Plain).ok);
        QByteArray expected = line + "E";
        expected.insert(text.left(middle).toUtf8().size(), "M\xC3\xA9");
        QCOMPARE(TestEnv::readFile(path), "S" + expected);
    }

    // Files of several read chunks: a character split between the first two, a CR LF
    // between the next two, and a byte that is not UTF-8 found late, which makes the whole
    // file Windows-1252.
    void readInChunks_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("seam"); // the text where the first chunk ends
        QTest::addColumn<QString>("tail"); // its last characters
        const auto fillTo = [](QByteArray& text, qsizetype size) {
            while (text.size() < size)
                text += "<p>line of text</p>\r\n";
            text.truncate(size);
        };
        QByteArray text;
        fillTo(text, (4 << 20) - 1);
        text += "\xE2\x82\xAC"; // the euro sign from the chunk's last byte on
        fillTo(text, (8 << 20) - 1);
        text += "\r\nend ";
        QTest::newRow("UTF-8") << text + "\xC3\xA9\r\n"
                               << "UTF-8" << QStringLiteral("\u20ac<p>")
                               << QStringLiteral("\r\nend \u00e9\r\n");
        QTest::newRow("Windows-1252 found late")
            << text + "\xE9"
            << "Windows-1252" << QStringLiteral("\u00e2\u201a\u00ac<p>")
            << QStringLiteral("\r\nend \u00e9");
    }
    void readInChunks() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encoding);
        QFETCH(QString, seam);
        QFETCH(QString, tail);
        const QString path = dir.filePath(QStringLiteral("chunks.txt"));
        TestEnv::writeFile(path, bytes);
        RichTextBox box;
        QVERIFY(box.loadFile(path, Kind::Plain).ok);
        QCOMPARE(box.encodingName(), encoding);
        QVERIFY(box.text().endsWith(tail));
        QVERIFY(box.text().contains(seam));
        QVERIFY(box.saveFile(path, Kind::Plain).ok);
        QVERIFY(TestEnv::readFile(path) == bytes);
    }

    // A released control is as new, whatever the file it held: nothing of it is left to undo,
    // no notice stays, and what is typed next is saved as a new document's text is.
    void releasedControlIsNew_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray elf("\x7f"
                             "ELF\x02\x01\0\0\r\n",
                             10);
        QTest::newRow("binary, read-only") << elf;
        QTest::newRow("UTF-16 CR LF") << utf16("one\r\ntwo\r\n", Encoding::Utf16LE);
        QTest::newRow("a line of rows") << QByteArray(300 * 1024, 'x') + "\r\n";
    }
    void releasedControlIsNew() {
        QFETCH(QByteArray, bytes);
        const QString path = dir.filePath(QStringLiteral("released.txt"));
        TestEnv::writeFile(path, bytes);
        RichTextBox box;
        box.resize(500, 300);
        box.show();
        QVERIFY(box.loadFile(path, Kind::Plain).ok);
        box.setReadOnly(false);
        box.setSelStart(0);
        type(box.editorWidget(), QStringLiteral("edit"));
        box.release();
        QCOMPARE(box.kind(), Kind::Plain);
        QCOMPARE(box.textLength(), 0);
        QVERIFY(!box.isUndoAvailable());
        QVERIFY(!box.isModified());
        QVERIFY(!box.isReadOnly());
        QCOMPARE(box.encodingName(), QStringLiteral("UTF-8"));
        QVERIFY(!box.findChild<BinaryFileNotice*>());
        QVERIFY(!box.findChild<LongLinesNotice*>());
        type(box.editorWidget(), QStringLiteral("a\nb"));
        QCOMPARE(box.text(), QStringLiteral("a\r\nb"));
        QVERIFY(box.saveFile(path, Kind::Plain).ok);
        QCOMPARE(TestEnv::readFile(path), QByteArray("a\nb"));
    }

    // A file that no document could hold is refused before any of it is read: a sparse file
    // takes no memory to make, and a read of it would.
    void tooLargeRefusedUnread_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("sizeShown");
        QTest::newRow("2 GiB text")
            << (qint64(1) << 31) << int(Kind::Plain) << QStringLiteral("2,147,483,648 bytes");
        QTest::newRow("4 GiB text")
            << (qint64(1) << 32) << int(Kind::Plain) << QStringLiteral("4,294,967,296 bytes");
        QTest::newRow("2 GiB RTF")
            << (qint64(1) << 31) << int(Kind::Rich) << QStringLiteral("2,147,483,648 bytes");
    }
    void tooLargeRefusedUnread() {
        QFETCH(qint64, size);
        QFETCH(int, kind);
        QFETCH(QString, sizeShown);
        const QString path = dir.filePath(QStringLiteral("sparse.txt"));
        QFile sparse(path);
        QVERIFY(sparse.open(QIODevice::WriteOnly));
        QVERIFY(sparse.resize(size));
        sparse.close();
        RichTextBox box;
        const richtext::FileResult result = box.loadFile(path, Kind(kind));
        QFile::remove(path);
        QVERIFY(!result.ok);
        QCOMPARE(result.errorCode, richtext::TooLargeError);
        QVERIFY2(result.description.contains(sizeShown), qPrintable(result.description));
        QVERIFY2(result.description.contains(QStringLiteral("2,147,483,647 bytes")),
                 qPrintable(result.description));
        QCOMPARE(box.textLength(), 0); // an empty document of the kind asked for
    }

    // Files that fit the positions but not the memory that is free are refused too.
    void refusalNamesSizeAndMemory_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("shape");
        QTest::addColumn<qint64>("available");
        QTest::addColumn<QString>("refusal"); // a part of it; empty: no refusal
        const qint64 mb = 1 << 20;
        using richtext::FileShape;
        QTest::newRow("1.9 GB with memory to spare")
            << qint64(1900) * mb << int(FileShape::Narrow) << qint64(8000) * mb << QString();
        QTest::newRow("memory not known")
            << qint64(1900) * mb << int(FileShape::Narrow) << qint64(-1) << QString();
        QTest::newRow("1.9 GB, 1 GB free")
            << qint64(1900) * mb << int(FileShape::Narrow) << qint64(1024) * mb
            << QStringLiteral("and 1.0 GB (1,073,741,824 bytes) is free");
        QTest::newRow("UTF-16 needs more than its size")
            << qint64(400) * mb << int(FileShape::Wide) << qint64(1024) * mb
            << QStringLiteral("The file is 400.0 MB (419,430,400 bytes); opening it needs");
        QTest::newRow("UTF-8 of the same size fits")
            << qint64(400) * mb << int(FileShape::Narrow) << qint64(1024) * mb << QString();
    }
    void refusalNamesSizeAndMemory() {
        QFETCH(qint64, size);
        QFETCH(int, shape);
        QFETCH(qint64, available);
        QFETCH(QString, refusal);
        const QString got = richtext::refusalToOpen(size, richtext::FileShape(shape), available);
        QCOMPARE(got.isEmpty(), refusal.isEmpty());
        QVERIFY2(got.contains(refusal), qPrintable(got));
    }

    // The new file takes the old one's owner, group and mode before it replaces it.
    void ownerGroupAndModeKept() {
        const QString path = dir.filePath(QStringLiteral("owned.txt"));
        TestEnv::writeFile(path, "text\n");
        const QByteArray name = QFile::encodeName(path);
        // As root the file is given away first; others keep their own.
        const uid_t owner = geteuid() == 0 ? 65534 : geteuid();
        const gid_t group = geteuid() == 0 ? 65534 : getegid();
        QCOMPARE(::chown(name.constData(), owner, group), 0);
        QCOMPARE(::chmod(name.constData(), 0640), 0);
        ScriptedDialogs dialogs;
        RichTextBox box;
        QVERIFY(box.loadFile(path, Kind::Plain).ok);
        box.setSelText(QStringLiteral("more "));
        QVERIFY(box.saveFile(path, Kind::Plain).ok);
        QCOMPARE(TestEnv::readFile(path), QByteArray("more text\n"));
        struct stat st {};
        QCOMPARE(::stat(name.constData(), &st), 0);
        QCOMPARE(st.st_uid, owner);
        QCOMPARE(st.st_gid, group);
        QCOMPARE(st.st_mode & 07777, mode_t(0640));
        QCOMPARE(dialogs.asks.size(), 0); // nothing to report
    }
};

QTEST_MAIN(TestPlainFiles)
#include "tst_plainfiles.moc"
