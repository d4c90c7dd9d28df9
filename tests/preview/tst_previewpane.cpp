// The preview pane on the real web engine, driven through its own interface; what the page
// shows is read back from the page itself.

#include "Waits.h"
#include "preview/PreviewEngineLoader.h"
#include "preview/PreviewMarkup.h"
#include "preview/PreviewPane.h"
#include "preview/RemoteContentBar.h"
#include "testing/RecordingLauncher.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

// A web server on the loopback: what a page asks from "the network" without leaving the machine.
class LoopbackServer : public QTcpServer {
public:
    explicit LoopbackServer(QByteArray css) : css(std::move(css)) {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QList<QByteArray> words = socket->readLine().split(' ');
                    if (words.size() > 1) paths.append(QString::fromLatin1(words[1]));
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/css\r\nContent-Length: " +
                                  QByteArray::number(this->css.size()) +
                                  "\r\nConnection: close\r\n\r\n" + this->css);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }
    QStringList paths;

private:
    QByteArray css;
};

void writeFile(const QString& path, const QByteArray& bytes) {
    // As an editor saves: a new file put in place of the old one.
    QSaveFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    QVERIFY(file.commit());
}

// Paragraphs p1..pN, paragraph i on line i (line 0 holds the doctype).
QString numberedParagraphs(int count) {
    QString html = QStringLiteral("<!DOCTYPE html>");
    for (int i = 1; i <= count; ++i)
        html += QStringLiteral("\n<p id=p%1>paragraph %1</p>").arg(i);
    return html;
}

} // namespace

#define WAIT_UNTIL(condition)                                                                      \
    QVERIFY2(waits::loopUntil([&] { return bool(condition); }), #condition)
#define WAIT_COMPARE(actual, expected)                                                             \
    do {                                                                                           \
        waits::loopUntil([&] { return (actual) == (expected); });                                  \
        QCOMPARE(actual, expected);                                                                \
    } while (false)

class PreviewPaneTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void messagesInsteadOfPages();
    void rendersCurrentTextAgainstItsFolder();
    void editsChangeThePageInPlace();
    void remoteContentBlockedUntilAllowed();
    void caretLineScrollsIntoView();
    void clickGivesSourceLine();
    void largePageFromFile();
    void hidingEndsWebProcess();
    void exportsPdf();

private:
    // Shows the document and waits for its page; false when it did not come.
    bool open(const QString& key, const QString& path, const QString& html);
    bool waitForPage(int before);
    QVariant evaluate(const QString& script);
    QPoint centreOf(const QString& id);
    bool inView(const QString& id);

    QTemporaryDir site;
    QString source;
    std::unique_ptr<PreviewPane> pane;
    std::unique_ptr<QSignalSpy> pages;
};

void PreviewPaneTest::init() {
    previewengine::setPluginFile(QStringLiteral(SCRIVLET_PREVIEW_PLUGIN));
    pane = std::make_unique<PreviewPane>();
    pane->resize(800, 600);
    pane->show();
    pages = std::make_unique<QSignalSpy>(pane.get(), &PreviewPane::pageShown);
}

void PreviewPaneTest::cleanup() {
    pages.reset();
    pane.reset();
}

bool PreviewPaneTest::open(const QString& key, const QString& path, const QString& html) {
    source = html;
    const int before = int(pages->count());
    pane->showDocument(key, path, [this] { return source; });
    return waitForPage(before);
}

bool PreviewPaneTest::waitForPage(int before) {
    return waits::loopUntil([&] { return pages->count() > before; }, 30000) &&
           pages->last().at(0).toBool();
}

QVariant PreviewPaneTest::evaluate(const QString& script) {
    QVariant result;
    bool done = false;
    pane->runScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    if (!waits::loopUntil([&] { return done; })) qWarning() << "no result for" << script;
    return result;
}

QPoint PreviewPaneTest::centreOf(const QString& id) {
    const QJsonObject box =
        QJsonDocument::fromJson(
            evaluate(QStringLiteral("JSON.stringify(document.getElementById('%1')"
                                    ".getBoundingClientRect())")
                         .arg(id))
                .toString()
                .toUtf8())
            .object();
    return QPoint(int(box["left"].toDouble() + box["width"].toDouble() / 2),
                  int(box["top"].toDouble() + box["height"].toDouble() / 2));
}

