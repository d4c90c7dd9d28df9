// Text decoding (code pages, Unicode, escapes, destinations), what the writer emits, and
// malformed input: the reader keeps what it could read and never crashes or hangs.
#include "platform/rtf/Rtf.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// Joins the blocks with "|", so paragraph breaks show in the expected strings: "a||b" has an empty
// paragraph in the middle. Cells of a table are blocks too. Anchors of kept groups stay in as
// U+FFFC.
QString blocks(const QTextDocument& doc) {
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        out << b.text();
    return out.join(QLatin1Char('|'));
}

QString readText(const QByteArray& rtf) {
    QTextDocument doc;
    rtf::read(rtf, doc);
    return blocks(doc);
}

} // namespace

class TestRtfReader : public QObject {
    Q_OBJECT
private slots:
    void text_data();
    void text();
    void writer_data();
    void writer();
    void malformed_data();
    void malformed();
    void looksLikeRtf();
    void fontNameInItsCharset();
};

void TestRtfReader::text_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    const QByteArray greek = "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset161 "
                             "Arial Greek;}{\\f2\\fcharset204 Arial CYR;}{\\f3\\fcharset128 MS "
                             "Mincho;}}";
    QTest::newRow("cp1252 bytes") << QByteArray("{\\rtf1\\ansi caf\\'e9 \\'80\\'93x\\'94}")
                                  << QString::fromUtf8("café €“x”");
    QTest::newRow("ansicpg1251")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}")
        << QString::fromUtf8("Привет");
    QTest::newRow("font charset") << greek + "\\f1 \\'ca\\'e1\\f2 \\'cf\\f0 \\'e9}"
                                  << QString::fromUtf8("ΚαПé");
    QTest::newRow("double-byte charset")
        << greek + "\\f3 \\'93\\'fa\\'96\\'7b\\f0 .}" << QString::fromUtf8("日本.");
    // One file per family of code pages: Windows, DOS, Mac, and their double-byte pages.
    QTest::newRow("Windows Central European")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1250 \\'9a\\'e8}") << QString::fromUtf8("šč");
    QTest::newRow("DOS") << QByteArray("{\\rtf1\\pc \\'82t\\'82}") << QString::fromUtf8("été");
    QTest::newRow("Mac Roman") << QByteArray("{\\rtf1\\mac caf\\'8e \\'d2x\\'d3}")
                               << QString::fromUtf8("café “x”");
    QTest::newRow("Mac Japanese") << QByteArray("{\\rtf1\\mac\\ansicpg10001 \\'93\\'fa\\'96\\'7b}")
                                  << QString::fromUtf8("日本");
    QTest::newRow("Mac Cyrillic charset")
        << QByteArray("{\\rtf1\\mac{\\fonttbl{\\f0\\fcharset89 Cyr;}}\\f0 \\'8f\\'f0\\'e8}")
        << QString::fromUtf8("При");
    QTest::newRow("Big5") << QByteArray("{\\rtf1\\ansi\\ansicpg950 \\'a4\\'a4\\'a4\\'e5}")
                          << QString::fromUtf8("中文");
    QTest::newRow("GBK") << QByteArray("{\\rtf1\\ansi\\ansicpg936 \\'d6\\'d0\\'ce\\'c4}")
                         << QString::fromUtf8("中文");
    QTest::newRow("Korean") << QByteArray("{\\rtf1\\ansi\\ansicpg949 \\'c7\\'d1\\'b1\\'db}")
                            << QString::fromUtf8("한글");
    QTest::newRow("unicode with fallback")
        << QByteArray("{\\rtf1 \\u233\\'e9t\\u233?}") << QString::fromUtf8("été");
    QTest::newRow("uc2 fallback") << QByteArray("{\\rtf1\\uc2 \\u20013\\'d6\\'d0x}")
                                  << QString::fromUtf8("中x");
    QTest::newRow("uc0") << QByteArray("{\\rtf1\\uc0 \\u20013 x}") << QString::fromUtf8("中x");
    QTest::newRow("uc scoped") << QByteArray("{\\rtf1{\\uc0 \\u65 }\\u66 ?}") << "AB";
    QTest::newRow("negative unicode") << QByteArray("{\\rtf1 \\u-3913?}") << QString(QChar(0xF0B7));
    QTest::newRow("surrogate pair")
        << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}") << QString::fromUtf8("😀");
    QTest::newRow("unsigned surrogates")
        << QByteArray("{\\rtf1 \\u55357?\\u56832?}") << QString::fromUtf8("😀");
    QTest::newRow("fallback ends at group") << QByteArray("{\\rtf1\\uc3 {\\u65 }BC}") << "ABC";
    QTest::newRow("escapes") << QByteArray("{\\rtf1 a\\\\b\\{c\\}d}") << "a\\b{c}d";
    QTest::newRow("symbols") << QByteArray("{\\rtf1 a\\~b\\-c\\_d\\emdash\\endash\\bullet}")
                             << QString::fromUtf8("a\u00a0b\u00adc\u2011d—–•");
    QTest::newRow("quotes") << QByteArray("{\\rtf1 \\lquote a\\rquote \\ldblquote b\\rdblquote}")
                            << QString::fromUtf8("‘a’“b”");
    QTest::newRow("line ends ignored") << QByteArray("{\\rtf1 a\r\nb\nc}") << "abc";
    QTest::newRow("backslash newline") << QByteArray("{\\rtf1 a\\\nb}") << "a|b";
    // Groups not shown stay in the text as an invisible anchor that keeps them for saving.
    QTest::newRow("unknown starred")
        << QByteArray("{\\rtf1 a{\\*\\foo hidden {x}}b}") << "a\uFFFCb";
    QTest::newRow("unknown word kept text") << QByteArray("{\\rtf1 a{\\foo b}c}") << "abc";
    QTest::newRow("info and header")
        << QByteArray("{\\rtf1{\\info{\\title T}{\\author A}}{\\header H}{\\footer F}x}") << "x";
    QTest::newRow("stylesheet") << QByteArray("{\\rtf1{\\stylesheet{\\s1 Heading;}}x}") << "x";
    QTest::newRow("field result") << QByteArray(
                                         "{\\rtf1{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}} x}")
                                  << "7 x";
    // an object stands in the text as its group, which shows its result ("r")
    QTest::newRow("object result")
        << QByteArray("{\\rtf1{\\object\\objemb{\\*\\objclass P}{\\*\\objdata 0102}"
                      "{\\result r}} x}")
        << "\uFFFC x";
    QTest::newRow("list markers skipped")
        << QByteArray("{\\rtf1{\\pntext 1.\\tab}{\\listtext 2.\\tab}x}") << "x";
    // A table's frame sits between two blocks of the document.
    QTest::newRow("table cells") << QByteArray(
                                        "{\\rtf1\\trowd\\cellx100\\cellx200 a\\cell b\\cell\\row}")
                                 << "|a|b|";
    QTest::newRow("bin skipped") << QByteArray("{\\rtf1 a{\\*\\foo\\bin3 }}}}b}") << "a\uFFFCb";
    // hidden text not shown is kept as a group
    QTest::newRow("hidden text") << QByteArray("{\\rtf1 a{\\v b}c}") << "a\uFFFCc";
    QTest::newRow("final par") << QByteArray("{\\rtf1 a\\par b\\par}") << "a|b";
    QTest::newRow("empty paragraph") << QByteArray("{\\rtf1 a\\par\\par b}") << "a||b";
    QTest::newRow("after closing brace") << QByteArray("{\\rtf1 a} trailing") << "a";
}

