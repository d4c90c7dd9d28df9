// The syntax colouring of plain documents: the lexer each file type gets and the styles it
// gives, the colours laid over a web page (its CSS, data-* attributes, custom elements), and
// in a file too big for style bytes, colours that start from the lexer's right state.
#include "TestEnv.h"
#include "platform/RichTextBox.h"

#include <QTemporaryDir>
#include <Qsci/qscilexerbash.h>
#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerdiff.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjson.h>
#include <Qsci/qscilexermakefile.h>
#include <Qsci/qscilexermarkdown.h>
#include <Qsci/qscilexerpython.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qscilexeryaml.h>
#include <Qsci/qsciscintilla.h>
#include <QtTest>

using richtext::Kind;
using richtext::RichTextBox;
using Sci = QsciScintillaBase;

namespace {

QsciScintilla* scintilla(RichTextBox& box) {
    return qobject_cast<QsciScintilla*>(box.editorWidget());
}

QColor fromBgr(long bgr) {
    return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
}

// The colour an indicator lays over the text at pos, invalid where none does.
QColor tintAt(QsciScintilla* sci, long pos) {
    const long on = sci->SendScintilla(Sci::SCI_INDICATORALLONFOR, pos);
    for (int indicator = 8; indicator <= 30; ++indicator)
        if (on & (1L << indicator))
            return fromBgr(sci->SendScintilla(Sci::SCI_INDICGETFORE, indicator));
    return {};
}

// The colour the text at pos is drawn in: an indicator's over it, else its style's.
QColor colourAt(QsciScintilla* sci, long pos) {
    const QColor tint = tintAt(sci, pos);
    if (tint.isValid()) return tint;
    return fromBgr(
        sci->SendScintilla(Sci::SCI_STYLEGETFORE, sci->SendScintilla(Sci::SCI_GETSTYLEAT, pos)));
}

// A line of some 200 bytes: 1,500 of them reach further above the view than colouring looks
// for a checkpoint.
QByteArray longLine(const QByteArray& start) {
    return start + " //" + QByteArray(180, 'x') + '\n';
}

// Paragraphs up to `before` bytes, `open`, 3,000 times `line`, `close`, paragraphs up to
// `size`; blockLine is the line of `open`.
QByteArray pageWithLongBlock(qsizetype before, qsizetype size, const char* open,
                             const QByteArray& line, const char* close, long* blockLine) {
    QByteArray bytes;
    bytes.reserve(size + 200000);
    while (bytes.size() < before)
        bytes += "<p class=\"x\">some text in a paragraph of a big page</p>\n";
    *blockLine = bytes.count('\n');
    bytes += open;
    for (int i = 0; i < 3000; ++i)
        bytes += line;
    bytes += close;
    while (bytes.size() < size)
        bytes += "<p>after</p>\n";
    return bytes;
}

} // namespace

class TestColouring : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }

