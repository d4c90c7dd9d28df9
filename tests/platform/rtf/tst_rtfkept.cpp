// What word processors' files hold beyond the text we show: kept as RTF and written back in
// place (footnotes, headers and footers, bookmarks, comments, equations, page settings),
// shown where we can (footnote marks, page numbers, field results, symbol fonts).
#include "LibreOffice.h"
#include "Prerequisite.h"
#include "Waits.h"
#include "platform/RichTextBox.h"
#include "platform/rtf/Rtf.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

namespace {

// Returns an empty array when the file can't be opened, with no message of its own. A test that
// uses the result directly then fails at its first comparison, while others check isEmpty() first
// so that the cause is plain.
QByteArray fixture(const QString& name) {
    QFile f(QStringLiteral(SCRIVLET_TEST_DATA_DIR "/platform/rtf/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every kept group of the document: header groups first, then the anchors in order.
QList<QByteArray> keptGroups(const QTextDocument& doc) {
    QList<QByteArray> out;
    // Header groups have no place in the text, so they hang on the root frame's format as one byte
    // array. The walk over the blocks below would not meet them.
    const QByteArray header =
        doc.rootFrame()->frameFormat().property(rtf::KeptHeaderProperty).toByteArray();
    if (!header.isEmpty()) out << header;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            // Qt merges neighbouring characters of equal format into one fragment. Two anchors
            // side by side with the same group thus form one fragment of length 2, and the loop
            // adds the group once per character, so a lost or doubled anchor changes the list.
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.objectType() == rtf::KeptObjectType)
                for (int i = 0; i < it.fragment().length(); ++i)
                    out << rtf::keptRtf(f);
        }
    return out;
}

// The text a reader sees, without the anchors of kept groups.
QString shown(const QTextDocument& doc) {
    // toPlainText() keeps an anchor as U+FFFC. Positions found in the result of this function are
    // therefore not document positions once an anchor has been dropped before them.
    QString t = doc.toPlainText();
    t.remove(QChar::ObjectReplacementCharacter);
    return t;
}

// The format of the character right after the text in after. A cursor reports the format of the
// character before it, hence the extra 1: in "A sentence with a note1", "a note" starts at 16, the
// cursor goes to 16 + 6 + 1 = 23, and the format is that of the "1" at 22. The text must occur in
// the document, since a failed search (-1) would give some unrelated position.
QTextCharFormat formatAt(const QTextDocument& doc, const QString& after) {
    // QTextCursor takes a non-const document, so the const is cast away; the cursor is used for
    // reading here and changes nothing.
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    c.setPosition(doc.toPlainText().indexOf(after) + int(after.size()) + 1);
    return c.charFormat();
}

// LibreOffice's HTML export of each file, as text: tags dropped, blanks folded.
QStringList libreOfficeText(const QList<QByteArray>& rtfs) {
    // An empty list means that something failed: no program, a file that can't be written or read,
    // or a failed conversion. The caller tells this from success by comparing sizes.
    if (libreoffice::program().isEmpty()) return {};
    QTemporaryDir tmp;
    QStringList inputs;
    // Files are named by their index, so f0.rtf comes back as f0.html and the result keeps the
    // order of the input.
    for (int i = 0; i < rtfs.size(); ++i) {
        QFile f(tmp.filePath(QStringLiteral("f%1.rtf").arg(i)));
        if (!f.open(QIODevice::WriteOnly)) return {};
        // The bytes may still sit in QFile's buffer after this call. The file is closed when f
        // goes out of scope at the end of the pass, so the data is on disk before the conversion
        // starts.
        f.write(rtfs[i]);
        inputs << f.fileName();
    }
    if (!libreoffice::convert(inputs, QStringLiteral("html"), tmp.filePath(QStringLiteral("out")),
                              tmp.path()))
        return {};
    QStringList out;
    for (int i = 0; i < rtfs.size(); ++i) {
        QFile f(tmp.filePath(QStringLiteral("out/f%1.html").arg(i)));
        if (!f.open(QIODevice::ReadOnly)) return {};
        QString html = QString::fromUtf8(f.readAll());
        // The head goes first and with its content: a title or style sheet between its tags would
        // otherwise survive as text when the tags are removed. The dot has to match line ends too,
        // because the head spans several lines.
        html.remove(QRegularExpression(QStringLiteral("<head>.*</head>"),
                                       QRegularExpression::DotMatchesEverythingOption));
        html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        // Folding blanks makes the comparison independent of where the export wraps its lines.
        out << html.simplified();
    }
    return out;
}

} // namespace

// The slots build their own documents and boxes and share no members, so they can run alone. The
// clipboard is the one thing two of them have in common, and both fill it before they read it. A
// slot ending in _data supplies the rows for the slot of the same name.
class TestRtfKept : public QObject {
    Q_OBJECT
private slots:
    void keptGroupsComeBackByteForByte_data();
    void keptGroupsComeBackByteForByte();
    void shownContent();
    void anchorsFollowEdits();
    void libreOfficeReadsTheSameAfterSaving();
    void plainCopyHasFootnoteMarksNotGroups();
    void headersFootersAndFootnotesShownReadOnly();
    void stripsFollowEditsAndUndo_data();
    void stripsFollowEditsAndUndo();
    void findSeesThroughKeptAnchors_data();
    void findSeesThroughKeptAnchors();
    void shapeTextShownWhereTheShapeStands_data();
    void shapeTextShownWhereTheShapeStands();
};

void TestRtfKept::keptGroupsComeBackByteForByte_data() {
    QTest::addColumn<QString>("name");
    // Pieces that must be found literally in the written file. They are checked apart from the
    // kept groups, so a reader that failed to keep a group at all is noticed as well.
    QTest::addColumn<QStringList>("holds");
    QTest::newRow("LibreOffice") << QStringLiteral("footnote-header.libreoffice.rtf")
                                 << QStringList{"{\\*\\footnote \\chftn", "{\\header", "{\\footer",
                                                "\\paperh16838", "{\\info"};
    // RTF doubles a literal backslash, so the equation's instruction stands in the file as EQ
    // \\f(1,2), which takes four backslashes in C++.
    QTest::newRow("by hand") << QStringLiteral("fields-symbols.hand.rtf")
                             << QStringList{"{\\*\\bkmkstart mark}",
                                            "{\\*\\annotation",
                                            "{\\footer",
                                            "\\pgnstart3",
                                            "EQ \\\\f(1,2)",
                                            "{\\*\\atnid HK}",
                                            "{\\*\\fldinst NUMPAGES}",
                                            "{\\shp{\\*\\shpinst"};
}

// Checks in three steps: the named pieces are in the output, the groups the reader kept are in it
// byte for byte, and a second reading yields the same groups and the same visible text.
void TestRtfKept::keptGroupsComeBackByteForByte() {
    QFETCH(QString, name);
    QFETCH(QStringList, holds);
    const QByteArray original = fixture(name);
    QVERIFY(!original.isEmpty());
    QTextDocument doc;
    rtf::read(original, doc);
    const QList<QByteArray> kept = keptGroups(doc);
    QVERIFY(!kept.isEmpty());
    const QByteArray written = rtf::write(doc);
    for (const QString& h : holds)
        QVERIFY2(written.contains(h.toLatin1()), qPrintable(h));
    // The first 60 bytes of a missing group go into the failure message, since a group can be very
    // long.
    for (const QByteArray& k : kept)
        QVERIFY2(written.contains(k), k.left(60).constData());
    QTextDocument again;
    rtf::read(written, again);
    // contains() above can't notice a group that was written twice or in another order; comparing
    // the two lists does.
    QCOMPARE(keptGroups(again), kept);
    QCOMPARE(shown(again), shown(doc));
}

void TestRtfKept::shownContent() {
    QTextDocument doc;
    rtf::read(fixture(QStringLiteral("fields-symbols.hand.rtf")), doc);
    // value() gives an empty string past the end of the list, so a document with too few
    // paragraphs fails the comparison instead of stopping the program on a bad index.
    const QStringList lines = shown(doc).split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), QStringLiteral("Page 1 of 7."));
    // "A" and "marked" touch because the bookmark's anchor stands between them and shown() has
    // removed it.
    QCOMPARE(lines.value(1), QStringLiteral("Amarked word and an equation  here."));
    // Symbol bytes are the Symbol font's characters, Wingdings' the private use area
    QCOMPARE(lines.value(2), QString::fromUtf8("Symbol \u2295 \u03b1\u03b2 and Wingdings \uf0fc "
                                               "and \u2022 end."));
    QVERIFY(!shown(doc).contains(QLatin1String("Check this")));

    QTextDocument lo;
    rtf::read(fixture(QStringLiteral("footnote-header.libreoffice.rtf")), lo);
    QCOMPARE(shown(lo).split(QLatin1Char('\n')).value(0),
             QStringLiteral("A sentence with a note1 and more text."));
    // The character after "a note" is the footnote mark. It is ordinary text with superscript
    // formatting, and the note itself is reachable through its tool tip.
    const QTextCharFormat mark = formatAt(lo, QStringLiteral("a note"));
    QCOMPARE(mark.verticalAlignment(), QTextCharFormat::AlignSuperScript);
    QVERIFY2(mark.toolTip().contains(QLatin1String("The footnote text.")),
             qPrintable(mark.toolTip()));
    // The header belongs to the page, not to the running text, so it must not turn up among the
    // paragraphs.
    QVERIFY(!shown(lo).contains(QLatin1String("Header line")));
    // Written back, the mark is the footnote's \chftn, not a "1".
    QVERIFY(!rtf::write(lo).contains("note1"));
}

