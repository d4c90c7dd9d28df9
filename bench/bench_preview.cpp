// The live preview: what it costs while hidden, its first showing (the plugin, the engine and
// its web process started, the page loaded), an update of a 100 KB page after the typing pause,
// and typing into a 1 MB page with the preview open (updates fire in every pause). Each run is
// a fresh process; the figures are medians over the runs.
//
//   bench_preview [RUNS]         (default 5)
//   bench_preview --one          one run; prints its figures on one line
//   bench_preview --show FILE    for looking at: FILE in an editor beside its preview, tied
//                                both ways (caret to preview, click to caret)
//
// As root the web engine needs its sandbox off: the benchmark sets QTWEBENGINE_DISABLE_SANDBOX.

#include "BenchSupport.h"
#include "platform/RichTextBox.h"
#include "preview/PreviewEngineLoader.h"
#include "preview/PreviewPane.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QProcess>
#include <QSignalSpy>
#include <cstdio>
#include <unistd.h>

namespace {

// A page of headings, paragraphs, lists and links, with a style sheet beside it.
QString samplePage(qsizetype bytes) {
    QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><link rel=stylesheet "
                                  "href=style.css><title>sample</title></head><body>\n");
    for (int i = 0; html.size() < bytes - 20; ++i) {
        if (i % 20 == 0) html += QStringLiteral("<h2 id=s%1>Section %1</h2>\n").arg(i / 20);
        html += QStringLiteral("<p class=\"c%1\">Lorem ipsum <b>dolor</b> sit amet, <a "
                               "href=\"p%2.html\">consectetur</a> adipiscing elit.</p>\n")
                    .arg(i % 7)
                    .arg(i);
        if (i % 10 == 9) html += QStringLiteral("<ul><li>one</li><li>two</li></ul>\n");
    }
    return html + QStringLiteral("</body></html>\n");
}

bool engineMapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

long residentKb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// Runs the event loop until the condition holds (or 30 s pass).
bool waitUntil(const std::function<bool()>& condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return condition();
}

int runOne() {
    QTemporaryDir site;
    {
        QFile css(site.filePath("style.css"));
        css.open(QIODevice::WriteOnly);
        css.write("body { font-family: sans-serif; } .c3 { color: #036; } h2 { color: #630; }");
    }
    const QString path = site.filePath("index.html");
    QString source = samplePage(100 * 1024);

    // Hidden: the pane costs nothing and loads nothing.
    QElapsedTimer clock;
    clock.start();
    auto* pane = new PreviewPane;
    pane->resize(900, 800);
    pane->showDocument("doc", path, [&] { return source; });
    const double hiddenMs = clock.nsecsElapsed() / 1e6;
    const bool loadedHidden = engineMapped();
    const long rssBefore = residentKb(getpid());

    QSignalSpy pages(pane, &PreviewPane::pageShown);
    clock.restart();
    pane->show();
    if (!waitUntil([&] { return pages.count() > 0; })) qFatal("no first page");
    const double firstMs = clock.nsecsElapsed() / 1e6;

    // Updates of the 100 KB page: from the end of the typing pause to the page shown.
    std::vector<double> updates;
    for (int i = 0; i < 8; ++i) {
        source.replace(QStringLiteral("Section %1<").arg(i), QStringLiteral("Part %1<").arg(i));
        const qsizetype before = pages.count();
        clock.restart();
        pane->documentEdited();
        if (!waitUntil([&] { return pages.count() > before; })) qFatal("no update");
        updates.push_back(clock.nsecsElapsed() / 1e6 - PreviewPane::typingPauseMs);
    }

    // Typing into a 1 MB page beside the preview: bursts of keys 40 ms apart, each followed by
    // a pause long enough for an update. A key's latency is how late its turn came (the loop
    // was busy) plus its handling.
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* editor = new richtext::RichTextBox;
    layout->addWidget(editor, 1);
    layout->addWidget(pane, 1);
    editor->setKind(richtext::Kind::Plain);
    editor->colourAs(site.filePath("big.html"));
    editor->setText(samplePage(1024 * 1024));
    auto* sci = qobject_cast<QsciScintilla*>(editor->editorWidget());
    if (!sci) qFatal("no plain editor");
    pane->showDocument("big", site.filePath("big.html"), [&] { return editor->text(); });
    QObject::connect(editor, &richtext::RichTextBox::changed, pane, &PreviewPane::documentEdited);
    QObject::connect(editor, &richtext::RichTextBox::selectionChanged, pane, [&] {
        int line = 0, index = 0;
        sci->getCursorPosition(&line, &index);
        pane->setCaretLine(line);
    });
    window.resize(1600, 900);
    window.show();
    qsizetype before = pages.count();
    if (!waitUntil([&] { return pages.count() > before; })) qFatal("no 1 MB page");
    sci->setCursorPosition(2000, 0);
    sci->setFocus();

    std::vector<double> latencies, bigUpdates;
    FreezeMeter freeze;
    freeze.start();
    for (int burst = 0; burst < 6; ++burst) {
        QElapsedTimer due;
        due.start();
        for (int k = 0; k < 25; ++k) {
            const qint64 dueAt = qint64(k) * 40'000'000;
            while (due.nsecsElapsed() < dueAt)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
            const qint64 late = due.nsecsElapsed() - dueAt;
            QElapsedTimer handling;
            handling.start();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QCoreApplication::sendEvent(sci, &press);
            QCoreApplication::sendEvent(sci, &release);
            latencies.push_back((late + handling.nsecsElapsed()) / 1e6);
        }
        before = pages.count();
        clock.restart();
        if (!waitUntil([&] { return pages.count() > before; })) qFatal("no update while typing");
        bigUpdates.push_back(clock.nsecsElapsed() / 1e6 - PreviewPane::typingPauseMs);
    }
    const double longestStall = freeze.stop();
    std::sort(latencies.begin(), latencies.end());

    // Hidden again: the web process ends.
    const long rssShown = residentKb(getpid());
    const qint64 webPid = pane->webProcessId();
    const long webRss = residentKb(webPid);
    window.hide();
    if (!waitUntil([&] { return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(webPid)); }))
        qFatal("the web process did not end");
    const long rssHidden = residentKb(getpid());

    std::printf("%.2f %d %.1f %.1f %.1f %.1f %.1f %.1f %.1f %ld %ld %ld %ld\n", hiddenMs,
                loadedHidden ? 1 : 0, firstMs, median(updates),
                *std::max_element(updates.begin(), updates.end()), median(bigUpdates),
                latencies[latencies.size() / 2], latencies.back(), longestStall, rssBefore,
                rssShown, webRss, rssHidden);
    return 0;
}

