// What a save keeps of files from word processors: nested tables, hidden text, embedded
// objects, styles, table and paragraph properties, pictures as read; and readings that used to
// lose text (deep groups, stray list groups) or numbers (lists in cells, plain copies).
#include "platform/RichTextBox.h"
#include "platform/rtf/Rtf.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

namespace {

QByteArray fixture(const QString& name) {
    QFile f(QStringLiteral(SCRIVLET_TEST_DATA_DIR "/platform/rtf/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString shown(const QString& text) {
    QString t = text;
    t.remove(QChar::ObjectReplacementCharacter);
    return t;
}

// A frame's tables and paragraphs as text: "[2x2 (a|b) ...]" for a table and its cells.
QString structure(QTextFrame* frame);

QString cellText(const QTextTableCell& cell) {
    QStringList parts;
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
        if (QTextFrame* f = it.currentFrame())
            parts << structure(f);
        else
            parts << shown(it.currentBlock().text());
    }
    return parts.join(QLatin1Char('|'));
}

QString structure(QTextFrame* frame) {
    QStringList parts;
    if (auto* t = qobject_cast<QTextTable*>(frame)) {
        for (int r = 0; r < t->rows(); ++r)
            for (int c = 0; c < t->columns(); ++c) {
                const QTextTableCell cell = t->cellAt(r, c);
                if (cell.row() == r && cell.column() == c) parts << "(" + cellText(cell) + ")";
            }
        return QStringLiteral("[%1x%2 ").arg(t->rows()).arg(t->columns()) + parts.join(' ') + "]";
    }
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* f = it.currentFrame())
            parts << structure(f);
        else
            parts << shown(it.currentBlock().text());
    }
    return parts.join(QLatin1Char('\n'));
}

QTextTable* firstTable(const QTextDocument& doc) {
    for (QTextFrame* f : doc.rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f)) return t;
    return nullptr;
}

// The character properties a written file leaves switched on at each paragraph mark outside
// groups, as "word@mark" (empty when every mark finds them off).
QStringList openAtMarks(const QByteArray& rtf) {
    static const QRegularExpression token(QStringLiteral(R"(\\([a-z]+)(-?\d*) ?|[{}])"));
    std::vector<QSet<QString>> stack(1);
    QStringList open;
    int marks = 0;
    for (auto it = token.globalMatch(QString::fromLatin1(rtf)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString t = m.captured(0);
        if (t == QLatin1String("{")) {
            stack.push_back(stack.back());
            continue;
        }
        if (t == QLatin1String("}")) {
            if (stack.size() > 1) stack.pop_back();
            continue;
        }
        const QString w = m.captured(1);
        const bool off = m.captured(2) == QLatin1String("0");
        QSet<QString>& on = stack.back();
        if (w == QLatin1String("par") || w == QLatin1String("cell")) {
            ++marks;
            for (const QString& p : on)
                open << QStringLiteral("%1@%2").arg(p).arg(marks);
        } else if (w == QLatin1String("plain") || w == QLatin1String("nosupersub")) {
            on.remove(QStringLiteral("super"));
            on.remove(QStringLiteral("sub"));
            on.remove(QStringLiteral("up"));
            on.remove(QStringLiteral("dn"));
            if (w == QLatin1String("plain")) on.clear();
        } else if (w == QLatin1String("super") || w == QLatin1String("sub") ||
                   w == QLatin1String("up") || w == QLatin1String("dn") ||
                   w == QLatin1String("b") || w == QLatin1String("i") || w == QLatin1String("v")) {
            if (off)
                on.remove(w);
            else
                on.insert(w);
            if (w == QLatin1String("up") || w == QLatin1String("dn"))
                on.remove(w == QLatin1String("up") ? QStringLiteral("dn") : QStringLiteral("up"));
        }
    }
    return open;
}

QTextCharFormat formatOf(const QTextDocument& doc, const QString& text) {
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    c.setPosition(doc.toPlainText().indexOf(text) + 1);
    return c.charFormat();
}

} // namespace