void TestRtfKept::anchorsFollowEdits() {
    QTextDocument doc;
    rtf::read(fixture(QStringLiteral("fields-symbols.hand.rtf")), doc);
    const QString text = doc.toPlainText();
    // The first paragraph, "Page 1 of 7.", has no capital A, so the search finds the one that
    // opens the second paragraph. The bookmark's anchor comes right after it.
    const int bookmark = text.indexOf(QLatin1String("A")) + 1;
    QCOMPARE(text.at(bookmark), QChar(QChar::ObjectReplacementCharacter));
    QTextCursor c(&doc);
    c.setPosition(bookmark);
    // The cursor stands between "A" and the anchor, so the new text goes in front of the group and
    // pushes the anchor four places on. It takes its format from the "A" before it; with the
    // anchor's format it would be taken for anchors itself.
    c.insertText(QStringLiteral("new "));
    QByteArray out = rtf::write(doc);
    QVERIFY(out.contains("new {\\*\\bkmkstart mark}marked"));
    // Deleting the anchor deletes the group.
    c.setPosition(bookmark + 4);
    // deleteChar() removes the character after the cursor. "new " has four characters, so the
    // anchor now stands at bookmark + 4.
    c.deleteChar();
    out = rtf::write(doc);
    QVERIFY(!out.contains("bkmkstart"));
    // The start and the end of a bookmark are two separate anchors, and deleting one leaves the
    // other in the file.
    QVERIFY(out.contains("bkmkend"));
}

