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
    writeLoremPage(path, megabytes);
    return path;
}

double seconds(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e9;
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
    turnEventLoop();

    for (qint64 mb : sizes) {
        const QString path = makeHtml(home.path(), mb);
        const qint64 bytes = QFileInfo(path).size();
        std::vector<double> open, typing, toEnd;
        long peak = 0, before = 0; // of the first open
        for (int run = 0; run < 3; ++run) {
            // The first run's: later ones start with what the last close left.
            if (run == 0) {
                before = statusMb("VmRSS:");
                resetPeakMemory();
            }
            QElapsedTimer t;
            t.start();
            QString p = path;
            main.OpenPath(p);
            frmText* doc = main.activeDocument();
            doc->repaint();
            turnEventLoop();
            open.push_back(seconds(t));
            if (run == 0) peak = statusMb("VmHWM:") - before;

            QWidget* editor = doc->RichTextBox1->editorWidget();
            t.restart();
            sendKey(editor, Qt::Key_X, Qt::NoModifier, "x");
            editor->repaint();
            turnEventLoop();
            typing.push_back(seconds(t));

            t.restart();
            sendKey(editor, Qt::Key_End, Qt::ControlModifier);
            editor->repaint();
            turnEventLoop();
            toEnd.push_back(seconds(t));

            doc->setModified(false);
            doc->mnuClose_Click();
            turnEventLoop();
        }
        std::printf("%lld MB (%lld bytes): open %.3f s, type %.1f ms, to end %.1f ms; "
                    "an open's peak %ld MB above the %ld MB before it (%.2fx the file)\n",
                    mb, bytes, median(open), median(typing) * 1000, median(toEnd) * 1000, peak,
                    before, double(peak) * 1048576.0 / double(bytes));
        QFile::remove(path);
    }
    return 0;
}
