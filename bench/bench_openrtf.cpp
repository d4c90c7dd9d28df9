// Opening a generated 5 MB RTF file through the main window's open-path operation, until the
// document window is shown and painted, then until the program is idle (a shorter document is
// laid out in the background, a long one only as far as it is shown). Prints medians of five runs
// and the reader alone on the same bytes, then what typing, paging, the scroll bar and Ctrl+End
// take in the opened document; BENCH_VERBOSE=1 prints each busy pass of the event loop and each
// run. Usage: bench_openrtf [megabytes]  (default 5)

#include "BenchRtf.h"
#include "BenchSupport.h"
#include "app/frmMyMDI.h"
#include "editor/frmText.h"
#include "platform/AppPaths.h"
#include "platform/RichTextBox.h"
#include "platform/rtf/Rtf.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

double threadCpu() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// The text layout may go on in timer steps after the first paint: the open ends with the
// last event loop pass that used more than a millisecond of CPU before 300 ms of quiet (the
// caret's blink costs less). Returns when that was, in seconds since `t` began.
double untilQuiet(const QElapsedTimer& t) {
    double lastBusy = t.nsecsElapsed() / 1e9;
    for (;;) {
        const double cpuBefore = threadCpu();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        const double now = t.nsecsElapsed() / 1e9;
        if (threadCpu() - cpuBefore > 0.001) {
            lastBusy = now;
            if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
                std::printf("  busy at %.3f s: %.1f ms CPU\n", now,
                            (threadCpu() - cpuBefore) * 1e3);
        }
        if (now - lastBusy > 0.3) return lastBusy;
    }
}

} // namespace

int main(int argc, char** argv) {
    const BenchHome home;
    QApplication app(argc, argv);
    const qint64 mb = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 5;

    home.markNotFirstRun();

    const QByteArray rtf = makeRtf(mb * 1000 * 1000);
    const QString path = home.path() + QStringLiteral("/big.rtf");
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(rtf);
    }

    std::vector<double> reader;
    for (int run = 0; run < 3; ++run) {
        QTextDocument doc;
        QElapsedTimer t;
        t.start();
        rtf::read(rtf, doc);
        reader.push_back(t.nsecsElapsed() / 1e9);
    }

    frmMyMDI main(frmMyMDI::standalone());
    main.show();
    main.Form_Activate();
    turnEventLoop();

    std::vector<double> open, painted;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        QString p = path;
        main.OpenPath(p);
        frmText* doc = main.activeDocument();
        doc->repaint();
        turnEventLoop();
        painted.push_back(t.nsecsElapsed() / 1e9);
        if (qEnvironmentVariableIsSet("BENCH_TYPE"))
            QTest::keyClicks(doc->RichTextBox1->editorWidget(), "x");
        open.push_back(untilQuiet(t));
        // After typing, a shorter document's layout goes on in the background: give it time.
        if (qEnvironmentVariableIsSet("BENCH_TYPE")) QTest::qWait(3000);
        if (qEnvironmentVariableIsSet("BENCH_VERBOSE")) {
            // Whether the whole document was laid out by the end (asking the layout for its
            // size would lay out the rest first).
            const QTextBlock last = doc->RichTextBox1->richDocument()->lastBlock();
            std::printf("run %.3f s, laid out to the end: %s\n", open.back(),
                        last.layout() && last.layout()->lineCount() > 0 ? "yes" : "no");
        }
        doc->setModified(false);
        doc->mnuClose_Click();
        turnEventLoop();
        // The closed window's document goes now, not inside the next open's time.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        untilQuiet(t);
    }
    std::printf("%lld MB RTF (%lld bytes): open to idle %.3f s (best %.3f), to first paint "
                "%.3f s, reader alone %.3f s\n",
                mb, qint64(rtf.size()), median(open), *std::min_element(open.begin(), open.end()),
                median(painted), median(reader));

    // Using the opened document: each action until it is painted and the events are done.
    {
        QString p = path;
        main.OpenPath(p);
        frmText* doc = main.activeDocument();
        QWidget* editor = doc->RichTextBox1->editorWidget();
        auto* edit = qobject_cast<QAbstractScrollArea*>(editor);
        QElapsedTimer quiet;
        quiet.start();
        untilQuiet(quiet);
        const auto timed = [&](const auto& action) {
            QElapsedTimer t;
            t.start();
            action();
            edit->viewport()->repaint();
            turnEventLoop();
            return t.nsecsElapsed() / 1e6;
        };
        std::vector<double> keys, pages, middleKeys;
        for (int i = 0; i < 10; ++i)
            keys.push_back(timed([&] { QTest::keyClicks(editor, "x"); }));
        for (int i = 0; i < 10; ++i)
            pages.push_back(timed([&] { QTest::keyClick(editor, Qt::Key_PageDown); }));
        QScrollBar* bar = edit->verticalScrollBar();
        const double middle = timed([&] { bar->setValue(bar->maximum() / 2); });
        QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, QPoint(40, 40));
        for (int i = 0; i < 10; ++i)
            middleKeys.push_back(timed([&] { QTest::keyClicks(editor, "y"); }));
        const double end =
            timed([&] { QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier); });
        const double endKey = timed([&] { QTest::keyClicks(editor, "z"); });
        std::printf("in it: a keystroke at the top %.1f ms, PageDown %.1f ms (slowest %.1f), the "
                    "scroll bar to the middle %.1f ms, a keystroke there %.1f ms, Ctrl+End %.1f "
                    "ms, a keystroke at the end %.1f ms\n",
                    median(keys), median(pages), *std::max_element(pages.begin(), pages.end()),
                    middle, median(middleKeys), end, endKey);
        doc->setModified(false);
        doc->mnuClose_Click();
    }
    return 0;
}