void TestRtfKept::libreOfficeReadsTheSameAfterSaving() {
    if (prerequisite::skipAllowed("libreoffice")) QSKIP("SCRIVLET_ALLOW_SKIP names libreoffice");
    QList<QByteArray> files;
    for (const char* n : {"footnote-header.libreoffice.rtf", "fields-symbols.hand.rtf"}) {
        const QByteArray original = fixture(QLatin1String(n));
        QTextDocument doc;
        rtf::read(original, doc);
        // Originals take the even places and our saved versions the odd ones, which is the order
        // the comparison loop at the end relies on.
        files << original << rtf::write(doc);
    }
    const QStringList text = libreOfficeText(files);
    // A failed conversion gives an empty list, and this stops the test before text[0] is used.
    QVERIFY2(text.size() == files.size(), "LibreOffice (soffice) is needed for this test");
    // Entry 0 is the untouched LibreOffice fixture. If the export left out footnotes or headers,
    // both sides would lack them and the comparison below would prove nothing.
    QVERIFY(text[0].contains(QLatin1String("The footnote text.")));
    QVERIFY(text[0].contains(QLatin1String("Header line")));
    for (int i = 0; i < text.size(); i += 2)
        QCOMPARE(text[i + 1], text[i]);
}

void TestRtfKept::plainCopyHasFootnoteMarksNotGroups() {
    // Goes through the box's own copy() and the real clipboard, because the plain text offered
    // there is made separately from what the document holds: a raw copy would carry U+FFFC for the
    // anchors.
    richtext::RichTextBox box;
    box.setTextRTF(fixture(QStringLiteral("footnote-header.libreoffice.rtf")));
    box.selectAll();
    box.copy();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    QVERIFY2(data->text().startsWith(QLatin1String("A sentence with a note1 and more text.")),
             qPrintable(data->text()));
    QVERIFY(!data->text().contains(QChar::ObjectReplacementCharacter));
    // The mark "1" travels with the sentence, but the note behind it does not.
    QVERIFY(!data->text().contains(QLatin1String("footnote text")));
}