bool PreviewPaneTest::inView(const QString& id) {
    return evaluate(QStringLiteral("(function () { const r = document.getElementById('%1')"
                                   ".getBoundingClientRect(); return r.top >= 0 && r.bottom <= "
                                   "window.innerHeight; })()")
                        .arg(id))
        .toBool();
}

void PreviewPaneTest::messagesInsteadOfPages() {
    previewengine::setPluginFile(site.filePath("absent.so"));
    pane->showDocument("doc", site.filePath("index.html"), [] { return QString("<p>x"); });
    QVERIFY(!pane->engineRunning());
    QVERIFY2(pane->message().startsWith("The preview is not available:"),
             qPrintable(pane->message()));
    QVERIFY(pane->message().contains(site.filePath("absent.so")));
    // Once the engine is there, showing the pane again starts it.
    previewengine::setPluginFile(QStringLiteral(SCRIVLET_PREVIEW_PLUGIN));
    pane->hide();
    pane->show();
    QVERIFY(waitForPage(0));
    QCOMPARE(pane->message(), QString());

    source = QString(16 * 1024 * 1024 + 1, u'x');
    pane->showDocument("big", site.filePath("big.html"), [this] { return source; });
    QCOMPARE(pane->message(), QString("The document is too large to preview."));
    pane->showNoDocument();
    QCOMPARE(pane->message(), QString("No HTML document"));
}

void PreviewPaneTest::rendersCurrentTextAgainstItsFolder() {
    writeFile(site.filePath("style.css"), "p { color: rgb(1, 2, 3); }");
    writeFile(site.filePath("index.html"), "<p id=t>saved</p>");
    const QString page = QStringLiteral("<link rel=stylesheet href=style.css><p id=t>typed</p>") +
                         QString("<p>filler</p>").repeated(300);
    QVERIFY(open("doc", site.filePath("index.html"), page));
    const QString text = QStringLiteral("document.getElementById('t').textContent");
    const QString colour = QStringLiteral("getComputedStyle(document.getElementById('t')).color");
    QCOMPARE(evaluate(text).toString(), QString("typed"));
    QCOMPARE(evaluate(colour).toString(), QString("rgb(1, 2, 3)"));

    // An edit shows after the pause, where the page was scrolled to.
    const QString scrolled = QStringLiteral("window.scrollY");
    evaluate("window.scrollTo(0, 400)");
    WAIT_COMPARE(evaluate(scrolled).toInt(), 400);
    source.replace("typed", "edited");
    int before = int(pages->count());
    pane->documentEdited();
    pane->documentEdited();
    QVERIFY(waitForPage(before));
    QCOMPARE(evaluate(text).toString(), QString("edited"));
    WAIT_COMPARE(evaluate(scrolled).toInt(), 400);

    // Saving the style sheet the page uses shows the page again.
    before = int(pages->count());
    writeFile(site.filePath("style.css"), "p { color: rgb(4, 5, 6); }");
    QVERIFY(waitForPage(before));
    QCOMPARE(evaluate(colour).toString(), QString("rgb(4, 5, 6)"));
    WAIT_COMPARE(evaluate(scrolled).toInt(), 400);

    // Scrolled and left at once, for an untitled document: that has no folder to find the
    // style sheet in, and starts at the top.
    evaluate("window.scrollTo(0, 500)");
    QVERIFY(open("untitled", QString(), page));
    QCOMPARE(evaluate(colour).toString(), QString("rgb(0, 0, 0)"));
    QCOMPARE(evaluate(scrolled).toInt(), 0);
    // Back on the first document, at the place it was left at.
    QVERIFY(open("doc", site.filePath("index.html"), source));
    WAIT_COMPARE(evaluate(scrolled).toInt(), 500);
}

