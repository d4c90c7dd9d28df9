// Opening large HTML files through the main window's open-path operation, until the document
// window is shown, painted and the event queue is idle; then typing and moving to the end.
// Prints medians of three runs and the peak memory of the first open (the kernel's high-water
// mark, reset before it and read once the window is idle; closing is bench_memory's).
// Usage: bench_openpath [megabytes...]   (default: 10 100)

#include "BenchSupport.h"
#include "app/frmMyMDI.h"
#include "editor/frmText.h"
#include "platform/AppPaths.h"
#include "platform/RichTextBox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString makeHtml(const QString& folder, qint64 megabytes) {
    const QString path = QStringLiteral("%1/big-%2.html").arg(folder).arg(megabytes);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // About 77 bytes a line: 100 MB is 1.3 million lines.
    const QByteArray lines[] = {
        "<div class=\"row\"><span id=\"a\">Lorem ipsum dolor sit amet</span> elit</div>\n",
        "<p>Sed do eiusmod tempor incididunt ut labore et <b>dolore</b> magna.</p>\n",
        "<li><a href=\"https://example.org/page\">Ut enim ad minim veniam</a></li>\n",
    };
    f.write("<!DOCTYPE html>\n<html><head><style>p { color: red; }</style></head><body>\n");
    qint64 written = 0;
    for (int i = 0; written < megabytes * 1'000'000; ++i) {
        const QByteArray& line = lines[i % 3];
        f.write(line);
        written += line.size();
    }
    f.write("</body></html>\n");
    return path;
}

void waitIdle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

double seconds(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e9;
}

// From /proc/self/status, in MB.
long statusMb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field)) return line.simplified().split(' ').value(1).toLong() / 1024;
    return -1;
}

void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

void key(QWidget* w, int k, Qt::KeyboardModifiers mods, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QKeyEvent release(QEvent::KeyRelease, k, mods, text);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

} // namespace

int main(int argc, char** argv) {
    const BenchHome home;
    QApplication app(argc, argv);

    std::vector<qint64> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(QString::fromLocal8Bit(argv[i]).toLongLong());
    if (sizes.empty()) sizes = {10, 100};

    home.markNotFirstRun();

    frmMyMDI main(frmMyMDI::standalone());
    main.show();
    main.Form_Activate();
    waitIdle();

    for (qint64 mb : sizes) {
        const QString path = makeHtml(home.path(), mb);
        const qint64 bytes = QFileInfo(path).size();
        std::vector<double> open, typing, toEnd;
        long peak = 0, before = 0; // of the first open
        for (int run = 0; run < 3; ++run) {
            // The first run's: later ones start with what the last close left.
            if (run == 0) {
                before = statusMb("VmRSS:");
                resetPeak();
            }
            QElapsedTimer t;
            t.start();
            QString p = path;
            main.OpenPath(p);
            frmText* doc = main.activeDocument();
            doc->repaint();
            waitIdle();
            open.push_back(seconds(t));
            if (run == 0) peak = statusMb("VmHWM:") - before;

            QWidget* editor = doc->RichTextBox1->editorWidget();
            t.restart();
            key(editor, Qt::Key_X, Qt::NoModifier, "x");
            editor->repaint();
            waitIdle();
            typing.push_back(seconds(t));

            t.restart();
            key(editor, Qt::Key_End, Qt::ControlModifier);
            editor->repaint();
            waitIdle();
            toEnd.push_back(seconds(t));

            doc->setModified(false);
            doc->mnuClose_Click();
            waitIdle();
        }
        std::printf("%lld MB (%lld bytes): open %.3f s, type %.1f ms, to end %.1f ms; "
                    "an open's peak %ld MB above the %ld MB before it (%.2fx the file)\n",
                    mb, bytes, median(open), median(typing) * 1000, median(toEnd) * 1000, peak,
                    before, double(peak) * 1048576.0 / double(bytes));
        QFile::remove(path);
    }
    return 0;
}