void TestRtfKept::headersFootersAndFootnotesShownReadOnly() {
    QTextDocument doc;
    rtf::read(fixture(QStringLiteral("fields-symbols.hand.rtf")), doc);
    // The page number field in the footer appears with its result, so the entry reads "Page 1" and
    // not the field's instruction.
    QCOMPARE(rtf::headersAndFooters(doc), QStringList{QStringLiteral("Footer: Page 1")});
    richtext::RichTextBox box;
    box.setTextRTF(fixture(QStringLiteral("footnote-header.libreoffice.rtf")));
    // A child widget counts as visible once its parents are shown, so the isVisible() check below
    // depends on this call.
    box.show();
    // The strips are child labels of the box and are found by object name; findChild() returns
    // null when there is none.
    auto* strip = box.findChild<QLabel*>(QStringLiteral("pageStrip"));
    QVERIFY(strip);
    QCOMPARE(strip->text(), QStringLiteral("Header: Header line\nFooter: Page 1"));
    QVERIFY(strip->isVisible());
    auto* notes = box.findChild<QLabel*>(QStringLiteral("notesStrip"));
    QVERIFY(notes);
    // The "1 " after the heading is the note's mark, the same one that stands in the text.
    QVERIFY2(notes->text().startsWith(QLatin1String("Footnotes\n1 ")) &&
                 notes->text().contains(QLatin1String("The footnote text.")),
             qPrintable(notes->text()));
    // The strip is not part of the text.
    QVERIFY(!box.textRTF().contains("Header: "));
    // The same box is used again on purpose: a document without header or footer has to remove the
    // strip left by the previous one. No events are processed in between, so the label must be
    // gone by the time setTextRTF() returns.
    box.setTextRTF("{\\rtf1 plain}");
    QVERIFY(!box.findChild<QLabel*>(QStringLiteral("pageStrip")));
}