class TestRtfPreserve : public QObject {
    Q_OBJECT
private slots:
    void nestedTables_data();
    void nestedTables();
    void propertiesClosedAtParagraphMarks();
    void hiddenText_data();
    void hiddenText();
    void objectsKeptWhole();
    void stylesWrittenBack();
    void tableProperties();
    void paragraphAndCharacterProperties();
    void pictureInItsFormat();
    void listsInTableCells();
    void numbersOfOneListAcrossOverrides();
    void deepGroupsKeepTheirText();
    void plainCopyCarriesListMarkers();
    void insertedTextTakesNoNumbersOfItsFile();
};

void TestRtfPreserve::nestedTables_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Word's form, by hand")
        << "nested-tables.hand.rtf"
        << "Before the table.\n"
           "[2x2 (Outer one) (|[1x2 (Inner A) (Inner B)]|) (Second row) (Right)]\n"
           "After the table.";
    QTest::newRow("LibreOffice")
        << "nested-tables.libreoffice.rtf"
        << "Before\n"
           "[2x2 (Outer A) (Outer B|[2x2 (Inner 1) (Inner 2) (Inner 3) (Inner 4)]|After inner) "
           "(Outer C) (Outer D)]\n"
           "After";
}

void TestRtfPreserve::nestedTables() {
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QTextDocument doc;
    rtf::read(fixture(name), doc);
    QCOMPARE(structure(doc.rootFrame()), expected); // no fallback text beside the table
    const QByteArray written = rtf::write(doc);
    QVERIFY(written.contains("\\nestcell"));
    QVERIFY(!written.contains("FALLBACK"));
    QTextDocument again;
    rtf::read(written, again);
    QCOMPARE(structure(again.rootFrame()), expected);
    QCOMPARE(rtf::write(again), written);
}

void TestRtfPreserve::propertiesClosedAtParagraphMarks() {
    const QByteArray original = fixture(QStringLiteral("supsub-paragraph-end.hand.rtf"));
    QVERIFY(!openAtMarks(original).isEmpty()); // the file itself leaves \dn open
    QTextDocument doc;
    rtf::read(original, doc);
    const QByteArray written = rtf::write(doc);
    QCOMPARE(openAtMarks(written), QStringList());
    QTextDocument again;
    rtf::read(written, again);
    for (const char* word : {"1", "2", "up", "down", "Plain"}) {
        const QString w = QLatin1String(word);
        const QTextCharFormat a = formatOf(doc, w), b = formatOf(again, w);
        QCOMPARE(b.verticalAlignment(), a.verticalAlignment());
        QCOMPARE(b.intProperty(rtf::CharOffsetProperty), a.intProperty(rtf::CharOffsetProperty));
    }
    QCOMPARE(formatOf(again, "Plain").intProperty(rtf::CharOffsetProperty), 0);
}

void TestRtfPreserve::hiddenText_data() {
    QTest::addColumn<bool>("show");
    QTest::newRow("not shown") << false;
    QTest::newRow("shown") << true;
}

void TestRtfPreserve::hiddenText() {
    QFETCH(bool, show);
    rtf::ReadOptions options;
    options.showHidden = show;
    QTextDocument doc;
    rtf::read(fixture(QStringLiteral("hidden-text.hand.rtf")), doc, options);
    const QString text = shown(doc.toPlainText());
    QCOMPARE(text.contains(QLatin1String("hidden words")), show);
    QCOMPARE(text.contains(QLatin1String("bold hidden")), show);
    if (show) {
        const QTextCharFormat f = formatOf(doc, "hidden words");
        QVERIFY(f.boolProperty(rtf::HiddenProperty));
        QCOMPARE(f.underlineStyle(), QTextCharFormat::DotLine);
        QVERIFY(formatOf(doc, "bold hidden").fontWeight() >= QFont::Bold);
        QVERIFY(!formatOf(doc, "and more").boolProperty(rtf::HiddenProperty));
    }
    // Kept either way, and read back the same; the dotted line is not written as underline.
    const QByteArray written = rtf::write(doc);
    QVERIFY(!written.contains("\\ul"));
    for (bool showAgain : {false, true}) {
        options.showHidden = showAgain;
        QTextDocument again;
        rtf::read(written, again, options);
        QVERIFY2(shown(again.toPlainText()).contains(QLatin1String("hidden words")) == showAgain,
                 written.constData());
        QTextDocument visible;
        options.showHidden = true;
        rtf::read(rtf::write(again), visible, options);
        QVERIFY(formatOf(visible, "bold hidden").boolProperty(rtf::HiddenProperty));
        QVERIFY(formatOf(visible, "bold hidden").fontWeight() >= QFont::Bold);
        QVERIFY(formatOf(visible, "end").fontWeight() < QFont::Bold);
    }
}