void PreviewPaneTest::editsChangeThePageInPlace() {
    // An edit changes the shown page in place unless the page has scripts or event handlers or
    // its head changed; either way the page is the one a fresh load of the text gives. The
    // edits follow each other on one page.
    struct Edit {
        const char* name;
        QString from, to;
        bool inPlace;
    };
    const QList<Edit> edits = {
        {"typing in a line", "<li>two</li>", "<li>two and a half</li>", true},
        {"a line added", "<li>one</li>\n", "<li>one</li>\n<li>new</li>\n", true},
        {"lines deleted", "<li>two and a half</li>\n</ul>\n", "</ul>\n", true},
        {"a line broken in two", "<li>one</li>", "<li>one\n</li>", true},
        {"an attribute", "<h1 id=h>", "<h1 id=h class=\"big x\">", true},
        {"quotes, breaks and per cents", "middle", "50%2 %1 \\ \" '\r\n\u2028 \t</p><p>%20", true},
        {"half-typed markup", "<p id=mid>", "<p>open <b>bold\n<p id=mid>", true},
        {"the head: shown again", "<title>t</title>", "<title>u</title>", false},
        {"an event handler: shown again", "<h1 id=h", "<h1 onclick='this.remove()' id=h", false},
        {"a script: shown again", "<p id=mid>", "<script>1</script><p id=mid>", false},
    };
    writeFile(site.filePath("style.css"), "h1 { color: rgb(1, 2, 3); }");
    QVERIFY(open("doc", site.filePath("index.html"),
                 "<!DOCTYPE html>\n<head><title>t</title><link rel=stylesheet href=style.css>"
                 "</head>\n<body>\n<h1 id=h>Title</h1>\n<ul>\n<li>one</li>\n<li>two</li>\n"
                 "</ul>\n<p id=mid>middle</p>\n" +
                     numberedParagraphs(40).mid(15) + "\n<p id=end>end</p>"));
    const QString page = QStringLiteral("document.documentElement.outerHTML");
    int colour = 0;
    for (const Edit& edit : edits) {
        evaluate("window.kept = true");
        QVERIFY2(source.contains(edit.from), edit.name);
        source.replace(edit.from, edit.to);
        int before = int(pages->count());
        pane->documentEdited();
        QVERIFY2(waitForPage(before), edit.name);
        QVERIFY2(evaluate("window.kept === true").toBool() == edit.inPlace, edit.name);
        if (!edit.inPlace) continue;
        const QString edited = evaluate(page).toString();
        // Saving the style sheet loads the page afresh.
        before = int(pages->count());
        writeFile(site.filePath("style.css"),
                  QStringLiteral("h1 { color: rgb(%1, 2, 3); }").arg(++colour).toUtf8());
        QVERIFY2(waitForPage(before), edit.name);
        QVERIFY2(!evaluate("window.kept === true").toBool(), edit.name);
        QVERIFY2(edited == evaluate(page).toString(), edit.name);
    }
}

void PreviewPaneTest::remoteContentBlockedUntilAllowed() {
    LoopbackServer server("p { color: rgb(0, 128, 0); }");
    const QString remote = server.url("/remote.css");
    const QString page = "<link rel=stylesheet href='" + remote + "'><p id=t>x</p>";
    const QString colour = QStringLiteral("getComputedStyle(document.getElementById('t')).color");
    QVERIFY(open("doc", site.filePath("index.html"), page));
    QCOMPARE(pane->blockedRequests(), QStringList{remote});
    QVERIFY(pane->remoteContentBar()->isVisibleTo(pane.get()));
    QVERIFY(pane->remoteContentBar()->label->text().contains(remote));
    QCOMPARE(evaluate(colour).toString(), QString("rgb(0, 0, 0)"));
    QVERIFY(server.paths.isEmpty());

    // Allowed for this document only.
    const int before = int(pages->count());
    QTest::mouseClick(pane->remoteContentBar()->allowButton, Qt::LeftButton);
    QVERIFY(waitForPage(before));
    QCOMPARE(evaluate(colour).toString(), QString("rgb(0, 128, 0)"));
    QCOMPARE(server.paths, QStringList{"/remote.css"});
    QVERIFY(!pane->remoteContentBar()->isVisibleTo(pane.get()));
    QVERIFY(open("other", site.filePath("other.html"), page));
    QCOMPARE(evaluate(colour).toString(), QString("rgb(0, 0, 0)"));
    QCOMPARE(pane->blockedRequests(), QStringList{remote});
}

void PreviewPaneTest::caretLineScrollsIntoView() {
    QVERIFY(open("doc", site.filePath("index.html"), numberedParagraphs(300)));
    QVERIFY(!inView("p250"));
    pane->setCaretLine(250);
    WAIT_UNTIL(inView("p250"));
    // Back up near the top, and onto a line between tags: the element before it.
    source.replace("<p id=p3>", "<p id=p3>\n");
    const int before = int(pages->count());
    pane->documentEdited();
    QVERIFY(waitForPage(before));
    pane->setCaretLine(4);
    WAIT_UNTIL(inView("p3"));
}