void TestRtfKept::stripsFollowEditsAndUndo_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("strip");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("before"); // the text before the anchors to delete
    // How many characters to delete after the text in "before"; the last of them must be the
    // anchor.
    QTest::addColumn<int>("length");
    // the mark and the footnote's anchor after it
    QTest::newRow("footnote") << fixture(QStringLiteral("footnote-header.libreoffice.rtf"))
                              << "notesStrip"
                              << "The footnote text."
                              << "a note" << 2;
    // This header is declared after \sect, so it belongs to the second section and is kept by an
    // anchor at the start of that section's text. box.text() ends paragraphs with \r\n, which is
    // why the text to search for ends that way.
    QTest::newRow("header of a later section")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard First section.\\par\\sect"
                      "\\sectd{\\header\\pard Second header\\par}\\pard Second section.\\par}")
        << "pageStrip"
        << "Header: Second header"
        << "First section.\r\n"
        << 1;
}

void TestRtfKept::stripsFollowEditsAndUndo() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, strip);
    QFETCH(QString, line);
    QFETCH(QString, before);
    QFETCH(int, length);
    richtext::RichTextBox box;
    box.setTextRTF(rtf);
    box.show();
    auto shown = [&] {
        const auto* label = box.findChild<QLabel*>(strip);
        return label ? label->text() : QString();
    };
    QVERIFY2(shown().contains(line), qPrintable(shown()));
    const int at = int(box.text().indexOf(before) + before.size());
    QCOMPARE(box.text().at(at + length - 1), QChar(QChar::ObjectReplacementCharacter));
    box.setSelStart(at);
    box.setSelLength(length);
    box.del();
    QTRY_VERIFY_WITH_TIMEOUT(!shown().contains(line), waits::Events);
    box.undo();
    QTRY_VERIFY_WITH_TIMEOUT(shown().contains(line), waits::Events);
    // Typing elsewhere leaves the strip as it is, also once a refresh it might have started
    // (150 ms after an edit) would have run.
    box.setSelStart(0);
    box.setSelText(QStringLiteral("New "));
    QVERIFY(waits::pastTimers(500));
    QVERIFY(shown().contains(line));
}

void TestRtfKept::findSeesThroughKeptAnchors_data() {
    QTest::addColumn<QString>("needle");
    // Search flags as an int for QFETCH; 0 sets none of them.
    QTest::addColumn<int>("options");
    // "A{\\*\\bkmkstart mark}marked{\\*\\bkmkend mark} word" in the hand-made file
    QTest::newRow("bookmark start inside a word") << "Amarked" << int(richtext::WholeWord);
    QTest::newRow("bookmark end before a blank") << "marked word" << int(richtext::MatchCase);
    // A paragraph break is searched for as \r\n, the form text() uses as well.
    QTest::newRow("across a paragraph break") << "7.\r\nAmarked" << 0;
}

void TestRtfKept::findSeesThroughKeptAnchors() {
    QFETCH(QString, needle);
    QFETCH(int, options);
    richtext::RichTextBox box;
    box.setTextRTF(fixture(QStringLiteral("fields-symbols.hand.rtf")));
    const int at = box.find(needle, 0, options);
    QVERIFY(at >= 0);
    QCOMPARE(box.selStart(), at);
    // Makes sure that the match really spans an anchor. selText() shows the anchor, and
    // selSearchText() leaves it out and so equals the needle.
    QVERIFY(box.selText().contains(QChar::ObjectReplacementCharacter));
    QCOMPARE(box.selSearchText(), needle);
    // Replacing the match keeps the groups anchored in it.
    box.setSelText(QStringLiteral("REPLACED"));
    // Both bookmark groups must still be in the file, whether the replaced match held the start,
    // the end or neither side of one of them.
    const QByteArray out = box.textRTF();
    QVERIFY2(out.contains("REPLACED"), out.constData());
    QVERIFY(out.contains("{\\*\\bkmkstart mark}"));
    QVERIFY(out.contains("{\\*\\bkmkend mark}"));
    // The caret ends up behind the new word, whose eight letters give the 8, and not behind an
    // anchor that was kept.
    QCOMPARE(box.selStart(), int(box.text().indexOf(QLatin1String("REPLACED"))) + 8);
    // One undo has to bring back the old text together with the anchors in their old places, hence
    // the check on the exact sequence of bytes.
    box.undo();
    QVERIFY(box.textRTF().contains("{\\*\\bkmkstart mark}marked{\\*\\bkmkend mark} word"));
}