// The editor and the preview side by side, as the program will show them.
int showFile(const QString& path) {
    QWidget window;
    window.setWindowTitle(QStringLiteral("Preview of ") + path);
    auto* layout = new QHBoxLayout(&window);
    auto* editor = new richtext::RichTextBox;
    if (!editor->loadFile(path, richtext::Kind::Plain).ok)
        qFatal("cannot open %s", qPrintable(path));
    auto* sci = qobject_cast<QsciScintilla*>(editor->editorWidget());
    auto* pane = new PreviewPane;
    layout->addWidget(editor, 1);
    layout->addWidget(pane, 1);
    pane->showDocument(path, path, [editor] { return editor->text(); });
    QObject::connect(editor, &richtext::RichTextBox::changed, pane, &PreviewPane::documentEdited);
    QObject::connect(editor, &richtext::RichTextBox::selectionChanged, pane, [=] {
        int line = 0, index = 0;
        sci->getCursorPosition(&line, &index);
        pane->setCaretLine(line);
    });
    QObject::connect(pane, &PreviewPane::lineClicked, editor, [=](int line) {
        editor->goToLine(line);
        sci->setFocus();
    });
    window.resize(1280, 860);
    window.show();
    sci->setFocus();
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (argc > 1 && (QByteArray(argv[1]) == "--one" || QByteArray(argv[1]) == "--show")) {
        BenchHome home;
        QApplication app(argc, argv);
        previewengine::setPluginFile(QStringLiteral(SCRIVLET_PREVIEW_PLUGIN));
        if (QByteArray(argv[1]) == "--show" && argc > 2)
            return showFile(QString::fromLocal8Bit(argv[2]));
        return runOne();
    }
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    std::vector<std::vector<double>> columns;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {"--one"});
        if (!child.waitForFinished(180000) || child.exitCode() != 0) qFatal("a run failed");
        const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
        columns.resize(fields.size());
        for (qsizetype f = 0; f < fields.size(); ++f)
            columns[f].push_back(fields[f].toDouble());
    }
    auto m = [&](int column) { return median(columns[column]); };
    std::printf("preview hidden: pane made in %.2f ms; web engine loaded: %s\n", m(0),
                m(1) > 0 ? "yes" : "no");
    std::printf("first preview shown (plugin, engine, web process, 100 KB page): %.0f ms\n", m(2));
    std::printf("update of a 100 KB page after the pause: median %.1f ms, slowest %.1f ms\n", m(3),
                m(4));
    std::printf("update of a 1 MB page after the pause: %.1f ms\n", m(5));
    std::printf("typing into a 1 MB page, preview open: key latency median %.2f ms, slowest "
                "%.1f ms; longest stall %.1f ms\n",
                m(6), m(7), m(8));
    std::printf("memory (VmRSS): program %.0f MB before the first showing; with the 1 MB page "
                "shown %.0f MB and its web process %.0f MB; hidden %.0f MB, the web process "
                "ended\n",
                m(9) / 1024, m(10) / 1024, m(11) / 1024, m(12) / 1024);
    // The runs use the offscreen platform without a display (BenchHome).
    const QString platform = qEnvironmentVariable(
        "QT_QPA_PLATFORM", qEnvironmentVariableIsSet("DISPLAY") ? "xcb" : "offscreen");
    std::printf("runs: %d, platform: %s\n", runs, qPrintable(platform));
    return 0;
}
