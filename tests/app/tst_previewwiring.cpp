// The live preview in the main window: its command, the dock that follows the current
// document, the caret and clicks tied both ways, hiding, the PDF export and what is remembered.
// What the page shows is read back from the page itself.

#include "Waits.h"
#include "WindowTestCase.h"
#include "app/MainToolbar.h"
#include "app/PreviewDock.h"
#include "app/frmMyMDI.h"
#include "editor/Document.h"
#include "editor/frmText.h"
#include "preview/PreviewEngineLoader.h"
#include "preview/PreviewPane.h"
#include "testing/ScriptedDialogs.h"

#include <QAction>
#include <QDockWidget>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMdiArea>
#include <QToolButton>
#include <QtTest>
#include <sys/stat.h>

namespace {

bool webEngineLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

void type(frmText* doc, const QString& text) {
    QWidget* editor = doc->RichTextBox1->editorWidget();
    editor->setFocus();
    QTest::keyClicks(editor, text);
}

} // namespace

#define WAIT_UNTIL(condition)                                                                      \
    QVERIFY2(waits::loopUntil([&] { return bool(condition); }), #condition)

class TestPreviewWiring : public WindowTestCase {
    Q_OBJECT
private slots:
    void initTestCase();
    void commandShowsCurrentText();
    void followsTheCurrentDocument();
    void caretAndClicksTiedBothWays();
    void hidingEndsTheWebProcess();
    void exportsPreviewAsPdf();
    void widthAndOpenDockRemembered();

private:
    QDockWidget* dock() const { return main->preview().dock(); }
    PreviewPane* pane() const { return main->preview().pane(); }
    // The preview shows the current document's page; false when it did not come.
    bool pageShows(const QString& script, const QString& expected);
    QVariant evaluate(const QString& script);
    QString site(const QString& name) const { return env.work() + '/' + name; }

    std::unique_ptr<frmMyMDI> main;
};

void TestPreviewWiring::initTestCase() {
    previewengine::setPluginFile(QStringLiteral(SCRIVLET_PREVIEW_PLUGIN));
}

QVariant TestPreviewWiring::evaluate(const QString& script) {
    QVariant result;
    bool done = false;
    pane()->runScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    if (!waits::loopUntil([&] { return done; })) qWarning() << "no result for" << script;
    return result;
}

bool TestPreviewWiring::pageShows(const QString& script, const QString& expected) {
    QString shown;
    const bool ok = waits::loopUntil([&] {
        if (!pane() || !pane()->engineRunning() || !pane()->message().isEmpty()) return false;
        shown = evaluate(script).toString();
        return shown == expected;
    });
    if (!ok) qWarning() << "the page shows" << shown << "not" << expected;
    return ok;
}

// Ctrl+Shift+P shows the dock beside the documents, which renders the text being typed (not
// the saved file) against the document's folder. Nothing of the web engine is loaded before.
void TestPreviewWiring::commandShowsCurrentText() {
    TestEnv::writeFile(site("style.css"), "h1 { color: rgb(1, 2, 3); }");
    TestEnv::writeFile(site("index.html"), "<link rel=stylesheet href=style.css><h1>saved</h1>");
    main = env.start();
    frmText* doc = TestEnv::open(*main, site("index.html"));
    QVERIFY(doc);
    type(doc, "<p id=t>typed</p>");
    QVERIFY(!dock());
    QVERIFY(!webEngineLoaded());

    QTest::keyClick(doc->RichTextBox1->editorWidget(), Qt::Key_P,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(dock() && dock()->isVisible());
    QCOMPARE(main->dockWidgetArea(dock()), Qt::RightDockWidgetArea);
    QVERIFY(TestEnv::action("mnuPreview")->isChecked());
    QVERIFY(main->Toolbar1()->toolButton("Preview")->isChecked());
    QVERIFY(pageShows("document.getElementById('t').textContent", "typed"));
    QCOMPARE(evaluate("getComputedStyle(document.querySelector('h1')).color").toString(),
             QString("rgb(1, 2, 3)"));
    QVERIFY(webEngineLoaded());

    // Typing on shows after the pause.
    type(doc, "<p id=u>more</p>");
    QVERIFY(pageShows("document.getElementById('u') ? 'there' : ''", "there"));
}

// The preview follows the window area's current document: a page for an HTML document or an
// untitled plain one, the message for any other document and for none.
void TestPreviewWiring::followsTheCurrentDocument() {
    TestEnv::writeFile(site("page.htm"), "<p id=t>page</p>");
    TestEnv::writeFile(site("notes.txt"), "<p id=t>notes</p>");
    TestEnv::writeFile(site("letter.rtf"), "{\\rtf1 <p>letter</p>}");
    main = env.start();
    frmText* page = TestEnv::open(*main, site("page.htm"));
    TestEnv::action("mnuPreview")->trigger();
    const QString text = QStringLiteral("document.getElementById('t').textContent");
    QVERIFY(pageShows(text, "page"));

    for (const char* other : {"notes.txt", "letter.rtf"}) {
        TestEnv::open(*main, site(other));
        QCOMPARE(pane()->message(), QString("No HTML document"));
        QVERIFY2(!TestEnv::action("mnuExportPreviewPdf")->isEnabled(), other);
    }
    main->documents().activateDocument(page);
    QVERIFY(pageShows(text, "page"));
    QVERIFY(TestEnv::action("mnuExportPreviewPdf")->isEnabled());

    main->mnuNew_Click();
    type(main->activeDocument(), "<p id=t>untitled</p>");
    QVERIFY(pageShows(text, "untitled"));

    // Saved under another name, the document is shown as that file.
    ask.answerFile(site("renamed.txt"));
    main->activeDocument()->mnuSaveFileAs_Click();
    WAIT_UNTIL(pane()->message() == "No HTML document");
    ask.answerFile(site("renamed.html"));
    main->activeDocument()->mnuSaveFileAs_Click();
    QVERIFY(pageShows(text, "untitled"));

    main->mnuCloseAll_Click();
    WAIT_UNTIL(main->loadedDocuments().isEmpty());
    QCOMPARE(pane()->message(), QString("No HTML document"));
}

// The caret's line scrolls the preview to its element; a click in the preview puts the caret
// on the clicked element's line, in the document, which takes the focus.
void TestPreviewWiring::caretAndClicksTiedBothWays() {
    QString html = QStringLiteral("<!DOCTYPE html>");
    for (int i = 1; i <= 300; ++i)
        html += QStringLiteral("\n<p id=p%1>paragraph %1</p>").arg(i);
    TestEnv::writeFile(site("long.html"), html.toUtf8());
    main = env.start();
    frmText* doc = TestEnv::open(*main, site("long.html"));
    TestEnv::action("mnuPreview")->trigger();
    QVERIFY(pageShows("document.getElementById('p300').id", "p300"));
    const auto inView = [this](const QString& id) {
        return evaluate(QStringLiteral("(function () { const r = document.getElementById('%1')"
                                       ".getBoundingClientRect(); return r.top >= 0 && r.bottom "
                                       "<= window.innerHeight; })()")
                            .arg(id))
            .toBool();
    };
    QVERIFY(!inView("p250"));
    doc->RichTextBox1->goToLine(250);
    WAIT_UNTIL(inView("p250"));

    const QJsonObject box =
        QJsonDocument::fromJson(
            evaluate("JSON.stringify(document.getElementById('p252').getBoundingClientRect())")
                .toString()
                .toUtf8())
            .object();
    const QPoint centre(int(box["left"].toDouble() + box["width"].toDouble() / 2),
                        int(box["top"].toDouble() + box["height"].toDouble() / 2));
    QWidget* surface = pane()->pageView()->focusProxy();
    QVERIFY(surface);
    surface->setFocus();
    QTest::mouseClick(surface, Qt::LeftButton, {}, centre);
    WAIT_UNTIL(doc->RichTextBox1->caretLineColumn().line == 252);
    QCOMPARE(main->activeDocument(), doc);
    WAIT_UNTIL(doc->RichTextBox1->editorWidget()->hasFocus());
}

// Hidden by its command or by its own close button, the dock's web process ends, and the
// command shows it unchecked; shown again, the page comes back.
void TestPreviewWiring::hidingEndsTheWebProcess() {
    TestEnv::writeFile(site("index.html"), "<p id=t>shown</p>");
    main = env.start();
    TestEnv::open(*main, site("index.html"));
    QAction* command = TestEnv::action("mnuPreview");
    const QString text = QStringLiteral("document.getElementById('t').textContent");
    for (const char* how : {"command", "close button"}) {
        command->trigger();
        QVERIFY2(pageShows(text, "shown"), how);
        const QString process = QStringLiteral("/proc/%1").arg(pane()->webProcessId());
        QVERIFY2(QFileInfo::exists(process), how);
        if (QByteArray(how) == "command")
            command->trigger();
        else
            QVERIFY(dock()->close());
        QVERIFY2(!dock()->isVisible(), how);
        QVERIFY2(!command->isChecked(), how);
        QVERIFY2(!main->Toolbar1()->toolButton("Preview")->isChecked(), how);
        WAIT_UNTIL(!pane()->engineRunning());
        WAIT_UNTIL(!QFileInfo::exists(process));
    }
}

// The page as the preview shows it, with the text not yet saved, written as PDF; a hidden
// preview is shown for it.
void TestPreviewWiring::exportsPreviewAsPdf() {
    TestEnv::writeFile(site("index.html"), "<h1>Saved words</h1>");
    main = env.start();
    frmText* doc = TestEnv::open(*main, site("index.html"));
    doc->RichTextBox1->setText("<h1>Printed words</h1>");
    const QString pdf = site("out.pdf");
    ask.answerFile(pdf);
    TestEnv::action("mnuExportPreviewPdf")->trigger();
    QCOMPARE(ask.asks.size(), 1);
    QCOMPARE(ask.asks.at(0).file.fileName, site("index.pdf"));
    QVERIFY(dock()->isVisible());
    QSignalSpy written(pane(), &PreviewPane::pdfExported);
    WAIT_UNTIL(written.count() == 1);
    QCOMPARE(written.at(0).at(1).toBool(), true);
    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    QVERIFY(text.waitForFinished(20000));
    QVERIFY(text.readAllStandardOutput().contains("Printed words"));
    // Made as every saved file is, readable as the user's other files are.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(pdf).constData(), &status), 0);
    QCOMPARE(status.st_mode & 0777, 0666 & ~mask);

    // A file that cannot be written is told.
    ask.answerFile(site("absent/out.pdf"));
    ask.expectOk();
    TestEnv::action("mnuExportPreviewPdf")->trigger();
    WAIT_UNTIL(written.count() == 2);
    QCOMPARE(written.at(1).at(1).toBool(), false);
    QCOMPARE(ask.asks.size(), 3);
    QVERIFY2(ask.asks.at(2).text.contains("The preview could not be written as PDF."),
             qPrintable(ask.asks.at(2).text));
}

// The dock's width and whether it was open at the end come back at the next start.
void TestPreviewWiring::widthAndOpenDockRemembered() {
    main = env.start();
    TestEnv::action("mnuPreview")->trigger();
    QVERIFY(dock()->isVisible());
    QCOMPARE(pane()->message(), QString("No HTML document"));
    main->resizeDocks({dock()}, {321}, Qt::Horizontal);
    WAIT_UNTIL(TestEnv::setting("PreviewWidth") == "321");
    QCOMPARE(TestEnv::setting("PreviewShown"), QString("True"));
    main.reset();

    main = env.start();
    QVERIFY(dock() && dock()->isVisible());
    WAIT_UNTIL(dock()->width() == 321);
    QVERIFY(TestEnv::action("mnuPreview")->isChecked());
    TestEnv::action("mnuPreview")->trigger();
    main.reset();
    main = env.start();
    QVERIFY(!dock());
}

QTEST_MAIN(TestPreviewWiring)
#include "tst_previewwiring.moc"
