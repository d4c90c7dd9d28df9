// The preview's own logic, without a web engine: the line markers of the rendered copy, the
// base a copy shown from elsewhere gets, which pages travel inline, and what may load.

#include "preview/LoadPolicy.h"
#include "preview/PreviewEngineLoader.h"
#include "preview/PreviewMarkup.h"

#include <QtTest>

class PreviewMarkupTest : public QObject {
    Q_OBJECT
private slots:
    void lineMarkers_data();
    void lineMarkers();
    void base_data();
    void base();
    void lineChanges_data();
    void lineChanges();
    void inlineLimit();
    void pagePaths_data();
    void pagePaths();
    void loadPolicy_data();
    void loadPolicy();
    void sandboxAsRoot_data();
    void sandboxAsRoot();
};

// "@N" in the expected text stands for the marker of line N.
static QString expand(QString expected) {
    static const QRegularExpression marker(QStringLiteral("@(\\d+)"));
    return expected.replace(marker, QStringLiteral(" data-scrivlet-line=\"\\1\""));
}

void PreviewMarkupTest::pagePaths_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("page");
    QTest::newRow("html") << "/site/index.html" << true;
    QTest::newRow("HTM, any case") << "/site/INDEX.Htm" << true;
    QTest::newRow("shtml and xhtml") << "/a/b.shtml" << true;
    QTest::newRow("xhtml") << "b.xhtml" << true;
    QTest::newRow("a server's page") << "/site/index.php" << false;
    QTest::newRow("a style sheet") << "/site/style.css" << false;
    QTest::newRow("html in the folder's name only") << "/site.html/notes" << false;
    QTest::newRow("a name that ends in html without a dot") << "/site/xhtml" << false;
    QTest::newRow("html.txt") << "/site/page.html.txt" << false;
}

void PreviewMarkupTest::pagePaths() {
    QFETCH(QString, path);
    QFETCH(bool, page);
    QCOMPARE(previewmarkup::isPagePath(path), page);
}

void PreviewMarkupTest::lineMarkers_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    QTest::newRow("lines of LF, CR LF and lone CR") << "<html>\n<body>\r\n<p>a</p>\r<br>"
                                                    << "<html@0>\n<body@1>\r\n<p@2>a</p>\r<br@3>";
    QTest::newRow("no head or body, doctype and void tags")
        << "<!DOCTYPE html>\n<title>t</title>\n<img src=a.png><br/><hr />"
        << "<!DOCTYPE html>\n<title@1>t</title>\n<img@2 src=a.png><br@2/><hr@2 />";
    QTest::newRow("comments hide tags, lines counted through them")
        << "<!-- <p>\n<b> -->\n<p><!--><i><!---><u>--!><s>"
        << "<!-- <p>\n<b> -->\n<p@2><!--><i@2><!---><u@2>--!><s@2>";
    QTest::newRow("an unclosed comment hides the rest") << "<p><!-- <b>\n<i>"
                                                        << "<p@0><!-- <b>\n<i>";
    QTest::newRow("script and style text is not markup")
        << "<script>if (a<b) s = '<p>'; x = \"</scripts>\";\n</SCRIPT ><style>a>b{}</style><p>"
        << "<script@0>if (a<b) s = '<p>'; x = \"</scripts>\";\n</SCRIPT "
           "><style@1>a>b{}</style><p@1>";
    QTest::newRow("textarea and title are text")
        << "<textarea><b>\n</textarea><title><i></title><u>"
        << "<textarea@0><b>\n</textarea><title@1><i></title><u@1>";
    QTest::newRow("attributes holding '>' and quotes")
        << "<a title=\"x>y\" data-q='>\"'\nhref=b>t</a><b c=d\"e>f"
        << "<a@0 title=\"x>y\" data-q='>\"'\nhref=b>t</a><b@1 c=d\"e>f";
    QTest::newRow("CDATA, processing instructions and bogus comments")
        << "<svg><![CDATA[<p>]]></svg><?xml <p>?><!x <p>></ <p>><i>"
        << "<svg@0><![CDATA[<p>]]></svg><?xml <p>?><!x <p>></ <p>><i@0>";
    QTest::newRow("a '<' in text, and end tags") << "a < b <3 </p x='>'><p>"
                                                 << "a < b <3 </p x='>'><p@0>";
    QTest::newRow("plaintext takes the rest") << "<plaintext><p>\n<b>"
                                              << "<plaintext@0><p>\n<b>";
}

void PreviewMarkupTest::lineMarkers() {
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QCOMPARE(previewmarkup::renderedCopy(html), expand(expected));
}

void PreviewMarkupTest::base_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    const QString b = QStringLiteral("<base href=\"file:///a%20b/i.html?x=1&amp;y=%22\">");
    QTest::newRow("into the head") << "<!DOCTYPE html>\n<html><head><title>"
                                   << "<!DOCTYPE html>\n<html@1><head@1>" + b + "<title@1>";
    QTest::newRow("after html") << "<html lang=en><p>"
                                << "<html@0 lang=en>" + b + "<p@0>";
    QTest::newRow("after the doctype, not before it (quirks)")
        << "<!-- c --><!doctype html><p>"
        << "<!-- c --><!doctype html>" + b + "<p@0>";
    QTest::newRow("a fragment") << "<p>x" << b + "<p@0>x";
    QTest::newRow("a page with its own base") << "<head></head><body><base href=\"/s/\">"
                                              << "<head@0></head><body@0><base@0 href=\"/s/\">";
    QTest::newRow("a head in a comment is not one")
        << "<!--<head>--><p>" << b + "<!--<head>--><p@0>";
}