void TestRtfPreserve::objectsKeptWhole() {
    const QByteArray original = fixture(QStringLiteral("object.hand.rtf"));
    QTextDocument doc;
    rtf::read(original, doc);
    // The first object shows its result picture, the second its result text in a box.
    QList<QTextCharFormat> objects;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text() == QString(QChar::ObjectReplacementCharacter))
                objects << it.fragment().charFormat();
    QCOMPARE(objects.size(), 2);
    QVERIFY(objects[0].isImageFormat());
    QCOMPARE(qRound(objects[0].toImageFormat().width()), 60);
    QCOMPARE(objects[1].stringProperty(rtf::KeptTextProperty), QStringLiteral("42"));
    QCOMPARE(shown(doc.toPlainText()),
             QStringLiteral("Before the object  and after it.\n"
                            "A second object with text for its result:  end."));
    // Saved, each object group goes back byte for byte, and only once.
    const QByteArray written = rtf::write(doc);
    for (const char* start : {"{\\object\\objemb", "{\\object\\objlink"}) {
        const int at = original.indexOf(start);
        int depth = 0, end = at;
        for (; end < original.size(); ++end) {
            if (original[end] == '{') ++depth;
            if (original[end] == '}' && --depth == 0) break;
        }
        const QByteArray group = original.mid(at, end + 1 - at);
        QCOMPARE(written.count(group), 1);
    }
    QCOMPARE(written.count("\\pict"), 1);
}

void TestRtfPreserve::stylesWrittenBack() {
    QFile corpus(QStringLiteral(SCRIVLET_RTF_CORPUS_DIR "/tables.libreoffice.rtf"));
    QVERIFY2(corpus.open(QIODevice::ReadOnly), "the RTF corpus is missing");
    QTextDocument doc;
    rtf::read(corpus.readAll(), doc);
    const QByteArray written = rtf::write(doc);
    QVERIFY(written.contains("{\\stylesheet"));
    QVERIFY(written.contains(" Table Heading;}"));
    QVERIFY(written.contains(" Table Contents;}"));
    QTextDocument again;
    rtf::read(written, again);
    QStringList styles, stylesAgain;
    for (QTextBlock a = doc.begin(), b = again.begin(); a.isValid(); a = a.next(), b = b.next()) {
        QVERIFY(b.isValid());
        styles << QString::number(a.blockFormat().intProperty(rtf::StyleProperty));
        stylesAgain << QString::number(b.blockFormat().intProperty(rtf::StyleProperty));
    }
    QCOMPARE(stylesAgain, styles);
    styles.removeDuplicates();
    QVERIFY(styles.size() > 2); // headings, table heading and contents, body text

    // A character style stands in a group of its own.
    QTextDocument cs;
    rtf::read("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\*\\cs10\\i Emphasis;}}a {\\cs10\\i b} c}", cs);
    QCOMPARE(formatOf(cs, "b").intProperty(rtf::CharStyleProperty), 10);
    QVERIFY(formatOf(cs, "b").fontItalic());
    QVERIFY(rtf::write(cs).contains("{\\cs10\\i b}"));
}