void TestRtfReader::text() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QCOMPARE(readText(rtf), expected);
}

void TestRtfReader::writer_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("contains");
    QTest::newRow("escapes") << "a\\b{c}" << QByteArray("a\\\\b\\{c\\}");
    QTest::newRow("latin-1") << QString::fromUtf8("é") << QByteArray("\\u233\\'e9");
    QTest::newRow("cp1252 extra") << QString::fromUtf8("€") << QByteArray("\\u8364\\'80");
    QTest::newRow("no ansi form") << QString::fromUtf8("Ж") << QByteArray("\\u1046?");
    // Values above 32767 are written as negative numbers: FF01 is 65281, and 65281 - 65536 = -255.
    QTest::newRow("above 32767") << QString::fromUtf8("\uFF01") << QByteArray("\\u-255?");
    QTest::newRow("surrogates") << QString::fromUtf8("😀") << QByteArray("\\u-10179?\\u-8704?");
    QTest::newRow("tab") << "a\tb" << QByteArray("a\\tab b");
    QTest::newRow("nbsp") << QString::fromUtf8("a\u00a0b") << QByteArray("a\\~b");
    QTest::newRow("paragraphs") << "a\nb" << QByteArray("a\\par\r\n\\pard b\\par");
    QTest::newRow("header") << "x"
                            << QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl");
}

void TestRtfReader::writer() {
    QFETCH(QString, text);
    QFETCH(QByteArray, contains);
    QTextDocument doc;
    doc.setPlainText(text);
    const QByteArray out = rtf::write(doc);
    QVERIFY2(out.contains(contains), out.constData());
    // Bytes from 80 up would depend on the code page assumed by the reader, so they have to be
    // escaped.
    for (char c : out)
        QVERIFY2(uchar(c) < 0x80, "the writer emits 7-bit RTF");
    QTextDocument back;
    rtf::read(out, back);
    // Line feeds in the source text became paragraphs in setPlainText(), which blocks() joins with
    // "|".
    QCOMPARE(blocks(back), QString(text).replace(QLatin1Char('\n'), QLatin1Char('|')));
}

