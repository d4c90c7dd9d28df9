// One row per feature: the RTF is read, the formatting at the marker "X" is checked, then the
// document is written and read back and checked again.
#include "platform/rtf/Rtf.h"

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace {

// Makes a body into a whole document. Rows can count on font 0 being Arial, font 1 Courier New,
// colour 1 red and colour 2 yellow: the empty entry before the first semicolon of the colour table
// is number 0.
QByteArray wrap(const QByteArray& body) {
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier "
           "New;}}{\\colortbl ;\\red255\\green0\\blue0;\\red255\\green255\\blue0;}" +
           body + "}";
}

// Checks one "key=value" probe against the character at the first "X" and its paragraph.
QString probe(const QTextDocument& doc, const QString& check) {
    // The first capital X is the marker, so a row must not have another one in the text before it.
    const int at = doc.toPlainText().indexOf(QLatin1Char('X'));
    if (at < 0) return QStringLiteral("no marker");
    // QTextCursor takes a non-const document; the cursor is used for reading only.
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    // A cursor reports the format of the character before it, so it has to stand just after the
    // marker. For "a\b X" a cursor in front of the X would report the plain "a".
    c.setPosition(at + 1);
    const QTextCharFormat f = c.charFormat();
    const QTextBlock b = c.block();
    const QTextBlockFormat bf = b.blockFormat();
    const QString key = check.section(QLatin1Char('='), 0, 0);
    // The wanted value is everything after the first "=", later "=" signs included; the address in
    // the hyperlink row has two of them.
    const QString want = check.section(QLatin1Char('='), 1);
    // Enumerators are compared as their numbers and lengths as twips. At 96 pixels to the inch a
    // pixel is 1440 / 96 = 15 twips, so a left margin of 96 is reported as 1440.
    QString have;
    if (key == QLatin1String("bold"))
        have = f.fontWeight() >= QFont::Bold ? "1" : "0";
    else if (key == QLatin1String("italic"))
        have = f.fontItalic() ? "1" : "0";
    else if (key == QLatin1String("underline"))
        have = f.fontUnderline() ? "1" : "0";
    else if (key == QLatin1String("strike"))
        have = f.fontStrikeOut() ? "1" : "0";
    else if (key == QLatin1String("font"))
        have = f.fontFamilies().toStringList().value(0);
    else if (key == QLatin1String("size"))
        have = QString::number(f.fontPointSize());
    else if (key == QLatin1String("color"))
        have = f.foreground().color().name();
    else if (key == QLatin1String("bg"))
        have = f.background().color().name();
    else if (key == QLatin1String("valign"))
        have = QString::number(int(f.verticalAlignment()));
    else if (key == QLatin1String("offset"))
        have = QString::number(f.intProperty(rtf::CharOffsetProperty));
    else if (key == QLatin1String("protect"))
        have = f.boolProperty(rtf::ProtectedProperty) ? "1" : "0";
    else if (key == QLatin1String("link"))
        have = f.anchorHref();
    else if (key == QLatin1String("align"))
        have = QString::number(int(bf.alignment() & Qt::AlignHorizontal_Mask));
    else if (key == QLatin1String("indents"))
        have = QStringLiteral("%1,%2,%3")
                   .arg(qRound(bf.leftMargin() * 15))
                   .arg(qRound(bf.rightMargin() * 15))
                   .arg(qRound(bf.textIndent() * 15));
    else if (key == QLatin1String("spacing"))
        have = QStringLiteral("%1,%2")
                   .arg(qRound(bf.topMargin() * 15))
                   .arg(qRound(bf.bottomMargin() * 15));
    else if (key == QLatin1String("tabs")) {
        QStringList t;
        // Each stop becomes position:type, with Qt's numbers for the type: 0 left, 1 right, 2
        // centre.
        for (const QTextOption::Tab& tab : bf.tabPositions())
            t << QStringLiteral("%1:%2").arg(qRound(tab.position * 15)).arg(int(tab.type));
        have = t.join(QLatin1Char(','));
    } else if (key == QLatin1String("list")) {
        // Reported as style/indent/number. Qt's styles are negative (-1 disc, -2 circle, -4
        // decimal, -5 lower-case letters), and itemNumber() counts from 0, hence the + 1. A
        // paragraph in no list gives "none".
        const QTextList* l = b.textList();
        have = l ? QStringLiteral("%1/%2/%3")
                       .arg(int(l->format().style()))
                       .arg(l->format().indent())
                       .arg(l->itemNumber(b) + 1)
                 : QStringLiteral("none");
    } else if (key == QLatin1String("pagebreak"))
        have = bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore ? "1" : "0";
    else if (key == QLatin1String("text")) {
        // Paragraphs are joined with "|", so an empty one shows as two bars side by side and a
        // stray one at the end as a trailing bar.
        QStringList blocks;
        for (QTextBlock x = doc.begin(); x.isValid(); x = x.next())
            blocks << x.text();
        have = blocks.join(QLatin1Char('|'));
    } else if (key == QLatin1String("blocks"))
        have = QString::number(doc.blockCount());
    else
        return QStringLiteral("unknown probe ") + key;
    // An empty result means the probe matched; any other result is the failure message. A mistyped
    // key or a body without the marker therefore fails its row instead of passing unnoticed.
    return have == want ? QString() : QStringLiteral("%1: have %2, want %3").arg(key, have, want);
}

} // namespace

