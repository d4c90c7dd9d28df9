// Tables and lists: read, shown, written back; checked by our reader and by LibreOffice.
#include "LibreOffice.h"
#include "Prerequisite.h"
#include "platform/RichTextBox.h"
#include "platform/rtf/Rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>

namespace {

// A file that can't be opened gives the same empty result as an empty file, so a caller that needs
// content has to test for it.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString corpusFile(const QString& name) {
    return QStringLiteral(SCRIVLET_RTF_CORPUS_DIR "/") + name;
}

// A 3 x 3 table: "wide" spans the first two columns of row 1, "tall" the last column of
// rows 1 and 2; "bold" is bold.
const QByteArray kTable =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard before\\par"
    "\\trowd\\clbrdrt\\brdrs\\clmgf\\cellx1500\\clmrg\\cellx3000\\clvmgf\\cellx4500"
    "\\pard\\intbl wide\\cell\\cell tall\\cell\\row"
    "\\trowd\\cellx1500\\cellx3000\\clvmrg\\cellx4500"
    "\\pard\\intbl {\\b bold}\\cell plain\\cell\\cell\\row"
    "\\trowd\\cellx1500\\cellx3000\\cellx4500"
    "\\pard\\intbl x\\cell y\\cell z\\cell\\row"
    "\\pard after\\par}";

// Two levels numbered "1.", "2.", "2.1." and a list of its own starting at 5.
const QByteArray kLists =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}"
    "{\\*\\listtable{\\list{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}"
    "{\\levelnumbers\\'01;}}{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext"
    "\\'04\\'00.\\'01.;}{\\levelnumbers\\'01\\'03;}}\\listid7}"
    "{\\list{\\listlevel\\levelnfc0\\levelstartat5{\\leveltext\\'02\\'00.;}"
    "{\\levelnumbers\\'01;}}\\listid8}"
    "{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}}"
    "{\\listlevel\\levelnfc23{\\leveltext\\'01\\u9702 ?;}{\\levelnumbers;}}"
    "{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3929 ?;}{\\levelnumbers;}}\\listid9}}"
    "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}{\\listoverride\\listid8\\ls2}"
    "{\\listoverride\\listid9\\ls3}}"
    "\\pard\\ls1\\ilvl0\\li720\\fi-360 One\\par"
    "\\pard\\ls1\\ilvl0\\li720\\fi-360 Two\\par"
    "\\pard\\ls1\\ilvl1\\li1440\\fi-360 Two one\\par"
    "\\pard\\ls1\\ilvl1\\li1440\\fi-360 Two two\\par"
    "\\pard\\ls1\\ilvl0\\li720\\fi-360 Three\\par"
    "\\pard\\ls1\\ilvl1\\li1440\\fi-360 Three one\\par"
    "\\pard between\\par"
    "\\pard\\ls2\\li720\\fi-360 Five\\par"
    "\\pard\\ls2\\li720\\fi-360 Six\\par"
    "\\pard\\ls3\\ilvl0\\li720\\fi-360 disc\\par"
    "\\pard\\ls3\\ilvl1\\li1440\\fi-360 circle\\par"
    "\\pard\\ls3\\ilvl2\\li2160\\fi-360 square\\par}";

// One entry for each paragraph of kLists, in order. The empty ones are "between", which is in no
// list, and the three bullets, which have no number. "3.1." shows the second level starting again
// under a new first-level item.
const QStringList kMarkers = {"1.", "2.", "2.1.", "2.2.", "3.", "3.1.", "", "5.", "6.", "", "", ""};

// Returns null for no table and also for more than one, so a test that gets a table knows it is
// the only one. Only direct children of the root frame are looked at; a table nested in a cell is
// not counted.
QTextTable* onlyTable(QTextDocument& doc) {
    QTextTable* found = nullptr;
    for (QTextFrame* f : doc.rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f)) {
            if (found) return nullptr;
            found = t;
        }
    return found;
}

// LibreOffice converts the files (in one run) to the format; returns the converted texts.
QStringList libreOffice(const QList<QByteArray>& rtfs, const QString& format) {
    // An empty list stands for every failure: no program, an input that can't be written, or a
    // failed conversion. Callers compare the size with the number of inputs. A result file that
    // can't be read gives an empty text in its place instead.
    if (libreoffice::program().isEmpty()) return {};
    // The directory is deleted on return, so the results are read into memory first.
    QTemporaryDir tmp;
    QStringList inputs;
    // The index in the file name ties each result to its input, so the texts come back in the
    // order of the inputs. Each file is closed at the end of its turn, before the conversion
    // starts.
    for (int i = 0; i < rtfs.size(); ++i) {
        const QString path = tmp.filePath(QStringLiteral("f%1.rtf").arg(i));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return {};
        f.write(rtfs[i]);
        inputs << path;
    }
    if (!libreoffice::convert(inputs, format, tmp.filePath(QStringLiteral("out")), tmp.path()))
        return {};
    QStringList out;
    // A format may name a filter after a colon: "txt:Text" writes files ending in "txt".
    const QString ext = format.section(QLatin1Char(':'), 0, 0);
    for (int i = 0; i < rtfs.size(); ++i)
        out << QString::fromUtf8(
            fileBytes(tmp.filePath(QStringLiteral("out/f%1.%2").arg(i).arg(ext))));
    return out;
}