void TestRtfPreserve::tableProperties() {
    QTextDocument doc;
    rtf::read(fixture(QStringLiteral("nested-tables.hand.rtf")), doc);
    for (int pass = 0; pass < 2; ++pass) {
        QTextTable* t = firstTable(doc);
        QVERIFY(t);
        QCOMPARE(t->format().headerRowCount(), 1);
        const QTextTableCellFormat first = t->cellAt(0, 0).format().toTableCellFormat();
        const QTextTableCellFormat second = t->cellAt(0, 1).format().toTableCellFormat();
        // top and bottom borders only, not a box; the second cell has a background
        QVERIFY(first.topBorder() > 0 && first.bottomBorder() > 0);
        QCOMPARE(first.leftBorder(), 0.0);
        QCOMPARE(first.rightBorder(), 0.0);
        QCOMPARE(second.background().color(), QColor(200, 220, 240));
        const QByteArray written = rtf::write(doc);
        QVERIFY(written.contains("\\trhdr"));
        QVERIFY(written.contains("\\clbrdrt\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\cellx3000"));
        QVERIFY(written.contains("\\clcbpat2\\cellx6000"));
        rtf::read(written, doc);
    }
    // Shading of a percentage mixes black into the cell's white.
    QTextDocument shaded;
    rtf::read("{\\rtf1\\trowd\\clshdng2500\\cellx2000\\pard\\intbl a\\cell\\row}", shaded);
    QCOMPARE(firstTable(shaded)->cellAt(0, 0).format().background().color().red(), 191);
}