void TestRtfKept::shapeTextShownWhereTheShapeStands_data() {
    QTest::addColumn<QString>("name");
    // The paragraphs of the shape's text, joined by a line feed. The test takes the part after the
    // first line feed as its probe, so a row needs at least two paragraphs.
    QTest::addColumn<QString>("boxText");
    QTest::newRow("LibreOffice shape")
        << QStringLiteral("shape-text.libreoffice.rtf")
        << QStringLiteral("First line in the box\nSecond line in the box");
    QTest::newRow("old drawing object") << QStringLiteral("drawing-object.hand.rtf")
                                        << QString::fromUtf8("Old box caf\u00e9\nSecond paragraph");
}

void TestRtfKept::shapeTextShownWhereTheShapeStands() {
    QFETCH(QString, name);
    QFETCH(QString, boxText);
    const QByteArray original = fixture(name);
    QVERIFY(!original.isEmpty());
    richtext::RichTextBox box;
    box.resize(500, 400);
    box.setTextRTF(original);
    box.show();
    // The line height checked further down comes from the layout, so the box needs its final size
    // and must be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTextDocument* doc = box.richDocument();
    int at = -1;
    QTextCharFormat anchor;
    // Stops at the first fragment that carries text to show. The break leaves just the inner loop;
    // the test on at ends the outer one.
    for (QTextBlock b = doc->begin(); b.isValid() && at < 0; b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().hasProperty(rtf::KeptTextProperty)) {
                at = it.fragment().position();
                anchor = it.fragment().charFormat();
                break;
            }
    QVERIFY(at >= 0);
    QCOMPARE(anchor.objectType(), int(rtf::KeptObjectType));
    QCOMPARE(anchor.stringProperty(rtf::KeptTextProperty), boxText);
    // Drawn where the shape stands: its line is as tall as the box's two paragraphs.
    const QTextBlock block = doc->findBlock(at);
    // Lines are looked up by position within the block, so the block's start is subtracted from
    // the document position.
    const QTextLine line = block.layout()->lineForTextPosition(at - block.position());
    QVERIFY(line.isValid());
    // Two paragraphs in the anchor's font need more than twice its height, whereas an anchor
    // without the drawn text would leave the line at about one.
    QVERIFY2(line.height() > 2 * QFontMetricsF(anchor.font()).height(),
             qPrintable(QString::number(line.height())));
    // Read-only: not part of the text, and saved once, inside the kept group.
    const QString probe = boxText.section(QLatin1Char('\n'), 1);
    QVERIFY(!box.text().contains(probe));
    QVERIFY(box.text().contains(QLatin1String(" after")));
    const QByteArray saved = box.textRTF();
    QVERIFY(saved.contains(rtf::keptRtf(anchor)));
    // Compared with the original and not with 1, because a file may itself hold the text more than
    // once. A higher count would mean that the shown text was also saved as ordinary text.
    QCOMPARE(saved.count(probe.toLatin1()), original.count(probe.toLatin1()));
    QTextDocument again;
    rtf::read(saved, again);
    QCOMPARE(keptGroups(again), keptGroups(*doc));
    // A plain copy carries neither the shown text nor the group.
    box.selectAll();
    box.copy();
    const QString plain = QGuiApplication::clipboard()->text();
    QVERIFY2(plain.contains(QLatin1String(" after")), qPrintable(plain));
    QVERIFY(!plain.contains(probe));
    // These are RTF words from the groups of the two kinds of shape; finding one would mean that
    // raw RTF had reached the plain text.
    QVERIFY(!plain.contains(QLatin1String("shp")) && !plain.contains(QLatin1String("dptx")));
}

QTEST_MAIN(TestRtfKept)
#include "tst_rtfkept.moc"