void PreviewMarkupTest::base() {
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QUrl url = QUrl::fromLocalFile(QStringLiteral("/a b/i.html"));
    url.setQuery(QStringLiteral("x=1&y=\""));
    QCOMPARE(previewmarkup::renderedCopy(html, url), expand(expected));
}

void PreviewMarkupTest::lineChanges_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("firstLine");
    QTest::addColumn<int>("lastOldLine");
    QTest::addColumn<int>("shift");
    QTest::newRow("typing in a line") << "a\nbc\nd"
                                      << "a\nbxc\nd" << 1 << 1 << 0;
    QTest::newRow("a line break typed") << "a\nbc\nd"
                                        << "a\nb\nc\nd" << 1 << 1 << 1;
    QTest::newRow("lines deleted") << "a\nb\nc\nd\ne"
                                   << "a\ne" << 1 << 4 << -3;
    QTest::newRow("CR LF breaks, one typed between") << "a\r\nb\r\nc"
                                                     << "a\r\nb\r\n\r\nc" << 2 << 2 << 1;
    QTest::newRow("a lone CR becomes CR LF") << "a\rb"
                                             << "a\r\nb" << 1 << 1 << 0;
    QTest::newRow("a line added at the end") << "x\nx\nx"
                                             << "x\nx\nx\nx" << 2 << 2 << 1;
    QTest::newRow("no change") << "a\nb"
                               << "a\nb" << 1 << 1 << 0;
}

void PreviewMarkupTest::lineChanges() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    const previewmarkup::LineChange change = previewmarkup::lineChange(before, after);
    QTEST(change.firstLine, "firstLine");
    QTEST(change.lastOldLine, "lastOldLine");
    QTEST(change.shift, "shift");
}

void PreviewMarkupTest::inlineLimit() {
    // Inline pages travel escaped: a page of markup passes the cap far sooner than one of letters.
    QVERIFY(previewmarkup::fitsInline(QString(100 * 1024, u'<')));
    QVERIFY(previewmarkup::fitsInline(QString(1900 * 1024, u'a')));
    QVERIFY(!previewmarkup::fitsInline(QString(700 * 1024, u'<')));
    QVERIFY(!previewmarkup::fitsInline(QString(300 * 1024, QChar(0x4e2d))));
    QVERIFY(!previewmarkup::fitsInline(QString(2100 * 1024, u'a')));
}

void PreviewMarkupTest::loadPolicy_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("local");
    QTest::newRow("file") << "file:///home/u/site/style.css" << true;
    QTest::newRow("file on localhost") << "file://localhost/etc/x.css" << true;
    QTest::newRow("file on another host") << "file://server/share/x.css" << false;
    QTest::newRow("data") << "data:image/png;base64,AAAA" << true;
    QTest::newRow("blob") << "blob:file:///1234" << true;
    QTest::newRow("about") << "about:blank" << true;
    QTest::newRow("http") << "http://example.com/a.png" << false;
    QTest::newRow("https upper case") << "HTTPS://example.com/a.css" << false;
    QTest::newRow("web socket") << "wss://example.com/s" << false;
    QTest::newRow("ftp") << "ftp://example.com/f" << false;
}

void PreviewMarkupTest::loadPolicy() {
    QFETCH(QString, url);
    QFETCH(bool, local);
    QCOMPARE(loadpolicy::isLocal(QUrl(url)), local);
    QCOMPARE(loadpolicy::mayLoad(QUrl(url), false), local);
    QVERIFY(loadpolicy::mayLoad(QUrl(url), true));
}

void PreviewMarkupTest::sandboxAsRoot_data() {
    QTest::addColumn<bool>("root");
    QTest::addColumn<bool>("disableSet");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("stops");
    const QStringList plain{"scrivlet"};
    QTest::newRow("a user") << false << false << "" << plain << false;
    QTest::newRow("root, sandbox on") << true << false << "" << plain << true;
    QTest::newRow("root, QTWEBENGINE_DISABLE_SANDBOX") << true << true << "" << plain << false;
    QTest::newRow("root, --no-sandbox among the flags")
        << true << false << "--disable-gpu --no-sandbox" << plain << false;
    QTest::newRow("root, a flag that only starts so")
        << true << false << "--no-sandboxing" << plain << true;
    QTest::newRow("root, --no-sandbox argument")
        << true << false << "" << QStringList{"scrivlet", "--no-sandbox"} << false;
}

void PreviewMarkupTest::sandboxAsRoot() {
    QFETCH(bool, root);
    QFETCH(bool, disableSet);
    QFETCH(QString, flags);
    QFETCH(QStringList, arguments);
    QFETCH(bool, stops);
    QCOMPARE(previewengine::sandboxStopsEngine(root, disableSet, flags, arguments), stops);
}

QTEST_GUILESS_MAIN(PreviewMarkupTest)
#include "tst_previewmarkup.moc"