class TestRtfRoundTrip : public QObject {
    Q_OBJECT
private slots:
    void feature_data();
    void feature();
    void picture();
    void selection();
};

// Each row pairs a body with one probe, and feature() applies the probe twice. The column names
// must match the QFETCH names there.
void TestRtfRoundTrip::feature_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("check");
    QTest::newRow("bold") << QByteArray("a\\b X\\b0 b") << "bold=1";
    QTest::newRow("bold off") << QByteArray("\\b a\\b0 X") << "bold=0";
    QTest::newRow("italic") << QByteArray("\\i X") << "italic=1";
    QTest::newRow("underline") << QByteArray("\\ul X\\ulnone") << "underline=1";
    QTest::newRow("underline dotted") << QByteArray("\\uld X") << "underline=1";
    QTest::newRow("strike") << QByteArray("\\strike X") << "strike=1";
    QTest::newRow("font") << QByteArray("\\f1 X") << "font=Courier New";
    // \fs counts half points: 21 / 2 = 10.5.
    QTest::newRow("half-point size") << QByteArray("\\fs21 X") << "size=10.5";
    QTest::newRow("colour") << QByteArray("\\cf1 X") << "color=#ff0000";
    QTest::newRow("highlight") << QByteArray("\\highlight2 X") << "bg=#ffff00";
    QTest::newRow("shading") << QByteArray("\\chcbpat2 X") << "bg=#ffff00";
    // The numbers are QTextCharFormat's vertical alignments: 1 is superscript, 2 subscript.
    QTest::newRow("superscript") << QByteArray("\\super X") << "valign=1";
    QTest::newRow("subscript") << QByteArray("\\sub X") << "valign=2";
    QTest::newRow("raised") << QByteArray("\\up6 X") << "offset=60";
    QTest::newRow("lowered") << QByteArray("\\dn4 X") << "offset=-40";
    QTest::newRow("protected") << QByteArray("\\protect X\\protect0") << "protect=1";
    QTest::newRow("group scope") << QByteArray("{\\b a}X") << "bold=0";
    // \plain must drop \f1 and go back to the default font, which \deff0 makes Arial.
    QTest::newRow("plain") << QByteArray("\\b\\i\\f1\\plain X") << "font=Arial";
    QTest::newRow("hyperlink") << QByteArray(
                                      "{\\field{\\*\\fldinst{HYPERLINK \"https://e.org/?a=1&b=2\"}}"
                                      "{\\fldrslt{\\ul X}}} after")
                               << "link=https://e.org/?a=1&b=2";
    // The numbers in this and the next two rows are Qt's alignment flags: 4 centre, 2 right, 8
    // justify.
    QTest::newRow("centre") << QByteArray("\\pard\\qc X\\par") << "align=4";
    QTest::newRow("right") << QByteArray("\\pard\\qr X\\par") << "align=2";
    QTest::newRow("justify") << QByteArray("\\pard\\qj X\\par") << "align=8";
    QTest::newRow("indents") << QByteArray("\\pard\\li1440\\ri720\\fi-360 X\\par")
                             << "indents=1440,720,-360";
    QTest::newRow("spacing") << QByteArray("\\pard\\sb120\\sa240 X\\par") << "spacing=120,240";
    // \tqc and \tqr set the kind of the \tx that follows them; a \tx with neither is a left tab.
    QTest::newRow("tab stops") << QByteArray("\\pard\\tx720\\tqc\\tx2880\\tqr\\tx5760 X\\par")
                               << "tabs=720:0,2880:2,5760:1";
    QTest::newRow("page break") << QByteArray("a\\par\\pard\\pagebb X\\par") << "pagebreak=1";
    // The second paragraph has no \pn group of its own. It still belongs to the list because no
    // \pard comes between, so the X is item 2. The \pntext groups hold the bullet as plain text.
    QTest::newRow("old-style bullet")
        << QByteArray("\\pard{\\pntext\\f0 \\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf0{\\pntxtb\\'b7}}"
                      "\\fi-360\\li720 a\\par{\\pntext\\f0 \\'b7\\tab}X\\par\\pard z\\par")
        << "list=-1/1/2";
    QTest::newRow("old-style numbers")
        << QByteArray("\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta.}}X\\par")
        << "list=-4/1/1";
    // Here \pard ends the paragraph settings and \pn is given again, yet both paragraphs must
    // count as one list, or the X would be item 1.
    QTest::newRow("repeated old-style numbers")
        << QByteArray(
               "\\pard{\\*\\pn\\pnlvlbody\\pndec}a\\par\\pard{\\*\\pn\\pnlvlbody\\pndec}X\\par")
        << "list=-4/1/2";
    // \ls1 leads through the override table to list 7. The X is on its second level, which is
    // decimal (-4) at indent 2, and follows b there, so it is item 2; the "a" on the first level
    // is not counted.
    QTest::newRow("list table")
        << QByteArray("{\\*\\listtable{\\list{\\listlevel\\levelnfc4{\\leveltext\\'02\\'00.;}}"
                      "{\\listlevel\\levelnfc0{\\leveltext\\'02\\'01.;}}\\listid7}}"
                      "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
                      "\\pard\\ls1 a\\par\\pard\\ls1\\ilvl1 b\\par\\pard\\ls1\\ilvl1 X\\par")
        << "list=-4/2/2";
    // The level is only marked as a bullet (\levelnfc23); the circle has to come from the
    // character in its level text.
    QTest::newRow("circle bullets")
        << QByteArray("{\\*\\listtable{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u9702 ?;}}"
                      "\\listid3}}{\\*\\listoverridetable{\\listoverride\\listid3\\ls2}}"
                      "\\pard\\ls2 X\\par")
        << "list=-2/1/1";
    // \line stays within the paragraph as U+2028. A new paragraph would show as "a|X".
    QTest::newRow("line break") << QByteArray("a\\line X") << "text=a\u2028X";
    // The \par after the X closes its paragraph and must not add an empty one after it.
    QTest::newRow("empty paragraphs") << QByteArray("a\\par\\par X\\par") << "text=a||X";
    QTest::newRow("tab") << QByteArray("a\\tab X") << "text=a\tX";
}