void TestRtfReader::malformed_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("keeps"); // text that must survive
    // The blank after \b ends the control word and is not text, hence "def". The open groups are
    // treated as ended where the data stops.
    QTest::newRow("truncated") << QByteArray("{\\rtf1 abc\\par de\\b f") << "abc|def";
    QTest::newRow("truncated word") << QByteArray("{\\rtf1 abc\\") << "abc";
    QTest::newRow("truncated hex") << QByteArray("{\\rtf1 abc\\'e") << "abc";
    QTest::newRow("too many closing") << QByteArray("{\\rtf1 a}}}}b") << "a";
    QTest::newRow("unbalanced open") << QByteArray("{\\rtf1 a{{{{b") << "ab";
    // 100000 nested groups would exhaust the stack of a reader that calls itself for each brace.
    QTest::newRow("deep nesting") << QByteArray("{\\rtf1 a") + QByteArray(100000, '{') + "b" +
                                         QByteArray(100000, '}') + "c}"
                                  << "abc";
    // The length goes far beyond the end of the data, so it can't be used unchecked to move ahead;
    // the text before it must survive.
    QTest::newRow("huge bin") << QByteArray("{\\rtf1 a\\bin2000000000 xyz}") << "a";
    QTest::newRow("negative bin") << QByteArray("{\\rtf1 a\\bin-5 b}") << "a";
    // The huge count swallows "bcd" as fallback, but the character itself stays.
    QTest::newRow("bogus uc") << QByteArray("{\\rtf1\\uc2147483647 \\u65 bcd}") << "A";
    // A negative count works like zero, so the b is text.
    QTest::newRow("negative uc") << QByteArray("{\\rtf1\\uc-4 \\u65 b}") << "Ab";
    QTest::newRow("huge parameter")
        << QByteArray("{\\rtf1\\fs99999999999999999 a\\li-99999999999 b}") << "ab";
    QTest::newRow("invalid hex") << QByteArray("{\\rtf1 a\\'zzb\\'4g}") << "a";
    QTest::newRow("long word") << QByteArray("{\\rtf1 \\") + QByteArray(100000, 'a') + " b}"
                               << "b";
    QTest::newRow("not rtf") << QByteArray("plain text") << "plain text";
    // The length is given because the constructor would otherwise stop at the NUL byte.
    QTest::newRow("nul bytes") << QByteArray("{\\rtf1 a\0b}", 11) << "ab";
    QTest::newRow("broken picture")
        << QByteArray("{\\rtf1 a{\\pict\\pngblip\\picw-5\\pichgoal99999999 89504e47zz}b}") << "ab";
    // The two styles are based on each other, so a reader that follows the chain without a limit
    // would hang.
    QTest::newRow("style loop")
        << QByteArray("{\\rtf1{\\stylesheet{\\s1\\sbasedon2 A;}{\\s2\\sbasedon1 B;}}\\s1 x}")
        << "x";
    // 52428800 hex digits, about 25 MB of picture data once decoded, which are no valid picture.
    // The text on both sides has to come through.
    QByteArray big = "{\\rtf1 a{\\pict\\pngblip ";
    big.append(QByteArray(50 * 1024 * 1024, 'f'));
    big += "}b}";
    QTest::newRow("50 MB picture") << big << "ab";
    QDir fixtures(QStringLiteral(SCRIVLET_TEST_DATA_DIR "/platform/rtf/malformed"));
    // Each file in the folder becomes a row named after it, so a new case needs no code. No text
    // is demanded of these: they must be read, written and read again with the same result.
    for (const QString& f : fixtures.entryList(QDir::Files)) {
        QFile file(fixtures.filePath(f));
        file.open(QIODevice::ReadOnly);
        QTest::newRow(qPrintable(f)) << file.readAll() << QString();
    }
}

void TestRtfReader::malformed() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, keeps);
    QTextDocument doc;
    rtf::read(rtf, doc);
    QString text = blocks(doc);
    // An anchor could split the expected text, so anchors are dropped before the search. The
    // comparison at the end uses the document itself and includes them.
    text.remove(QChar::ObjectReplacementCharacter);
    QVERIFY2(text.contains(keeps), qPrintable(text.left(200)));
    // What was read can be written and read again.
    QTextDocument again;
    rtf::read(rtf::write(doc), again);
    QCOMPARE(again.toPlainText(), doc.toPlainText());
}

void TestRtfReader::fontNameInItsCharset() {
    // A Big5 name in a file of another code page, and a Mac Japanese one.
    for (const QByteArray& rtf :
         {QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset136 \\'b7\\'73\\'b2\\'d3\\'a9\\'fa"
                     "\\'c5\\'e9;}}\\f0 x}"),
          QByteArray("{\\rtf1\\mac\\ansicpg10001{\\fonttbl{\\f0 \\'83\\'71\\'83\\'89;}}\\f0 x}")}) {
        QTextDocument doc;
        rtf::read(rtf, doc);
        QTextCursor c(&doc);
        c.setPosition(1);
        const QString family = c.charFormat().fontFamilies().toStringList().value(0);
        QVERIFY2(family == QString::fromUtf8("新細明體") || family == QString::fromUtf8("ヒラ"),
                 qPrintable(family));
    }
}

void TestRtfReader::looksLikeRtf() {
    // Blanks and line ends before the brace are allowed. A signature cut short, or one that
    // follows other text, does not count.
    QVERIFY(rtf::looksLikeRtf(" \r\n{\\rtf1 x}"));
    QVERIFY(!rtf::looksLikeRtf("{\\rt"));
    QVERIFY(!rtf::looksLikeRtf("text {\\rtf1}"));
}

QTEST_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