void PreviewPaneTest::clickGivesSourceLine() {
    RecordingLauncher launcher;
    const QString page = "<!DOCTYPE html>\n<body>\n<p id=first>first</p>\n<p><b id=inner>second"
                         "</b>\n and more</p>\n<a id=link href='https://example.org/page'>link</a>"
                         " <a id=tab target=_blank href='https://example.org/tab'>tab</a>";
    QVERIFY(open("doc", site.filePath("index.html"), page));
    QSignalSpy lines(pane.get(), &PreviewPane::lineClicked);
    QWidget* surface = pane->pageView()->focusProxy();
    QVERIFY(surface);
    QTest::mouseClick(surface, Qt::LeftButton, {}, centreOf("inner"));
    WAIT_COMPARE(lines.count(), 1);
    QCOMPARE(lines.at(0).at(0).toInt(), 3);

    // A link opens in the desktop browser; the preview stays on the document.
    QTest::mouseClick(surface, Qt::LeftButton, {}, centreOf("link"));
    WAIT_COMPARE(launcher.targets(), QStringList{"https://example.org/page"});
    QTest::mouseClick(surface, Qt::LeftButton, {}, centreOf("tab"));
    WAIT_COMPARE(launcher.targets().size(), 2);
    QCOMPARE(launcher.targets().last(), QString("https://example.org/tab"));
    QCOMPARE(lines.count(), 3);
    QCOMPARE(lines.at(1).at(0).toInt(), 5);
    QCOMPARE(evaluate("document.getElementById('first').textContent").toString(), QString("first"));
}

void PreviewPaneTest::largePageFromFile() {
    // Too big to hand over inline: shown from a copy in a file, resolving against its folder.
    writeFile(site.filePath("style.css"), "p { color: rgb(1, 2, 3); }");
    QString page = QStringLiteral("<!DOCTYPE html>\n<html><head><link rel=stylesheet "
                                  "href=style.css></head><body>\n<p id=first><a id=jump "
                                  "href='#last'>jump</a></p>\n");
    page += QStringLiteral("<p>") + QString("a < b; ").repeated(150 * 1024) + "</p>\n";
    page += QStringLiteral("<p id=last>last</p>");
    QVERIFY(!previewmarkup::fitsInline(page));
    QVERIFY(open("doc", site.filePath("index.html"), page));
    QCOMPARE(evaluate("document.getElementById('last').textContent").toString(), QString("last"));
    QCOMPARE(evaluate("getComputedStyle(document.getElementById('first')).color").toString(),
             QString("rgb(1, 2, 3)"));
    // A link to a place in the document goes there.
    RecordingLauncher launcher;
    QTest::mouseClick(pane->pageView()->focusProxy(), Qt::LeftButton, {}, centreOf("jump"));
    WAIT_UNTIL(inView("last"));
    QVERIFY(launcher.calls.isEmpty());
    pane->setCaretLine(2);
    WAIT_UNTIL(inView("first"));
}

void PreviewPaneTest::hidingEndsWebProcess() {
    QVERIFY(open("doc", site.filePath("index.html"),
                 "<p id=t>shown</p>" + QString("<p>filler</p>").repeated(300)));
    const qint64 pid = pane->webProcessId();
    QVERIFY(pid > 0);
    const QString process = QStringLiteral("/proc/%1").arg(pid);
    QVERIFY(QFileInfo::exists(process));
    evaluate("window.scrollTo(0, 300)");
    pane->hide();
    WAIT_UNTIL(!pane->engineRunning());
    WAIT_UNTIL(!QFileInfo::exists(process));
    // Shown again, the engine starts again, at the place the page was hidden at.
    const int before = int(pages->count());
    pane->show();
    QVERIFY(waitForPage(before));
    QCOMPARE(evaluate("document.getElementById('t').textContent").toString(), QString("shown"));
    WAIT_COMPARE(evaluate("window.scrollY").toInt(), 300);
}

void PreviewPaneTest::exportsPdf() {
    QVERIFY(open("doc", site.filePath("index.html"), "<h1>Printed words</h1>"));
    QSignalSpy written(pane.get(), &PreviewPane::pdfExported);
    const QString path = site.filePath("out.pdf");
    QVERIFY(pane->exportPdf(path));
    WAIT_UNTIL(written.count() == 1);
    QCOMPARE(written.at(0).at(1).toBool(), true);
    QProcess text;
    text.start("pdftotext", {path, "-"});
    QVERIFY(text.waitForFinished(20000));
    QVERIFY(text.readAllStandardOutput().contains("Printed words"));
}

QTEST_MAIN(PreviewPaneTest)
#include "tst_previewpane.moc"