bool libreOfficeWanted() {
    return !prerequisite::skipAllowed("libreoffice");
}

} // namespace

class TestRtfStructure : public QObject {
    Q_OBJECT
private slots:
    void table_data();
    void table();
    void tableFromCorpusSurvivesEditAndSave();
    void lists_data();
    void lists();
    void listsInLibreOffice();
    void bulletTextAlignsOnEveryLine();
    void plainCopyOfPictureHasNoObjectCharacter();
};

// The same expectations hold for a document as read and for one written and read again;
// lists_data() uses these rows too.
void TestRtfStructure::table_data() {
    QTest::addColumn<bool>("written");
    QTest::newRow("read") << false;
    QTest::newRow("read, written, read") << true;
}

void TestRtfStructure::table() {
    QFETCH(bool, written);
    QTextDocument doc;
    rtf::read(kTable, doc);
    if (written) {
        // The output is complete before the document it came from is read over.
        const QByteArray out = rtf::write(doc);
        rtf::read(out, doc);
    }
    QTextTable* t = onlyTable(doc);
    QVERIFY(t);
    QCOMPARE(t->rows(), 3);
    QCOMPARE(t->columns(), 3);
    // \clmgf starts a merged cell and \clmrg continues it to the right; \clvmgf and \clvmrg do the
    // same downwards. The empty \cell entries in kTable belong to the continued cells.
    QCOMPARE(t->cellAt(0, 0).columnSpan(), 2);
    QCOMPARE(t->cellAt(0, 2).rowSpan(), 2);
    // For a covered position cellAt() returns the cell that covers it, so row 1 answers with row
    // 0.
    QCOMPARE(t->cellAt(1, 2).row(), 0); // covered by "tall"
    // Selects from the first to the last position of the cell, which leaves out its neighbours.
    const auto cellText = [&](int r, int c) {
        const QTextTableCell cell = t->cellAt(r, c);
        QTextCursor cur = cell.firstCursorPosition();
        cur.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return cur.selectedText();
    };
    QCOMPARE(cellText(0, 0), QStringLiteral("wide"));
    QCOMPARE(cellText(0, 2), QStringLiteral("tall"));
    QCOMPARE(cellText(1, 0), QStringLiteral("bold"));
    QCOMPARE(cellText(2, 2), QStringLiteral("z"));
    // One step into the cell the cursor is just after the "b", whose format it then reports.
    QTextCursor bold = t->cellAt(1, 0).firstCursorPosition();
    bold.movePosition(QTextCursor::NextCharacter);
    QVERIFY(bold.charFormat().fontWeight() >= QFont::Bold);
    // At the start of a paragraph with text, the format reported is that of the character after
    // the cursor, here the "p" of "plain". It shows that bold ended with its group.
    QVERIFY(t->cellAt(1, 1).firstCursorPosition().charFormat().fontWeight() < QFont::Bold);
    // \cellx gives the right edge of a cell, not its width: edges at 1500, 3000 and 4500 make
    // three columns of 1500 twips, which are 100 pixels each.
    const QList<QTextLength> widths = t->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 3);
    for (const QTextLength& w : widths)
        QCOMPARE(qRound(w.rawValue() * 15), 1500);
    // In kTable only the first cell asks for a border, and that is enough for the table to have
    // one.
    QVERIFY(t->format().border() > 0);
    QVERIFY(doc.toPlainText().startsWith(QLatin1String("before\n")));
    QVERIFY(doc.toPlainText().endsWith(QLatin1String("\nafter")));
}

void TestRtfStructure::tableFromCorpusSurvivesEditAndSave() {
    const QByteArray original = fileBytes(corpusFile(QStringLiteral("tables.libreoffice.rtf")));
    QVERIFY2(!original.isEmpty(), "the RTF corpus is missing");
    QTextDocument doc;
    rtf::read(original, doc);
    // A small edit after the table, so that what is saved is a changed document.
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("!"));
    const QByteArray saved = rtf::write(doc);
    QTextDocument back;
    rtf::read(saved, back);
    QTextTable* t = onlyTable(back);
    QVERIFY(t);
    QCOMPARE(t->rows() * t->columns(), 9);
    QCOMPARE(t->cellAt(2, 0).firstCursorPosition().block().text(), QStringLiteral("Banana"));
    // Skipped only here, so the checks with our own reader have run even where LibreOffice may be
    // absent.
    if (!libreOfficeWanted()) QSKIP("SCRIVLET_ALLOW_SKIP names libreoffice");
    const QStringList html = libreOffice({original, saved}, QStringLiteral("html"));
    // When LibreOffice is wanted but can't be used, the empty list makes the test fail rather than
    // skip.
    QVERIFY2(html.size() == 2, "LibreOffice (soffice) is needed for this test");
    const auto cells = [](const QString& h) {
        return h.count(QLatin1String("<td")) + h.count(QLatin1String("<th"));
    };
    QCOMPARE(cells(html[0]), 9);
    QCOMPARE(cells(html[1]), 9);
}