void TestRtfPreserve::paragraphAndCharacterProperties() {
    QTextDocument doc;
    rtf::read(fixture(QStringLiteral("paragraph-properties.hand.rtf")), doc);
    for (int pass = 0; pass < 2; ++pass) {
        QTextBlock b = doc.begin();
        QCOMPARE(b.blockFormat().lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
        QCOMPARE(b.blockFormat().lineHeight(), 150.0);
        b = b.next();
        QCOMPARE(b.blockFormat().lineHeightType(), int(QTextBlockFormat::FixedHeight));
        QCOMPARE(qRound(b.blockFormat().lineHeight() * 15), 400);
        b = b.next();
        QCOMPARE(rtf::keptRtf(b.blockFormat(), rtf::KeptParaProperty),
                 QByteArray("\\brdrt\\brdrs\\brdrw15\\brdrcf1\\brsp40\\brdrb\\brdrdb\\brdrw10"));
        b = b.next();
        QCOMPARE(b.blockFormat().stringProperty(rtf::TabLeadersProperty), QStringLiteral("1"));
        QCOMPARE(rtf::keptRtf(b.blockFormat(), rtf::KeptParaProperty), QByteArray("\\tb3000"));
        const QTextCharFormat spaced = formatOf(doc, "Spaced");
        QCOMPARE(spaced.fontLetterSpacingType(), QFont::AbsoluteSpacing);
        QCOMPARE(spaced.fontLetterSpacing(), 4.0);
        QCOMPARE(formatOf(doc, "squeezed").intProperty(rtf::CharSpacingProperty), -20);
        // right-to-left letters take \ab and \ai; the latin text after them does not
        const QTextCharFormat hebrew = formatOf(doc, QString::fromUtf8("\u05e9\u05dc"));
        QVERIFY(hebrew.fontWeight() >= QFont::Bold && hebrew.fontItalic());
        QVERIFY(formatOf(doc, "world").fontWeight() < QFont::Bold);
        const QByteArray written = rtf::write(doc);
        QVERIFY(written.contains("\\tldot\\tqr\\tx6000"));
        QVERIFY(written.contains("\\brdrcf"));
        rtf::read(written, doc);
    }
}

void TestRtfPreserve::pictureInItsFormat() {
    const QByteArray original = fixture(QStringLiteral("picture-jpeg.hand.rtf"));
    QTextDocument doc;
    rtf::read(original, doc);
    const QByteArray written = rtf::write(doc);
    // the same words and the same data: no PNG made of a JPEG
    QVERIFY(!written.contains("\\pngblip"));
    QVERIFY(written.contains("\\picscalex100\\picscaley100\\piccropl0\\piccropr0\\piccropt0"
                             "\\piccropb0\\picw423\\pich318\\jpegblip\\bliptag-12345"
                             "\\picwgoal240\\pichgoal180"));
    const auto hexOf = [](const QByteArray& rtf) {
        const int at = rtf.indexOf("\\jpegblip");
        QByteArray hex = rtf.mid(at, rtf.indexOf('}', at) - at);
        hex = hex.mid(hex.indexOf('\n'));
        hex.replace('\r', "").replace('\n', "");
        return hex;
    };
    QCOMPARE(hexOf(written), hexOf(original));
    QCOMPARE(hexOf(written).size(), 2 * 311);
    // Resized, it is written at its new size, still as JPEG.
    QTextCursor c(&doc);
    while (!c.charFormat().isImageFormat() && !c.atEnd())
        c.movePosition(QTextCursor::NextCharacter);
    c.movePosition(QTextCursor::PreviousCharacter);
    c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    QTextImageFormat image = c.charFormat().toImageFormat();
    QVERIFY(image.isValid());
    image.setWidth(32);
    image.setHeight(24);
    c.setCharFormat(image);
    const QByteArray resized = rtf::write(doc);
    QVERIFY(resized.contains("\\jpegblip"));
    QVERIFY(resized.contains("\\picwgoal480\\pichgoal360"));
    QCOMPARE(hexOf(resized), hexOf(original));
}

void TestRtfPreserve::listsInTableCells() {
    QTextDocument doc;
    rtf::read(fixture(QStringLiteral("lists-in-cells.libreoffice.rtf")), doc);
    for (int pass = 0; pass < 2; ++pass) {
        QTextTable* t = firstTable(doc);
        QVERIFY(t);
        QStringList items;
        rtf::ListNumbering numbering;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            if (QTextList* list = b.textList()) {
                const QString marker = numbering.marker(b);
                items << b.text() + QLatin1Char('=') +
                             (marker.isEmpty()
                                  ? QString::number(int(rtf::shownStyle(list->format())))
                                  : marker);
            }
        QCOMPARE(items, (QStringList{"Bullet one=-1", "Bullet two=-1", "First=1.", "Second=2.",
                                     "Only bullet=-1"}));
        rtf::read(rtf::write(doc), doc);
    }
    // \ls0 is a list where the override table names it, and no list where it does not.
    const QByteArray ls0 =
        "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}"
        "{\\levelnumbers\\'01;}}\\listid100}}{\\*\\listoverridetable{\\listoverride\\listid100"
        "\\listoverridecount0\\ls0}}\\pard\\ls0\\fi-360\\li720 one\\par\\pard\\ls0\\fi-360\\li720"
        " two\\par}";
    QTextDocument zero;
    rtf::read(ls0, zero);
    QVERIFY(zero.begin().textList());
    QCOMPARE(zero.begin().next().textList(), zero.begin().textList());
    QCOMPARE(qRound(zero.begin().blockFormat().textIndent()), 0); // the marker hangs, no text cut
    QTextDocument none;
    rtf::read("{\\rtf1\\pard\\ls0 not a list\\par}", none);
    QVERIFY(!none.begin().textList());
}

void TestRtfPreserve::numbersOfOneListAcrossOverrides() {
    // Two overrides of one list that change none of its levels number on: "2.1.", "3.".
    const QByteArray rtf =
        "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}"
        "{\\levelnumbers\\'01;}}{\\listlevel\\levelnfc0{\\leveltext\\'04\\'00.\\'01.;}"
        "{\\levelnumbers\\'01\\'03;}}\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7"
        "\\listoverridecount0\\ls1}{\\listoverride\\listid7\\listoverridecount0\\ls2}}"
        "\\pard\\ls1 One\\par\\pard\\ls1 Two\\par\\pard\\ls2\\ilvl1 Two one\\par"
        "\\pard\\ls2\\ilvl1 Two two\\par\\pard\\ls2 Three\\par}";
    QTextDocument doc;
    rtf::read(rtf, doc);
    const QByteArray written = rtf::write(doc);
    QStringList listText;
    static const QRegularExpression marker(QStringLiteral(R"(\{\\listtext ([^\\]*)\\tab\})"));
    for (auto it = marker.globalMatch(QString::fromLatin1(written)); it.hasNext();)
        listText << it.next().captured(1);
    QCOMPARE(listText, (QStringList{"1.", "2.", "2.1.", "2.2.", "3."}));
}

void TestRtfPreserve::deepGroupsKeepTheirText() {
    // Mail programs nest HTML in RTF beyond any depth a reader keeps a state for.
    QByteArray deep = "{\\rtf1\\ansi start ";
    for (int i = 0; i < 700; ++i)
        deep += "{";
    deep += "deep {\\*\\htmltag84 <td>}text {\\b bold}";
    for (int i = 0; i < 700; ++i)
        deep += "}";
    deep += " after\\par {\\list\\listid3{\\listlevel{\\leveltext\\'01.;}}} end}";
    QTextDocument doc;
    rtf::read(deep, doc);
    QCOMPARE(shown(doc.toPlainText()), QStringLiteral("start deep text bold after\n end"));
    QVERIFY(formatOf(doc, "after").fontWeight() < QFont::Bold);
    // the stray list definition prints nothing and is written back
    QVERIFY(rtf::write(doc).contains("{\\list\\listid3{\\listlevel{\\leveltext\\'01.;}}}"));
}

void TestRtfPreserve::plainCopyCarriesListMarkers() {
    const QByteArray rtf =
        "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}"
        "{\\levelnumbers\\'01;}}{\\listlevel\\levelnfc0{\\leveltext\\'04\\'00.\\'01.;}"
        "{\\levelnumbers\\'01\\'03;}}\\listid7}{\\list{\\listlevel\\levelnfc23{\\leveltext"
        "\\'01\\u8226 ?;}}{\\listlevel\\levelnfc23{\\leveltext\\'01\\u9702 ?;}}\\listid8}}"
        "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}{\\listoverride\\listid8\\ls2}}"
        "\\pard\\ls1 One\\par\\pard\\ls1 Two\\par\\pard\\ls1\\ilvl1 Two one\\par"
        "\\pard\\ls2 Dot\\par\\pard\\ls2\\ilvl1 Circle\\par"
        "\\pard A note{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} The note.}.\\par}";
    richtext::RichTextBox box;
    box.setTextRTF(rtf);
    box.selectAll();
    box.copy();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    QCOMPARE(data->text(), QString::fromUtf8("1.\tOne\n2.\tTwo\n2.1.\tTwo one\n"
                                             "\u2022\tDot\n\u25e6\tCircle\nA note1."));
    // From the middle of the list, the numbers go on as shown.
    box.setSelStart(int(box.text().indexOf(QLatin1String("Two one"))));
    box.setSelLength(3);
    box.copy();
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->text(), QStringLiteral("2.1.\tTwo"));
}

