#include "Prerequisite.h"
#include "TestEnv.h"
#include "Waits.h"
#include "platform/RichTextBox.h"
#include "platform/TextCodec.h"
#include "platform/rtf/Rtf.h"

#include "platform/richtext/PlainBackend.h"
#include <QAbstractTextDocumentLayout>
#include <QPrinter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>
#include <QtTest>
#include <optional>
#include <unistd.h>

using richtext::Kind;
using richtext::RichTextBox;
using richtext::Tri;

// The data tables store these enums in typed columns and QFETCH reads them back, which needs both
// known to Qt's meta-type system.
Q_DECLARE_METATYPE(richtext::Kind)
Q_DECLARE_METATYPE(richtext::Tri)

namespace {

// Shared by the tests that run for both kinds. Row values are matched to columns by order, so a
// test that adds further columns must call this first and start each row with the kind.
void addKinds() {
    QTest::addColumn<Kind>("kind");
}

// The number of the first shown paragraph Qt has not laid out, -1 when there is none.
int firstBlockWithoutLines(QTextDocument* doc) {
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        if (b.isVisible() && b.layout()->lineCount() == 0) return b.blockNumber();
    return -1;
}

// "Paragraph 0<rest>" ... as RTF paragraphs, then "The last paragraph."
QByteArray numberedParagraphs(int count, const QByteArray& rest) {
    QByteArray rtf = "{\\rtf1\\ansi ";
    for (int i = 0; i < count; ++i)
        rtf += "Paragraph " + QByteArray::number(i) + rest + "\\par ";
    return rtf + "The last paragraph.}";
}

// 15,000 paragraphs that wrap, over a million characters, in a shown rich box of 400 x 300.
bool showLongDocument(RichTextBox& box) {
    box.resize(400, 300);
    box.show();
    if (!QTest::qWaitForWindowExposed(&box)) return false;
    box.setTextRTF(
        numberedParagraphs(15000, " of a long text, long enough to wrap in a narrow window."));
    return box.richDocument()->characterCount() > 1000000 &&
           qobject_cast<QTextEdit*>(box.editorWidget());
}

} // namespace

class TestRichTextBox : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Only builds the name inside the shared folder; nothing is created, which lets the error
    // tests ask for files that do not exist.
    QString path(const QString& name) const { return dir.filePath(name); }