void TestRtfStructure::lists_data() {
    table_data();
}

void TestRtfStructure::lists() {
    QFETCH(bool, written);
    QTextDocument doc;
    rtf::read(kLists, doc);
    if (written) {
        const QByteArray out = rtf::write(doc);
        rtf::read(out, doc);
    }
    QStringList markers;
    QList<QTextListFormat::Style> styles;
    rtf::ListNumbering numbering;
    // The walk ends at the first empty paragraph. An unexpected one in the middle would cut the
    // markers short and fail the comparison with kMarkers.
    for (QTextBlock b = doc.begin(); b.isValid() && !b.text().isEmpty(); b = b.next()) {
        markers << numbering.marker(b);
        styles << (b.textList() ? rtf::shownStyle(b.textList()->format())
                                : QTextListFormat::ListStyleUndefined);
    }
    QCOMPARE(markers, kMarkers);
    // The last three paragraphs have empty markers, so only the shown styles tell disc, circle and
    // square apart.
    QCOMPARE(styles.mid(9),
             (QList<QTextListFormat::Style>{QTextListFormat::ListDisc, QTextListFormat::ListCircle,
                                            QTextListFormat::ListSquare}));
    // The level text and start go back as read.
    const QByteArray out = rtf::write(doc);
    // \'04 is the length of the level text, and \'00 and \'01 are the places for the numbers of
    // the first and second level. \levelnumbers gives their positions, 1 and 3, counted from 1.
    QVERIFY(out.contains("{\\leveltext\\'04\\'00.\\'01.;}{\\levelnumbers\\'01\\'03;}"));
    QVERIFY(out.contains("\\levelstartat5"));
}

void TestRtfStructure::listsInLibreOffice() {
    if (!libreOfficeWanted()) QSKIP("SCRIVLET_ALLOW_SKIP names libreoffice");
    QTextDocument doc;
    rtf::read(kLists, doc);
    // Plain text output has the list numbers written out, so LibreOffice's own numbering can be
    // compared as text.
    const QStringList txt = libreOffice({kLists, rtf::write(doc)}, QStringLiteral("txt:Text"));
    QVERIFY2(txt.size() == 2, "LibreOffice (soffice) is needed for this test");
    // The sample itself is checked first; otherwise two results that are wrong in the same way
    // would count as equal.
    for (const char* line : {"2.1. Two one", "2.2. Two two", "3.1. Three one", "5. Five", "6. Six"})
        QVERIFY2(txt[0].contains(QLatin1String(line)), line);
    QCOMPARE(txt[1], txt[0]);
}

void TestRtfStructure::bulletTextAlignsOnEveryLine() {
    QTextDocument doc;
    rtf::read(fileBytes(QStringLiteral(SCRIVLET_SOURCE_DATA_DIR "/Welcome.rtf")), doc);
    // Narrow enough to wrap the longer list paragraphs; those left on one line are passed over
    // below.
    doc.setTextWidth(300);
    doc.documentLayout(); // lay out
    int lists = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (!b.textList() || b.layout()->lineCount() < 2) continue;
        ++lists;
        // The first line starts further left by the hanging indent, but its text must begin where
        // the second line does.
        QCOMPARE(b.layout()->lineAt(1).x(), b.layout()->lineAt(0).x());
    }
    // Without a minimum, the loop could pass without having compared anything.
    QVERIFY(lists > 3);
    // Saved, the paragraphs keep their indents.
    const QByteArray out = rtf::write(doc);
    QVERIFY(out.contains("\\fi-360\\li720") || out.contains("\\li720\\fi-360"));
}

void TestRtfStructure::plainCopyOfPictureHasNoObjectCharacter() {
    richtext::RichTextBox box;
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    QTextDocument pic;
    QTextCursor c(&pic);
    c.insertText(QStringLiteral("a"));
    // The image format refers to its picture by name only, so the resource must have the same
    // name.
    pic.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("red")), red);
    QTextImageFormat img;
    img.setName(QStringLiteral("red"));
    c.insertImage(img);
    c.insertText(QStringLiteral("b"));
    box.setTextRTF(rtf::write(pic));
    box.selectAll();
    box.copy();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    // The picture must leave no character behind in the plain text.
    QCOMPARE(data->text(), QStringLiteral("ab"));
    bool pictureKept = false;
    // Matched by part of the name, as more than one clipboard format may carry RTF; one with the
    // picture is enough.
    for (const QString& f : data->formats())
        if (f.contains(QLatin1String("rtf"), Qt::CaseInsensitive))
            pictureKept = pictureKept || data->data(f).contains("\\pict");
    QVERIFY(pictureKept);
}

QTEST_MAIN(TestRtfStructure)
#include "tst_rtfstructure.moc"