void TestRtfPreserve::insertedTextTakesNoNumbersOfItsFile() {
    // Pasted into another document, style numbers and kept words (which name colours by their
    // number in the file they came from) would name that document's: they go, borders stay.
    const QByteArray rtf =
        "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}{\\stylesheet{\\s1 "
        "heading 1;}}\\pard\\s1\\brdrb\\brdrs\\brdrcf1 Title\\par\\trowd"
        "\\clbrdrt\\brdrs\\brdrw10\\brdrcf1\\cellx2000\\pard\\intbl a\\cell\\row}";
    QTextDocument target;
    target.setPlainText(QStringLiteral("x"));
    QTextCursor c(&target);
    c.movePosition(QTextCursor::End);
    rtf::insert(rtf, c);
    QTextTable* t = firstTable(target);
    QVERIFY(t);
    for (QTextBlock b = target.begin(); b.isValid(); b = b.next()) {
        QVERIFY(!b.blockFormat().hasProperty(rtf::StyleProperty));
        QVERIFY(!b.blockFormat().hasProperty(rtf::KeptParaProperty));
    }
    const QTextTableCellFormat cell = t->cellAt(0, 0).format().toTableCellFormat();
    QVERIFY(!cell.hasProperty(rtf::KeptCellProperty));
    QVERIFY(cell.topBorder() > 0 && cell.bottomBorder() == 0);
    QCOMPARE(cell.topBorderBrush().color(), QColor(Qt::red));
    QTextDocument again;
    rtf::read(rtf::write(target), again);
    const QTextTableCellFormat back = firstTable(again)->cellAt(0, 0).format().toTableCellFormat();
    QVERIFY(back.topBorder() > 0 && back.bottomBorder() == 0);
    QCOMPARE(back.topBorderBrush().color(), QColor(Qt::red));
}

QTEST_MAIN(TestRtfPreserve)
#include "tst_rtfpreserve.moc"