private slots:
    // --- Files ------------------------------------------------------------------------------

    void roundTrip_data() {
        using textcodec::Encoding;
        using textcodec::LineEnding;
        // The two enums travel as ints, so no meta-type declaration is needed for them;
        // roundTrip() casts them back.
        QTest::addColumn<int>("encoding");
        QTest::addColumn<int>("ending");
        const QList<QPair<const char*, Encoding>> encodings = {{"utf-8", Encoding::Utf8},
                                                               {"utf-8 bom", Encoding::Utf8Bom},
                                                               {"utf-16le", Encoding::Utf16LE},
                                                               {"utf-16be", Encoding::Utf16BE},
                                                               {"cp1252", Encoding::Windows1252}};
        const QList<QPair<const char*, LineEnding>> endings = {
            {"lf", LineEnding::LF}, {"crlf", LineEnding::CRLF}, {"cr", LineEnding::CR}};
        // Crosses the five encodings with the three line endings, giving 15 rows named like
        // "utf-16le crlf".
        for (const auto& e : encodings)
            for (const auto& l : endings)
                QTest::addRow("%s %s", e.first, l.first) << int(e.second) << int(l.second);
    }
    void roundTrip() {
        QFETCH(int, encoding);
        QFETCH(int, ending);
        const auto enc = textcodec::Encoding(encoding);
        const auto eol = textcodec::LineEnding(ending);
        // Characters every encoding holds, including Windows-1252's own.
        const QString text = QStringLiteral("caf\u00e9 \u20ac <b>\n\tsecond\n\nlast");
        // The breaks are converted before encoding, because in UTF-16 a break is two or four bytes
        // and could not be replaced afterwards byte by byte. The mark goes in front of the encoded
        // text, outside the conversion.
        const QByteArray bytes = textcodec::byteOrderMark(enc) +
                                 textcodec::encode(textcodec::convertLineBreaks(text, eol), enc);
        TestEnv::writeFile(path("in.txt"), bytes);
        RichTextBox box;
        QVERIFY(box.loadFile(path("in.txt"), Kind::Plain).ok);
        // The box reports CR LF for every break even when the file has LF or CR; the file's own
        // ending shows up again only in the saved bytes.
        QCOMPARE(box.text(), textcodec::convertLineBreaks(text, textcodec::LineEnding::CRLF));
        QVERIFY(box.saveFile(path("out.txt"), Kind::Plain).ok);
        // The save goes to another path, so encoding, mark and line ending have to come from what
        // the box remembers of the load, not from a file already at the target.
        QCOMPARE(TestEnv::readFile(path("out.txt")), bytes);
        // A new line typed takes the file's convention.
        box.setSelStart(0);
        // The inserted break is CR LF in every row. The expected bytes hold it in the file's
        // ending, and the byte order mark still comes first, before the inserted "x".
        box.setSelText("x\r\n");
        QVERIFY(box.saveFile(path("out.txt"), Kind::Plain).ok);
        QCOMPARE(TestEnv::readFile(path("out.txt")),
                 textcodec::byteOrderMark(enc) +
                     textcodec::encode(textcodec::convertLineBreaks("x\n" + text, eol), enc));
    }

    void awkwardFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("length");
        // The explicit size of 7 keeps the bytes after the first NUL, where the constructor would
        // otherwise stop. The text is one unit longer than the file, 8, because the final LF is
        // reported as CR LF.
        QTest::newRow("NUL bytes") << QByteArray("a\0b\0\0c\n", 7) << 8;
        // Twelve bytes give twelve characters: the bytes that do not form valid UTF-8 still count
        // one unit each, so none is dropped or merged.
        QTest::newRow("invalid utf-8") << QByteArray("ok \xC3\x28 \xFF\xFE end") << 12;
        QTest::newRow("10 MB line") << QByteArray(10 * 1024 * 1024, 'x') << 10 * 1024 * 1024;
        QTest::newRow("empty") << QByteArray() << 0;
    }
    void awkwardFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, length);
        TestEnv::writeFile(path("odd.txt"), bytes);
        RichTextBox box;
        box.resize(400, 300);
        box.show();
        QVERIFY(box.loadFile(path("odd.txt"), Kind::Plain).ok);
        // Lets the shown box handle its queued events with this content, the 10 MB line included,
        // before the text is measured and saved.
        QCoreApplication::processEvents();
        QCOMPARE(box.text().size(), length);
        QVERIFY(box.saveFile(path("odd-out.txt"), Kind::Plain).ok);
        QVERIFY(TestEnv::readFile(path("odd-out.txt")) == bytes);
    }

    void loadErrors_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("code");
        // A name that does not exist must give 53, while a folder, which exists but cannot be read
        // as a file, must give 75.
        QTest::newRow("missing") << "nothing-here.txt" << 53;
        QTest::newRow("folder") << "sub" << 75;
    }
    void loadErrors() {
        QFETCH(QString, name);
        QFETCH(int, code);
        // Creates the folder for the "folder" row. The other row's name is not created anywhere,
        // so it stays missing.
        QDir(dir.path()).mkpath("sub");
        RichTextBox box;
        const richtext::FileResult r = box.loadFile(path(name), Kind::Plain);
        QVERIFY(!r.ok);
        QCOMPARE(r.errorCode, code);
        QVERIFY(!r.description.isEmpty());
        // A new box holds a rich document, so this shows that a failed load still leaves the box
        // switched to the requested kind.
        QCOMPARE(box.kind(), Kind::Plain);
    }

    void failedSaveKeepsTheOldFile_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("code");
        QTest::newRow("path is a folder") << "folder" << 75;
        QTest::newRow("read-only file") << "readonly-file" << 75;
        QTest::newRow("read-only folder") << "readonly-folder" << 75;
        QTest::newRow("folder missing") << "missing-folder" << 76;
    }
    void failedSaveKeepsTheOldFile() {
        QFETCH(QString, setup);
        QFETCH(int, code);
        // Permissions and owner of this folder are changed below, which would disturb the other
        // tests if it were the shared one.
        QTemporaryDir here;
        QString target = here.filePath("doc.txt");
        if (setup == "folder") {
            // Makes a folder with the very name the file should get, so the target exists but
            // cannot be replaced by a file.
            QDir(here.path()).mkpath("doc.txt");
        } else if (setup == "missing-folder") {
            target = here.filePath("no/doc.txt");
        } else {
            TestEnv::writeFile(target, "old content");
            // The folder around the file stays writable, so putting a new file in its place would
            // be possible. The expected refusal therefore has to follow from the mode of the file
            // itself, also when the tests run as root.
            if (setup == "readonly-file") QFile::setPermissions(target, QFile::ReadOwner);
            if (setup == "readonly-folder") {
                // The folder belongs to the user the save runs as (root writes anywhere).
                if (geteuid() == 0)
                    QCOMPARE(chown(QFile::encodeName(here.path()).constData(),
                                   prerequisite::AsUnprivilegedUser::uid(),
                                   prerequisite::AsUnprivilegedUser::gid()),
                             0);
                // Without write permission on the folder no new file can be created next to the
                // old one or renamed over it, although the old file can still be read.
                QFile::setPermissions(here.path(), QFile::ReadOwner | QFile::ExeOwner);
            }
        }
        RichTextBox box;
        box.setKind(Kind::Plain);
        box.setText("new content");
        richtext::FileResult r;
        {
            // Engaged only for the read-only folder. The block ends right after the save, so the
            // object is destroyed before the permissions are restored and the results are read.
            std::optional<prerequisite::AsUnprivilegedUser> user;
            if (setup == "readonly-folder") user.emplace();
            SCRIVLET_REQUIRE("nonroot", !user || user->ok(),
                             "a user without root's rights (switching to nobody was refused)");
            r = box.saveFile(target, Kind::Plain);
        }
        // Write permission has to come back before the function returns, because the QTemporaryDir
        // deletes its content when it is destroyed.
        QFile::setPermissions(here.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!r.ok);
        QCOMPARE(r.errorCode, code);
        QVERIFY(!r.description.isEmpty());
        // Only these two rows had a file with content before the save; the others have a folder or
        // nothing at the target.
        if (setup.startsWith("readonly"))
            QCOMPARE(TestEnv::readFile(target), QByteArray("old content"));
    }

    void lexerFollowsExtension_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("language");
        QTest::newRow("html") << "a.HTM"
                              << "HTML";
        QTest::newRow("php") << "a.php"
                             << "HTML";
        QTest::newRow("css") << "a.css"
                             << "CSS";
        QTest::newRow("json") << "a.json"
                              << "JSON";
        QTest::newRow("svg") << "a.svg"
                             << "XML";
        QTest::newRow("text") << "a.txt"
                              << "";
        QTest::newRow("no extension") << "README"
                                      << "";
    }
    void lexerFollowsExtension() {
        QFETCH(QString, name);
        QFETCH(QString, language);
        TestEnv::writeFile(path(name), "<p>x</p>\n");
        RichTextBox box;
        QVERIFY(box.loadFile(path(name), Kind::Plain).ok);
        auto* sci = qobject_cast<QsciScintilla*>(box.editorWidget());
        QVERIFY(sci);
        QCOMPARE(sci->lexer() ? QString(sci->lexer()->language()) : QString(), language);
    }

    // Past the size where a style byte is kept for each byte: coloured around what is shown,
    // at the end after a jump there and again after typing; found through.
    void bigFilesAreColouredWhereShown() {
        QByteArray bytes;
        bytes.reserve(17 << 20);
        // Stops at the first whole line that reaches 17 MiB (17,825,792 bytes), so the closing
        // "<b>end</b>" starts at the beginning of a line of its own.
        while (bytes.size() < (17 << 20))
            bytes += "<p class=\"x\">some text in a paragraph of a big page</p>\n";
        bytes += "<b>end</b>";
        TestEnv::writeFile(path("big.html"), bytes);
        RichTextBox box;
        box.resize(400, 300);
        QVERIFY(box.loadFile(path("big.html"), Kind::Plain).ok);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        auto* sci = qobject_cast<QsciScintilla*>(box.editorWidget());
        // No lexer is attached at this size, so colour cannot be read from style bytes; the checks
        // below look at indicators instead.
        QVERIFY(!sci->lexer());
        auto colouredAt = [sci](long pos) {
            // The message returns a bit mask of the indicators that are on at a byte position, so
            // non-zero means coloured by at least one, whichever it is.
            return sci->SendScintilla(QsciScintillaBase::SCI_INDICATORALLONFOR, pos) != 0;
        };
        // Byte 1 is the "p" after "<". The opening tag takes bytes 0 to 12, so byte 20 lies in the
        // word "text" of the paragraph.
        QVERIFY(colouredAt(1));   // the tag's name
        QVERIFY(!colouredAt(20)); // the paragraph's text
        QTest::keyClick(sci, Qt::Key_End, Qt::ControlModifier);
        // repaint() paints before it returns, where update() would only queue it, so the part now
        // shown has been drawn when the indicators are read.
        sci->viewport()->repaint();
        // Byte position of the last line, taken before typing. Text typed at the end of that line
        // does not move its start, so the value also serves for the check afterwards.
        const long last =
            sci->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, sci->lines() - 1);
        QVERIFY(colouredAt(last + 1));
        QVERIFY(!colouredAt(1)); // one window at a time
        QTest::keyClicks(sci, "<i>");
        sci->viewport()->repaint();
        // The last line had ten bytes, "<b>end</b>", so the typed "<" is at last + 10 and the "i"
        // at last + 11.
        QVERIFY(colouredAt(last + 11));
        // The byte offset of the last line is the original size minus its 10 bytes. Each LF before
        // it counts as two positions, so the number of breaks is added. The typed "<i>" comes
        // after the match and changes nothing.
        QCOMPARE(box.find("<b>end", 0, 0), int(bytes.size()) - 10 + int(bytes.count('\n')));
    }

    // At 3 MiB the file still gets style bytes, and styling must be limited to what is needed: a
    // jump to the end colours the end and leaves the middle alone until it is scrolled into view.
    void jumpsStyleWhatTheyShow() {
        QByteArray bytes;
        while (bytes.size() < 3 * 1024 * 1024)
            bytes += "<p class=\"x\">some text</p>\n";
        TestEnv::writeFile(path("jump.html"), bytes);
        RichTextBox box;
        box.resize(400, 300);
        QVERIFY(box.loadFile(path("jump.html"), Kind::Plain).ok);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        auto* sci = qobject_cast<QsciScintilla*>(box.editorWidget());
        auto styleAtLine = [sci](long line) {
            const long pos = sci->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
            return sci->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, pos);
        };
        // Style of the "<" that opens the first line. It must not be 0, since 0 is used below to
        // recognise text not styled yet; the other lines start with the same tag and must get the
        // same style.
        const long tag = styleAtLine(0);
        QVERIFY(tag != 0);
        QTest::keyClick(sci, Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::processEvents();
        const long lines = sci->lines();
        QVERIFY(sci->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED) > 0);
        // The file ends with a break, so line lines - 1 is empty and lines - 2 is the last one
        // with a tag.
        QCOMPARE(styleAtLine(lines - 2), tag);
        // The stretch the jump passed over is styled once it is shown.
        QCOMPARE(styleAtLine(lines / 2 + 1), 0);
        // Puts the middle at the top of the view, which makes the tested line the second one
        // shown; the repaint then has it drawn before its style is read again.
        sci->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, lines / 2);
        sci->viewport()->repaint();
        QCOMPARE(styleAtLine(lines / 2 + 1), tag);
    }

    void userSignals_data() {
        addKinds();
        QTest::newRow("rich") << Kind::Rich;
        QTest::newRow("plain") << Kind::Plain;
    }
    void userSignals() {
        QFETCH(Kind, kind);
        RichTextBox box;
        box.setKind(kind);
        box.setText("one two\r\nthree");
        QSignalSpy selection(&box, &RichTextBox::selectionChanged);
        QSignalSpy clicked(&box, &RichTextBox::clicked);
        QSignalSpy focus(&box, &RichTextBox::focusGained);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.editorWidget()->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(focus.count() > 0, waits::Events);
        selection.clear();
        box.setSelStart(4);
        box.setSelLength(3);
        QTRY_VERIFY_WITH_TIMEOUT(selection.count() > 0, waits::Events);
        QWidget* area = static_cast<QAbstractScrollArea*>(box.editorWidget())->viewport();
        QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(clicked.count(), 1);
    }

    void changedOnEditsNotOnLoad_data() {
        addKinds();
        QTest::newRow("rich") << Kind::Rich;
        QTest::newRow("plain") << Kind::Plain;
    }
    void changedOnEditsNotOnLoad() {
        QFETCH(Kind, kind);
        // The rich load needs real RTF, so each kind gets a file in its own format.
        TestEnv::writeFile(path("c.txt"), kind == Kind::Rich ? "{\\rtf1 hello}" : "hello\n");
        RichTextBox box;
        // Connected before the load, so that a signal sent during loading would be counted.
        QSignalSpy changed(&box, &RichTextBox::changed);
        QVERIFY(box.loadFile(path("c.txt"), kind).ok);
        QCOMPARE(changed.count(), 0);
        // Undo must not be able to go back to the empty box from before the load.
        QVERIFY(!box.isUndoAvailable());
        box.show();
        box.editorWidget()->setFocus();
        QTest::keyClick(box.editorWidget(), Qt::Key_A);
        // Only asks for at least one signal; how many a single key sends is left open.
        QVERIFY(changed.count() > 0);
        QVERIFY(box.isUndoAvailable());
    }

    // --- Positions and text -----------------------------------------------------------------

    void positions_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("selected");
        // Counted in the CR LF text: "ab" 0-1, break 2-3, "cd" 4-5, breaks 6-7 and 8-9, the
        // surrogate pair 10-11, "é" 12, "f" 13. A length of 99 from 12 must therefore be cut to 2.
        for (Kind k : {Kind::Rich, Kind::Plain}) {
            const char* n = k == Kind::Rich ? "rich" : "plain";
            QTest::addRow("%s first line", n) << k << 0 << 2 << "ab";
            QTest::addRow("%s over a break", n) << k << 1 << 5 << "b\r\ncd";
            QTest::addRow("%s surrogate pair", n) << k << 10 << 2 << QStringLiteral("\U0001F600");
            QTest::addRow("%s to the end", n) << k << 12 << 99 << QStringLiteral("\u00e9f");
        }
    }
    void positions() {
        QFETCH(Kind, kind);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, selected);
        RichTextBox box;
        box.setKind(kind);
        // Holds LF, CR LF and a lone CR in turn. The CR LF must remain one break and not become
        // two, which would shift everything after position 6.
        const QString text = QStringLiteral("ab\ncd\r\n\r\U0001F600\u00e9f");
        box.setText(text);
        QCOMPARE(box.text(), QStringLiteral("ab\r\ncd\r\n\r\n\U0001F600\u00e9f"));
        box.setSelStart(start);
        box.setSelLength(length);
        QCOMPARE(box.selStart(), start);
        QCOMPARE(box.selText(), selected);
        QCOMPARE(box.selLength(), int(selected.size()));
    }

    void positionsInLoadedFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("second");
        // "é" takes two bytes but one position, so these rows fail if bytes are counted as
        // positions. The ASCII rows, where the two agree, must give the same numbers.
        QTest::newRow("lf") << QByteArray("one\ntwo \xC3\xA9\nthree")
                            << QStringLiteral("two \u00e9");
        QTest::newRow("crlf") << QByteArray("one\r\ntwo \xC3\xA9\r\nthree")
                              << QStringLiteral("two \u00e9");
        QTest::newRow("cr") << QByteArray("one\rtwo \xC3\xA9\rthree")
                            << QStringLiteral("two \u00e9");
        QTest::newRow("ascii lf") << QByteArray("one\ntwo x\nthree") << "two x";
        QTest::newRow("ascii crlf") << QByteArray("one\r\ntwo x\r\nthree") << "two x";
    }
    void positionsInLoadedFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, second);
        TestEnv::writeFile(path("p.txt"), bytes);
        RichTextBox box;
        QVERIFY(box.loadFile(path("p.txt"), Kind::Plain).ok);
        QCOMPARE(box.find("three", 0, 0), 12);
        QCOMPARE(box.selLength(), 5);
        // Position 10 is the end of the second line. Inserting "!" and a break adds three units,
        // so the caret ends at 13 and the old break leaves an empty line behind it.
        box.setSelStart(10);
        box.setSelText("!\r\n");
        QCOMPARE(box.selStart(), 13);
        QCOMPARE(box.text(), "one\r\n" + second + "!\r\n\r\nthree");
        // A character beyond ASCII moves what follows by its UTF-16 length.
        box.setSelStart(0);
        box.setSelText(QStringLiteral("\U0001F600"));
        QCOMPARE(box.selStart(), 2);
        // 12, plus 3 for the first insertion, plus 2 for the surrogate pair. The second line moves
        // by the pair alone, from 5 to 7.
        QCOMPARE(box.find("three", 0, 0), 17);
        box.setSelStart(7);
        box.setSelLength(5);
        QCOMPARE(box.selText(), second);
    }

    void positionsInALongFile_data() {
        QTest::addColumn<QByteArray>("lineBreak");
        QTest::newRow("lf") << QByteArray("\n");
        QTest::newRow("crlf") << QByteArray("\r\n");
    }
    void positionsInALongFile() {
        QFETCH(QByteArray, lineBreak);
        // Thousands of lines, with characters of one, two and three bytes and surrogates.
        QByteArray bytes;
        for (int i = 0; i < 5000; ++i)
            bytes += "line " + QByteArray::number(i) +
                     (i % 3 ? " caf\xC3\xA9" : " \xF0\x9F\x98\x80 \xE2\x82\xAC") + lineBreak;
        TestEnv::writeFile(path("long.txt"), bytes);
        RichTextBox box;
        QVERIFY(box.loadFile(path("long.txt"), Kind::Plain).ok);
        // Takes the position from the whole text as the reference, then requires find() and the
        // selection calls to agree with it. Option 4 makes the search match case, as indexOf()
        // does.
        auto check = [&box](const QString& marker) {
            const QString all = box.text();
            const int at = int(all.indexOf(marker));
            QVERIFY(at > 0);
            QCOMPARE(box.find(marker, 0, 4), at);
            box.setSelStart(at);
            box.setSelLength(int(marker.size()));
            QCOMPARE(box.selText(), marker);
            QCOMPARE(box.selStart(), at);
        };
        // Looks up a late place before an earlier one, so the lookups do not simply follow the
        // order of the text.
        check("line 4321 ");
        check("line 1500 ");
        // Edits near the top move everything after them.
        box.setSelStart(12);
        box.setSelText(QStringLiteral("\U0001F601\u00e9\r\n"));
        check("line 4321 ");
        box.setSelStart(3);
        box.setSelLength(40);
        // Removes a stretch that runs over several breaks, so this time the number of lines before
        // the marker shrinks.
        box.setSelText(QString());
        check("line 2999 ");
        QCOMPARE(box.text().size(), box.find("line 4999", 0, 0) + 16);
    }

    // Typing, deleting, Enter and undo through the editor's own keys, also between the CR
    // and the LF of a break, keep every position right: the length, the caret and the text
    // of a selection agree with the text, in files of mixed breaks and wide characters.
    void positionsFollowEditing_data() {
        QTest::addColumn<QByteArray>("lineBreak"); // the most frequent, beside the others
        QTest::newRow("mostly lf") << QByteArray("\n");
        QTest::newRow("mostly crlf") << QByteArray("\r\n");
    }
    void positionsFollowEditing() {
        QFETCH(QByteArray, lineBreak);
        // Every seventh line ends in a lone CR, and another in the break that is not the
        // most frequent.
        const QByteArray other = lineBreak == "\n" ? QByteArray("\r\n") : QByteArray("\n");
        QByteArray bytes;
        for (int i = 0; i < 3000; ++i)
            bytes += "row " + QByteArray::number(i) +
                     (i % 4 ? " caf\xC3\xA9" : " \xF0\x9F\x98\x80") +
                     (i % 7 == 3   ? QByteArray("\r")
                      : i % 7 == 5 ? other
                                   : lineBreak);
        TestEnv::writeFile(path("edits.txt"), bytes);
        RichTextBox box;
        box.resize(500, 300);
        box.show();
        QVERIFY(box.loadFile(path("edits.txt"), Kind::Plain).ok);
        auto* sci = qobject_cast<QsciScintilla*>(box.editorWidget());
        QVERIFY(sci);
        QRandomGenerator random(22);
        const auto placeCaret = [&](long byte) {
            sci->SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION, byte);
        };
        // A place a user's caret can have: not inside a character.
        const auto onCharacter = [&](long byte) {
            while (byte > 0 &&
                   (sci->SendScintilla(QsciScintillaBase::SCI_GETCHARAT, byte) & 0xC0) == 0x80)
                --byte;
            return byte;
        };
        for (int step = 0; step < 400; ++step) {
            const long size = sci->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
            const long at = onCharacter(long(random.bounded(int(size) + 1)));
            switch (random.bounded(8)) {
            case 0:
                placeCaret(at);
                QTest::keyClicks(sci, QStringLiteral("ab"));
                break;
            case 1:
                placeCaret(at);
                QTest::sendKeyEvent(QTest::Click, sci, Qt::Key_unknown,
                                    random.bounded(2) ? QStringLiteral("\u00e9")
                                                      : QStringLiteral("\U0001F601"),
                                    Qt::NoModifier);
                break;
            case 2:
                placeCaret(at);
                QTest::keyClick(sci, Qt::Key_Backspace);
                break;
            case 3:
                placeCaret(at);
                QTest::keyClick(sci, Qt::Key_Delete);
                break;
            case 4:
                placeCaret(at);
                QTest::keyClick(sci, Qt::Key_Return);
                break;
            case 5: { // between the CR and the LF of a break
                const QByteArray all = sci->text().toUtf8();
                const qsizetype crlf = all.indexOf("\r\n", random.bounded(int(all.size())));
                if (crlf < 0) break;
                placeCaret(long(crlf + 1));
                QTest::keyClicks(sci, QStringLiteral("x"));
                break;
            }
            case 6:
                box.undo();
                break;
            case 7:
                sci->SendScintilla(QsciScintillaBase::SCI_SETSEL, at,
                                   onCharacter(qMin(size, at + 300)));
                QTest::keyClick(sci, Qt::Key_Delete);
                break;
            }
            const QString all = box.text();
            QCOMPARE(box.textLength(), int(all.size()));
            for (int k = 0; k < 3; ++k) {
                // Bounds inside a break or a surrogate pair are moved before it.
                const auto bound = [&all](int at) {
                    if (at > 0 && at < all.size() &&
                        ((all.at(at - 1) == u'\r' && all.at(at) == u'\n') ||
                         all.at(at).isLowSurrogate()))
                        --at;
                    return at;
                };
                const int p = bound(random.bounded(int(all.size()) + 1));
                int end = bound(qMin(int(all.size()), p + random.bounded(40)));
                if (end < p) end = p;
                box.setSelStart(p);
                QCOMPARE(box.selStart(), p);
                box.setSelLength(end - p);
                QCOMPARE(box.selText(), all.mid(p, end - p));
            }
        }
    }

    void find_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("options");
        QTest::addColumn<int>("found");
        for (Kind k : {Kind::Rich, Kind::Plain}) {
            const char* n = k == Kind::Rich ? "rich" : "plain";
            // In the searched text "abc" stands at 0 and 8, "Abc" at 17 and "abcd" at 21. Option 4
            // matches case and 2 wants whole words. With both, 6, a search from 9 finds nothing:
            // "Abc" differs in case and "abcd" is longer than the word.
            QTest::addRow("%s first", n) << k << "abc" << 0 << 0 << 0;
            QTest::addRow("%s from one on", n) << k << "abc" << 1 << 0 << 8;
            QTest::addRow("%s any case", n) << k << "abc" << 9 << 0 << 17;
            QTest::addRow("%s match case", n) << k << "abc" << 9 << 4 << 21;
            QTest::addRow("%s whole word and case", n) << k << "abc" << 9 << 6 << -1;
            QTest::addRow("%s whole word", n) << k << "abc" << 9 << 2 << 17;
            QTest::addRow("%s over a break", n) << k << "z\r\nAbc" << 0 << 4 << 14;
            QTest::addRow("%s missing", n) << k << "qq" << 0 << 0 << -1;
        }
    }
    void find() {
        QFETCH(Kind, kind);
        QFETCH(QString, what);
        QFETCH(int, start);
        QFETCH(int, options);
        QFETCH(int, found);
        RichTextBox box;
        box.setKind(kind);
        box.setText("abc xyz abc xyz\r\nAbc abcd");
        QCOMPARE(box.find(what, start, options), found);
        if (found >= 0) {
            QCOMPARE(box.selStart(), found);
            // The rows that ignore case select "Abc" when asked for "abc", so the selected text is
            // compared without case.
            QCOMPARE(box.selText().compare(what, Qt::CaseInsensitive), 0);
        }
    }

    void span_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("set");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<bool>("negate");
        QTest::addColumn<QString>("selected");
        for (Kind k : {Kind::Rich, Kind::Plain}) {
            const char* n = k == Kind::Rich ? "rich" : "plain";
            // Text: "x <<ab\r\n<c d"
            QTest::addRow("%s back to a blank", n) << k << 6 << " \r\n" << false << true << "<<ab";
            QTest::addRow("%s back over the set", n) << k << 4 << "<" << false << false << "<<";
            QTest::addRow("%s nothing to take", n) << k << 6 << "<" << false << false << "";
            QTest::addRow("%s back over a break", n) << k << 9 << "<\r\n"
                                                     << false << false << "\r\n<";
            QTest::addRow("%s forward to a blank", n) << k << 8 << " " << true << true << "<c";
            QTest::addRow("%s forward over the set", n)
                << k << 2 << "<ab" << true << false << "<<ab";
        }
    }
    void span() {
        QFETCH(Kind, kind);
        QFETCH(int, caret);
        QFETCH(QString, set);
        QFETCH(bool, forward);
        QFETCH(bool, negate);
        QFETCH(QString, selected);
        RichTextBox box;
        box.setKind(kind);
        box.setText("x <<ab\r\n<c d");
        box.setSelStart(caret);
        box.span(set, forward, negate);
        QCOMPARE(box.selText(), selected);
    }

    // --- Formatting -------------------------------------------------------------------------

    void triStates_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<Tri>("bold");
        QTest::newRow("all bold") << 0 << 3 << Tri::True;
        QTest::newRow("none bold") << 4 << 3 << Tri::False;
        // Start 2 and length 3 cover "e t", which is one bold character and two that are not.
        QTest::newRow("half bold") << 2 << 3 << Tri::Mixed;
        QTest::newRow("caret in bold") << 2 << 0 << Tri::True;
    }
    void triStates() {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(Tri, bold);
        RichTextBox box;
        box.setText("one two");
        box.setSelStart(0);
        box.setSelLength(3);
        box.setSelBold(true);
        box.setSelFontSize(14);
        box.setSelStart(start);
        box.setSelLength(length);
        QCOMPARE(box.selBold(), bold);
        QCOMPARE(box.selItalic(), Tri::False);
        // The 14 point size was given to the same three characters as bold, so the size has no
        // single value exactly where bold is mixed.
        QCOMPARE(box.selFontSize().has_value(), bold != Tri::Mixed);
    }

    void characterProperties() {
        RichTextBox box;
        box.setText("abc");
        box.selectAll();
        box.setSelFontName("Liberation Serif");
        // Equals 33023: 255 in the lowest byte and 128 in the next. The getter must return the
        // same packed number.
        box.setSelColor(255 + 256 * 128);
        box.setSelCharOffset(45);
        box.setSelUnderline(true);
        box.setSelStrikeThru(true);
        // The fallbacks differ from the values set above, so a property without a value fails the
        // comparison instead of passing by chance.
        QCOMPARE(box.selFontName().value_or(""), QString("Liberation Serif"));
        QCOMPARE(box.selColor().value_or(-1), 255 + 256 * 128);
        QCOMPARE(box.selCharOffset().value_or(0), 45);
        QCOMPARE(box.selUnderline(), Tri::True);
        QCOMPARE(box.selStrikeThru(), Tri::True);
        box.setSelStart(1);
        box.setSelLength(1);
        box.setSelCharOffset(-30);
        box.selectAll();
        // "b" now has -30 between two characters with 45, and a selection with differing offsets
        // must report no value rather than that of its first character.
        QVERIFY(!box.selCharOffset().has_value());
    }

    void paragraphProperties() {
        RichTextBox box;
        box.setText("one\r\ntwo\r\nthree");
        box.setSelStart(0);
        // Six units are "one", its break and the "t" of "two". Paragraph settings reach whole
        // paragraphs, so touching the second is enough to format it.
        box.setSelLength(6); // "one" and the start of "two"
        box.setSelAlignment(richtext::AlignCenter);
        box.setSelIndent(567);
        box.setSelHangingIndent(283);
        box.setSelRightIndent(1134);
        box.setBulletIndent(360);
        box.setSelBullet(true);
        QCOMPARE(box.selAlignment().value_or(-1), int(richtext::AlignCenter));
        QCOMPARE(box.selIndent().value_or(-1), 567);
        QCOMPARE(box.selHangingIndent().value_or(-1), 283);
        QCOMPARE(box.selRightIndent().value_or(-1), 1134);
        QCOMPARE(box.selBullet(), Tri::True);
        QCOMPARE(box.bulletIndent(), 360);
        box.selectAll();
        // The selection now takes in "three", which was not formatted, so the values differ:
        // alignment and indent have none and the bullet is mixed.
        QVERIFY(!box.selAlignment().has_value());
        QVERIFY(!box.selIndent().has_value());
        QCOMPARE(box.selBullet(), Tri::Mixed);
        box.setSelBullet(false);
        QCOMPARE(box.selBullet(), Tri::False);
        box.setSelTabCount(2);
        box.setSelTabs(1, 2000);
        QCOMPARE(box.selTabCount(), 2);
        // Only the second tab was set; the first must still have a position, 720, from the moment
        // the count was raised to 2.
        QCOMPARE(box.selTabs(0), 720);
        QCOMPARE(box.selTabs(1), 2000);
    }

    void plainDocumentsIgnoreFormatting() {
        RichTextBox box;
        box.setKind(Kind::Plain);
        box.setText("abc");
        box.selectAll();
        box.setSelBold(true);
        QCOMPARE(box.selBold(), Tri::False);
        QCOMPARE(box.selBullet(), Tri::False);
        QVERIFY(!box.insertObject(QString(SCRIVLET_TEST_DATA_DIR) + "/nothing.png"));
        // Unlike bold and bullets, tab stops do work in a plain document, and its selection can
        // still be read as RTF.
        box.setSelTabCount(1);
        box.setSelTabs(0, 1440);
        QCOMPARE(box.selTabs(0), 1440);
        QVERIFY(rtf::looksLikeRtf(box.selRTF()));
    }

    // --- Keys -------------------------------------------------------------------------------

    void protectedTextRefusesEdits_data() {
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("refused");
        // Characters 1 to 3, "bcd", are protected. Typing at 0 stays outside, and Delete at 0
        // removes only the "a". Backspace at 4 would remove the "d", so it is refused although the
        // caret is behind the protected part.
        QTest::newRow("typing inside") << 2 << int(Qt::Key_X) << true;
        QTest::newRow("typing before") << 0 << int(Qt::Key_X) << false;
        QTest::newRow("backspace into it") << 4 << int(Qt::Key_Backspace) << true;
        QTest::newRow("delete into it") << 0 << int(Qt::Key_Delete) << false;
        QTest::newRow("delete inside") << 1 << int(Qt::Key_Delete) << true;
        QTest::newRow("enter inside") << 3 << int(Qt::Key_Return) << true;
    }
    void protectedTextRefusesEdits() {
        QFETCH(int, caret);
        QFETCH(int, key);
        QFETCH(bool, refused);
        RichTextBox box;
        box.setText("abcdef");
        box.setSelStart(1);
        box.setSelLength(3);
        box.setSelProtected(true);
        QCOMPARE(box.selProtected(), Tri::True);
        box.show();
        box.setSelStart(caret);
        QTest::keyClick(box.editorWidget(), Qt::Key(key));
        // The text is unchanged exactly when the key was refused, so one comparison covers both
        // outcomes.
        QCOMPARE(box.text() == "abcdef", refused);
        box.setSelStart(1);
        box.setSelLength(1);
        // After an accepted key the text has shifted, so the selected character may be an
        // unprotected one, such as the "a" of "xabcdef". Hence the check is that "bcd" survives,
        // not that nothing was deleted.
        box.del();
        box.cut();
        QCOMPARE(box.text().contains("bcd"), true);
    }

    void keyFilterSeesCharactersFirst() {
        for (Kind kind : {Kind::Rich, Kind::Plain}) {
            RichTextBox box;
            box.setKind(kind);
            QString seen;
            // Returning true swallows the character. The filter must see all three, and only "<"
            // must be missing from the text.
            box.setKeyPressFilter([&seen](QChar c) {
                seen += c;
                return c == QLatin1Char('<');
            });
            box.show();
            QTest::keyClicks(box.editorWidget(), "a<b");
            QCOMPARE(seen, QString("a<b"));
            QCOMPARE(box.text(), QString("ab"));
        }
    }

    void editorCommandKeysAreLeftToTheMenus_data() {
        QTest::addColumn<int>("key");
        // Scintilla binds these keys by default to lower-casing, swapping lines, cutting a line
        // and duplicating. The capitals, the two lines and the full selection give such a command
        // something visible to change.
        QTest::newRow("Ctrl+U") << (Qt::CTRL | Qt::Key_U).toCombined();
        QTest::newRow("Ctrl+T") << (Qt::CTRL | Qt::Key_T).toCombined();
        QTest::newRow("Ctrl+L") << (Qt::CTRL | Qt::Key_L).toCombined();
        QTest::newRow("Ctrl+D") << (Qt::CTRL | Qt::Key_D).toCombined();
    }
    void editorCommandKeysAreLeftToTheMenus() {
        QFETCH(int, key);
        RichTextBox box;
        box.setKind(Kind::Plain);
        box.setText("One\r\nTwo");
        box.selectAll();
        box.show();
        // The row holds key and modifiers combined in one int, while keyClick() wants them apart,
        // so the mask splits them again.
        QTest::keyClick(box.editorWidget(), Qt::Key(key & ~Qt::KeyboardModifierMask),
                        Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
        QCOMPARE(box.text(), QString("One\r\nTwo"));
    }

    void insertKeyTogglesOverwrite() {
        for (Kind kind : {Kind::Rich, Kind::Plain}) {
            RichTextBox box;
            box.setKind(kind);
            QSignalSpy spy(&box, &RichTextBox::overwriteModeChanged);
            box.show();
            QTest::keyClick(box.editorWidget(), Qt::Key_Insert);
            QCOMPARE(spy.count(), 1);
            // The first press must report true, which shows that a new box starts in insert mode.
            QCOMPARE(spy.at(0).at(0).toBool(), true);
            QVERIFY(box.overwriteMode());
        }
    }

    void pictureBecomesAnImage() {
        QImage img(4, 3, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(path("pic.png")));
        TestEnv::writeFile(path("other.bin"), "data");
        RichTextBox box;
        box.setText("ab");
        box.setSelStart(1);
        QVERIFY(box.insertObject(path("pic.png")));
        // A picture occupies a single position, held by the object replacement character, so the
        // text grows by one unit at the caret.
        QCOMPARE(box.text(), QString("a") + QChar(QChar::ObjectReplacementCharacter) + "b");
        // This file is not a picture, yet the insertion succeeds and the file's name appears in
        // the text. Only the missing file below makes the call return false.
        QVERIFY(box.insertObject(path("other.bin")));
        QVERIFY(box.text().contains("other.bin"));
        QVERIFY(!box.insertObject(path("missing.png")));
    }

    void printsToAJob_data() {
        addKinds();
        QTest::addColumn<int>("selected");
        // A selection length of 0 stands for printing the whole document; 3 prints just the first
        // three characters.
        QTest::newRow("rich, all") << Kind::Rich << 0;
        QTest::newRow("rich, selection") << Kind::Rich << 3;
        QTest::newRow("plain, all") << Kind::Plain << 0;
        QTest::newRow("plain, selection") << Kind::Plain << 3;
    }
    void printsToAJob() {
        QFETCH(Kind, kind);
        QFETCH(int, selected);
        RichTextBox box;
        box.setKind(kind);
        box.setText("first page\r\nsecond line");
        box.setSelStart(0);
        box.setSelLength(selected);
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path("print.pdf"));
        // All rows print to the same name. Without the removal, the PDF from an earlier row would
        // satisfy the check even if this one printed nothing.
        QFile::remove(path("print.pdf"));
        box.selPrint(&printer);
        QVERIFY(TestEnv::readFile(path("print.pdf")).startsWith("%PDF"));
    }

    // RTF read into a shown box is laid out at the box's width, in time to its end.
    void rtfReadIntoAShownBoxIsLaidOut() {
        RichTextBox box;
        box.resize(300, 200);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.setTextRTF(numberedParagraphs(3000, " of a long text."));
        QVERIFY(box.richDocument()->pageSize().width() > 100);
        const QTextBlock last = box.richDocument()->lastBlock();
        QCOMPARE(last.text(), QString("The last paragraph."));
        QTRY_VERIFY_WITH_TIMEOUT(last.layout() && last.layout()->lineCount() > 0, waits::Events);
    }

    // A long document is laid out only as far as it has been shown or reached. The scroll
    // bar's range is an estimate until the layout reaches the end; edits before and past the
    // laid-out part leave no paragraph without lines.
    void longDocumentsAreLaidOutWhereShown() {
        RichTextBox box;
        QVERIFY(showLongDocument(box));
        QTextDocument* doc = box.richDocument();
        auto* edit = qobject_cast<QTextEdit*>(box.editorWidget());
        QScrollBar* bar = edit->verticalScrollBar();
        // The shown part is laid out; the rest stays so while Qt's own layout would go on.
        QTRY_VERIFY_WITH_TIMEOUT(firstBlockWithoutLines(doc) > 0, waits::Events);
        QVERIFY(waits::pastTimers(400));
        const int laid = firstBlockWithoutLines(doc);
        QVERIFY2(laid > 0 && laid < doc->blockCount() / 10, qPrintable(QString::number(laid)));
        const int estimate = bar->maximum();

        // Typing at the top, a new paragraph taken back, an edit far past the laid-out part.
        box.setFocus();
        QTest::keyClicks(edit, "Typed ");
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTextCursor far(doc);
        far.setPosition(doc->characterCount() * 3 / 4);
        far.insertText("Inserted far down. ");
        QVERIFY(firstBlockWithoutLines(doc) > 0);
        // The middle of the scroll bar shows the middle of the text; typing there.
        bar->setValue(bar->maximum() / 2);
        edit->viewport()->repaint();
        const int shown = edit->cursorForPosition(QPoint(20, 20)).blockNumber();
        QVERIFY2(qAbs(shown - doc->blockCount() / 2) < doc->blockCount() / 5,
                 qPrintable(QString::number(shown)));
        QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QTest::keyClicks(edit, "Middle ");
        QVERIFY(firstBlockWithoutLines(doc) > shown);
        // Select All lays out the rest but leaves the view where it is.
        const int viewed = bar->value();
        box.selectAll();
        QCOMPARE(bar->value(), viewed);

        QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(firstBlockWithoutLines(doc), -1);
        QVERIFY(doc->toPlainText().startsWith("Typed Paragraph 0 "));
        QVERIFY(doc->toPlainText().contains("Inserted far down. "));
        QVERIFY(doc->toPlainText().endsWith("The last paragraph."));
        QVERIFY(bar->maximum() - bar->value() < edit->viewport()->height());
        QVERIFY(edit->viewport()->rect().contains(edit->cursorRect().center()));
        const int whole = bar->maximum();
        QVERIFY2(qAbs(estimate - whole) < whole / 5,
                 qPrintable(QString("%1 %2").arg(estimate).arg(whole)));
    }

    // A long document cut below the length laid out as needed is laid out to its end.
    void aLongDocumentCutShortIsLaidOutToItsEnd() {
        RichTextBox box;
        QVERIFY(showLongDocument(box));
        QTextDocument* doc = box.richDocument();
        auto* edit = qobject_cast<QTextEdit*>(box.editorWidget());
        QScrollBar* bar = edit->verticalScrollBar();
        bar->setValue(bar->maximum() * 3 / 10); // the text stays taller than the window
        QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QTest::keyClicks(edit, "Typed ");
        QVERIFY(firstBlockWithoutLines(doc) > 0);
        QTextCursor cut(doc);
        cut.setPosition(doc->characterCount() * 4 / 10);
        cut.setPosition(doc->characterCount() * 9 / 10, QTextCursor::KeepAnchor);
        cut.removeSelectedText();
        QVERIFY(doc->characterCount() < 1000000);
        QTRY_COMPARE_WITH_TIMEOUT(firstBlockWithoutLines(doc), -1, waits::Events);
        QVERIFY(doc->toPlainText().endsWith("The last paragraph."));
    }

    // Random edits, undo and redo, scrolls, clicks, pages and resizes of a long document that
    // is laid out as needed: in the end every paragraph is laid out, in order.
    void randomUseLeavesALongDocumentLaidOutInOrder() {
        RichTextBox box;
        QVERIFY(showLongDocument(box));
        QTextDocument* doc = box.richDocument();
        auto* edit = qobject_cast<QTextEdit*>(box.editorWidget());
        QScrollBar* bar = edit->verticalScrollBar();
        QRandomGenerator random(7);
        for (int step = 0; step < 300; ++step) {
            const int length = doc->characterCount() - 1;
            QTextCursor c(doc);
            switch (random.bounded(8)) {
            case 0:
                bar->setValue(random.bounded(bar->maximum() + 1));
                edit->viewport()->repaint();
                break;
            case 1:
                QTest::mouseClick(edit->viewport(), Qt::LeftButton, {},
                                  QPoint(20 + random.bounded(300), 10 + random.bounded(250)));
                QTest::keyClicks(edit, "ab");
                break;
            case 2:
                c.setPosition(random.bounded(length));
                c.setPosition(qMin(length, c.position() + random.bounded(5000)),
                              QTextCursor::KeepAnchor);
                c.removeSelectedText();
                break;
            case 3:
                c.setPosition(random.bounded(length));
                c.insertText("inserted\nlines\n");
                break;
            case 4:
                edit->undo();
                break;
            case 5:
                edit->redo();
                break;
            case 6:
                QTest::keyClick(edit, Qt::Key_PageDown);
                break;
            default:
                if (random.bounded(10) == 0)
                    box.resize(300 + random.bounded(300), 200 + random.bounded(200));
                else
                    QTest::keyClick(edit, Qt::Key_Down);
            }
            if (step % 50 == 0) QTest::qWait(20);
        }
        QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(firstBlockWithoutLines(doc), -1, waits::Events);
        QVERIFY(edit->viewport()->rect().contains(edit->cursorRect().center()));
        qreal top = -1;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            const qreal y = doc->documentLayout()->blockBoundingRect(b).top();
            QVERIFY2(y >= top, qPrintable(QString::number(b.blockNumber())));
            top = y;
        }
    }

    void caretRectFollowsTheCaret() {
        for (Kind kind : {Kind::Rich, Kind::Plain}) {
            RichTextBox box;
            box.setKind(kind);
            box.resize(300, 200);
            box.setText("a\r\nb\r\nc");
            box.show();
            QVERIFY(QTest::qWaitForWindowExposed(&box));
            box.setSelStart(0);
            const QRect first = box.caretRect();
            // "a" and its break take 0 to 2, "b" and its break 3 to 5, so 6 is the start of the
            // third line.
            box.setSelStart(6);
            QVERIFY(box.caretRect().top() > first.top());
            // Checks that the rectangle is given in the coordinates of the box itself, with the
            // caret inside its visible area.
            QVERIFY(box.rect().contains(box.caretRect().topLeft()));
        }
    }
};

// Supplies a main() with a QApplication, which the widgets need, and runs the private slots as
// tests.
QTEST_MAIN(TestRichTextBox)
#include "tst_richtextbox.moc"