void TestRtfRoundTrip::feature() {
    QFETCH(QByteArray, body);
    QFETCH(QString, check);
    QTextDocument doc;
    rtf::read(wrap(body), doc);
    QString fault = probe(doc, check);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    const QByteArray written = rtf::write(doc);
    // A fresh document, so the second probe can only see what the written RTF carries.
    QTextDocument again;
    rtf::read(written, again);
    fault = probe(again, check);
    QVERIFY2(fault.isEmpty(), qPrintable(fault + QStringLiteral("\nafter writing:\n") +
                                         QString::fromLatin1(written)));
}

void TestRtfRoundTrip::picture() {
    // A 2x3 PNG shown at 30x45 px (450 x 675 twips), and a metafile kept as a placeholder.
    QImage img(2, 3, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray png;
    {
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
    }
    // 450 / 15 = 30 and 675 / 15 = 45 pixels. The space after \pichgoal675 ends the control word;
    // without it the first hex digits would be read as part of the number.
    const QByteArray body = "a{\\pict\\pngblip\\picw2\\pich3\\picwgoal450\\pichgoal675 " +
                            png.toHex() + "}b{\\pict\\wmetafile8\\picw100\\pich100 0102ff}c";
    QTextDocument doc;
    rtf::read(wrap(body), doc);
    // The first pass checks what was read from the sample, the second what was read back after
    // writing. The last write is read back too, for the text check after the loop.
    for (int pass = 0; pass < 2; ++pass) {
        QList<QTextImageFormat> images;
        for (QTextBlock::iterator it = doc.begin().begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                images << it.fragment().charFormat().toImageFormat();
        QCOMPARE(images.size(), 2);
        QCOMPARE(images[0].width(), 30.0);
        QCOMPARE(images[0].height(), 45.0);
        const QVariant res = doc.resource(QTextDocument::ImageResource, QUrl(images[0].name()));
        QImage shown;
        // The resource must be the encoded picture: a variant holding a QImage would give no bytes
        // here, and the size check below would fail.
        shown.loadFromData(res.toByteArray());
        // The picture keeps its own 2x3 pixels; only the format carries the shown size.
        QCOMPARE(shown.size(), QSize(2, 3));
        QCOMPARE(images[1].property(rtf::PictDataProperty).toByteArray(),
                 QByteArray("\x01\x02\xff", 3));
        QVERIFY(!doc.resource(QTextDocument::ImageResource, QUrl(images[1].name())).isNull());
        const QByteArray written = rtf::write(doc);
        QVERIFY(written.contains("\\pngblip"));
        QVERIFY(written.contains("\\wmetafile8"));
        // Read into the same document, so finding two images in the next pass also shows that
        // reading replaces the old content.
        rtf::read(written, doc);
    }
    // toPlainText() has an object replacement character for each image; without them only the text
    // around the pictures is left.
    QCOMPARE(doc.toPlainText().remove(QChar::ObjectReplacementCharacter), QStringLiteral("abc"));
}

void TestRtfRoundTrip::selection() {
    // A selection carries its text and formatting; inserted, its paragraphs split the target.
    QTextDocument doc;
    rtf::read(wrap("\\pard\\qc one \\b two\\b0\\par\\pard three\\par"), doc);
    // The end position is not included: in "one two\nthree" position 4 is the "t" of "two" and 11
    // is the first "e" left out.
    const QByteArray sel = rtf::write(doc, 4, 11); // "two\nthr"
    QTextDocument target;
    target.setPlainText(QStringLiteral("[]"));
    QTextCursor c(&target);
    c.setPosition(1);
    rtf::insert(sel, c);
    QCOMPARE(target.toPlainText(), QStringLiteral("[two\nthr]"));
    QCOMPARE(target.begin().text(), QStringLiteral("[two"));
    QTextCursor at(&target);
    // Position 2 is just after the "t" of "two", so its format is the one reported.
    at.setPosition(2);
    QCOMPARE(at.charFormat().fontWeight(), int(QFont::Bold));
    // The cursor stood at 1 and seven characters went in, the paragraph break counting as one.
    QCOMPARE(c.position(), 8); // after the inserted text

    // A whole paragraph with its mark: what followed the cursor begins a new paragraph.
    QTextDocument t2;
    t2.setPlainText(QStringLiteral("xz"));
    QTextCursor c2(&t2);
    c2.setPosition(1);
    // Unlike reading a whole document, inserting keeps the final \par as a break.
    rtf::insert(wrap("\\pard a\\par"), c2);
    QCOMPARE(t2.toPlainText(), QStringLiteral("xa\nz"));
}

QTEST_MAIN(TestRtfRoundTrip)
#include "tst_rtfroundtrip.moc"