private slots:
    // Each type by its name, and the style of a word of it; every style shows on the paper.
    void styleOfEachType_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<int>("style");
        auto row = [](const char* name, const char* text, const char* word, int style) {
            QTest::newRow(name) << QString(name) << QByteArray(text) << QByteArray(word) << style;
        };
        row("a.html", "<main><section><video controls>", "video", QsciLexerHTML::Tag);
        row("b.html", "<video controls playsinline>", "playsinline", QsciLexerHTML::Attribute);
        row("c.html", "<blink>old</blink>", "blink", QsciLexerHTML::Tag);
        row("d.html", "<p onclick=\"f()\">", "onclick", QsciLexerHTML::Attribute);
        row("e.html", "<madeup>", "madeup", QsciLexerHTML::UnknownTag);
        row("f.html", "<script>\nlet x = await f();\n</script>", "await",
            QsciLexerHTML::JavaScriptKeyword);
        row("g.htm", "<script>\n// a note\n</script>", "a note",
            QsciLexerHTML::JavaScriptCommentLine);
        row("site.css", "p { color: red }", "color", QsciLexerCSS::CSS1Property);
        row("app.js", "const f = async () => 1;", "async", QsciLexerCPP::Keyword);
        row("data.json", "{\"key\": [1, true]}", "\"key\"", QsciLexerJSON::Property);
        row("run.sh", "echo $HOME # say where", "# say", QsciLexerBash::Comment);
        row(".bashrc", "export A=1 # mine", "# mine", QsciLexerBash::Comment);
        row("notes.md", "text\n\n## Heading\n", "##", QsciLexerMarkdown::Header2);
        row("tool.py", "def f():\n    return 1\n", "return", QsciLexerPython::Keyword);
        row("conf.yaml", "---\nkey: value\n", "---", QsciLexerYAML::DocumentDelimiter);
        row("query.sql", "SELECT a FROM t -- all", "-- all", QsciLexerSQL::CommentLine);
        row("Makefile", "all:\n\tcc x.c\n", "all", QsciLexerMakefile::Target);
        row("fix.patch", "--- a\n+++ b\n+added\n", "+added", QsciLexerDiff::LineAdded);
        row("main.cpp", "int main() { return 0; }", "return", QsciLexerCPP::Keyword);
        row("notes.txt", "int main() {}", "int", -1);
    }
    void styleOfEachType() {
        QFETCH(QString, name);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, word);
        QFETCH(int, style);
        TestEnv::writeFile(path(name), text);
        RichTextBox box;
        QVERIFY(box.loadFile(path(name), Kind::Plain).ok);
        QsciScintilla* sci = scintilla(box);
        QCOMPARE(sci->lexer() != nullptr, style >= 0);
        if (style < 0) return;
        sci->SendScintilla(Sci::SCI_COLOURISE, 0L, -1L);
        const long at = text.indexOf(word);
        QCOMPARE(sci->SendScintilla(Sci::SCI_GETSTYLEAT, at), long(style));
        // Drawn in the document's font, in a colour that shows on the paper.
        const QFont font = box.documentFont();
        char family[256] = {};
        sci->SendScintilla(Sci::SCI_STYLEGETFONT, style, family);
        QCOMPARE(QString::fromUtf8(family), font.family());
        QCOMPARE(sci->SendScintilla(Sci::SCI_STYLEGETSIZE, style), long(font.pointSize()));
        QVERIFY(sci->SendScintilla(Sci::SCI_STYLEGETFORE, style) !=
                sci->SendScintilla(Sci::SCI_STYLEGETBACK, style));
    }

    // The elements of today's pages are known tags, as the old ones are; a made-up one is not.
    void currentElementsAreKnown() {
        const QList<QByteArray> names = {"header", "nav",    "main",     "section", "article",
                                         "video",  "canvas", "template", "footer",  "p"};
        QByteArray text;
        for (const QByteArray& name : names)
            text += "<" + name + ">x</" + name + ">\n";
        text += "<madeup>x</madeup>\n";
        TestEnv::writeFile(path("current.html"), text);
        RichTextBox box;
        QVERIFY(box.loadFile(path("current.html"), Kind::Plain).ok);
        QsciScintilla* sci = scintilla(box);
        sci->SendScintilla(Sci::SCI_COLOURISE, 0L, -1L);
        for (const QByteArray& name : names) {
            const long at = long(text.indexOf("<" + name + ">")) + 1;
            QCOMPARE(sci->SendScintilla(Sci::SCI_GETSTYLEAT, at), long(QsciLexerHTML::Tag));
        }
        QCOMPARE(sci->SendScintilla(Sci::SCI_GETSTYLEAT, long(text.indexOf("madeup"))),
                 long(QsciLexerHTML::UnknownTag));
    }

    // Colours laid over what the HTML lexer leaves plain, where a page is shown.
    void webPageTints_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<QColor>("colour"); // invalid: the lexer's own
        const QColor property = QsciLexerCSS().defaultColor(QsciLexerCSS::CSS1Property);
        const QColor cssComment = QsciLexerCSS().defaultColor(QsciLexerCSS::Comment);
        const QColor tag = QsciLexerHTML().defaultColor(QsciLexerHTML::Tag);
        const QColor attribute = QsciLexerHTML().defaultColor(QsciLexerHTML::Attribute);
        auto row = [](const char* name, const char* text, const char* word, QColor colour) {
            QTest::newRow(name) << QByteArray(text) << QByteArray(word) << colour;
        };
        row("sheet", "<style>\np { color: red }\n</style>", "color", property);
        row("sheet with attributes", "<style media=\"a>b\">\np { color: red }\n</style>", "color",
            property);
        row("tag in a sheet's comment", "<style>\n/* <b>x</b> */\n</style>", "<b>", cssComment);
        row("after the sheet", "<style>p{}</style>\n<p>color: red</p>", "color", QColor());
        row("style attribute", "<p style=\"margin: 0\">x</p>", "margin", property);
        row("other attribute", "<p title=\"margin: 0\">x</p>", "margin", QColor());
        row("sheet in a comment", "<!-- <style> -->\np { color: red }\n", "color", QColor());
        row("data attribute", "<div data-price=\"3\">", "data-price", attribute);
        row("unknown attribute", "<div price=\"3\">", "price", QColor());
        row("custom element", "<my-card>x</my-card>", "my-card", tag);
        row("sheet begun above",
            QByteArray(80000, '\n').prepend("<style>\n").append("p { color: red }</style>"),
            "color", property);
    }
    void webPageTints() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, word);
        QFETCH(QColor, colour);
        TestEnv::writeFile(path("page.html"), text);
        RichTextBox box;
        box.resize(500, 300);
        QVERIFY(box.loadFile(path("page.html"), Kind::Plain).ok);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QsciScintilla* sci = scintilla(box);
        const long at = text.lastIndexOf(word);
        sci->SendScintilla(Sci::SCI_GOTOPOS, at);
        sci->viewport()->repaint();
        QCOMPARE(tintAt(sci, at), colour);
        QCOMPARE(tintAt(sci, at + word.size() - 1), colour);
    }

    // Typing in a sheet colours what is typed.
    void tintsFollowEdits() {
        TestEnv::writeFile(path("edit.html"), "<style>\n\n</style>\n");
        RichTextBox box;
        box.resize(500, 300);
        QVERIFY(box.loadFile(path("edit.html"), Kind::Plain).ok);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QsciScintilla* sci = scintilla(box);
        sci->SendScintilla(Sci::SCI_GOTOPOS, 8L);
        QTest::keyClicks(sci, "h1 { margin: 0 }");
        sci->viewport()->repaint();
        QCOMPARE(tintAt(sci, 13), QsciLexerCSS().defaultColor(QsciLexerCSS::CSS1Property));
    }

    // 1,500 lines into a comment of 3,000 a tag inside it is comment, whether each byte keeps
    // a style or (past 16 MB) only what is shown is coloured, from the lexer's state at a
    // checkpoint; closing the comment above makes the tag a tag, undoing that a comment again,
    // and a comment opened far above colours what follows it as comment.
    void tagDeepInAComment_data() {
        QTest::addColumn<qsizetype>("before");
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("styled");
        QTest::addColumn<QByteArray>("line");
        const QByteArray line = "a commented-out line with <b>a tag</b> in it";
        QTest::newRow("2 MB") << qsizetype(1700000) << qsizetype(2 << 20) << true << line + '\n';
        QTest::newRow("17 MB") << qsizetype((16 << 20) + 300000) << qsizetype(17 << 20) << false
                               << line + '\n';
        QTest::newRow("17 MB, long lines")
            << qsizetype((16 << 20) + 300000) << qsizetype(17 << 20) << false << longLine(line);
    }
    void tagDeepInAComment() {
        QFETCH(qsizetype, before);
        QFETCH(qsizetype, size);
        QFETCH(bool, styled);
        QFETCH(QByteArray, line);
        long commentLine = 0;
        TestEnv::writeFile(path("big.html"),
                           pageWithLongBlock(before, size, "<!--\n", line, "-->\n", &commentLine));
        RichTextBox box;
        box.resize(500, 300);
        QVERIFY(box.loadFile(path("big.html"), Kind::Plain).ok);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QsciScintilla* sci = scintilla(box);
        QCOMPARE(sci->lexer() != nullptr, styled);
        const QColor comment = QsciLexerHTML().defaultColor(QsciLexerHTML::HTMLComment);
        const QColor tag = QsciLexerHTML().defaultColor(QsciLexerHTML::Tag);
        const long deep = commentLine + 1500;
        auto tagAt = [&] { return sci->SendScintilla(Sci::SCI_POSITIONFROMLINE, deep) + 26; };
        auto colourShown = [&] {
            sci->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, deep - 2);
            sci->viewport()->repaint();
            return colourAt(sci, tagAt());
        };
        QTRY_COMPARE_WITH_TIMEOUT(colourShown(), comment, 60000);
        const long above = sci->SendScintilla(Sci::SCI_POSITIONFROMLINE, commentLine + 100);
        sci->SendScintilla(Sci::SCI_INSERTTEXT, above, "-->");
        QTRY_COMPARE_WITH_TIMEOUT(colourShown(), tag, 60000);
        sci->SendScintilla(Sci::SCI_UNDO);
        QTRY_COMPARE_WITH_TIMEOUT(colourShown(), comment, 60000);
        // A comment opened 2,000 lines above the long one: the paragraphs between are comment.
        const long opened = sci->SendScintilla(Sci::SCI_POSITIONFROMLINE, commentLine - 2000);
        sci->SendScintilla(Sci::SCI_INSERTTEXT, opened, "<!--");
        const long paragraph = sci->SendScintilla(Sci::SCI_POSITIONFROMLINE, commentLine - 500);
        auto paragraphShown = [&] {
            sci->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, commentLine - 502);
            sci->viewport()->repaint();
            return colourAt(sci, paragraph + 1);
        };
        QTRY_COMPARE_WITH_TIMEOUT(paragraphShown(), comment, 60000);
    }

    // The same past 16 MB for a script begun far above: a tag in a string of it is that string.
    void tagDeepInAScript() {
        long scriptLine = 0;
        TestEnv::writeFile(path("script.html"),
                           pageWithLongBlock((16 << 20) + 300000, 17 << 20, "<script>\n",
                                             longLine("var s = \"<b>a tag</b>\";"), "</script>\n",
                                             &scriptLine));
        RichTextBox box;
        box.resize(500, 300);
        QVERIFY(box.loadFile(path("script.html"), Kind::Plain).ok);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QsciScintilla* sci = scintilla(box);
        const long quoteAt = sci->SendScintilla(Sci::SCI_POSITIONFROMLINE, scriptLine + 1500) + 8;
        auto shown = [&](long pos) {
            sci->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, scriptLine + 1498);
            sci->viewport()->repaint();
            return colourAt(sci, pos);
        };
        // The string is coloured as one (the text's own colour is no tint), the tag in it too.
        QTRY_VERIFY_WITH_TIMEOUT(shown(quoteAt) != colourAt(sci, 0), 60000);
        QCOMPARE(shown(quoteAt + 1), shown(quoteAt));
        QVERIFY(shown(quoteAt + 1) != QsciLexerHTML().defaultColor(QsciLexerHTML::Tag));
    }
};

QTEST_MAIN(TestColouring)
#include "tst_colouring.moc"
