// Memory given back when a document closes. HTML files of each size are opened through the
// main window, typed in, moved to the end and closed, twice each; printed per round: the
// resident memory before the open, open, after the close (at once and after a second idle),
// and the peaks of the open and of the close (the kernel's high-water mark, reset before
// each).
//
//   bench_memory [--release] [MB...]   (default: 10 100 400)
//
// --release: the closing window's text control is released first (RichTextBox::release),
// as the editor's close does once it calls it.

#include "BenchSupport.h"
#include "app/frmMyMDI.h"
#include "editor/frmText.h"
#include "platform/RichTextBox.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <cstdio>
#include <vector>

namespace {

QString makeHtml(const QString& folder, qint64 megabytes) {
    const QString path = QStringLiteral("%1/mem-%2.html").arg(folder).arg(megabytes);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    const QByteArray line = "<tr><td class=\"c4\">Row 123456</td><td>lorem ipsum dolor sit "
                            "amet</td></tr>\n";
    QByteArray chunk;
    while (chunk.size() < (1 << 20))
        chunk += line;
    f.write("<!DOCTYPE html>\n<html><body><table>\n");
    for (qint64 written = 0; written < megabytes << 20; written += chunk.size())
        f.write(chunk);
    f.write("</table></body></html>\n");
    return path;
}

long residentMb() {
    return statusMb("VmRSS:");
}
long peakMb() {
    return statusMb("VmHWM:");
}
void idle(int ms = 0) {
    QElapsedTimer t;
    t.start();
    do {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    } while (t.elapsed() < ms);
}

} // namespace

int main(int argc, char** argv) {
    const BenchHome home;
    QApplication app(argc, argv);
    bool release = false;
    std::vector<qint64> sizes;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--release"))
            release = true;
        else
            sizes.push_back(arg.toLongLong());
    }
    if (sizes.empty()) sizes = {10, 100, 400};
    home.markNotFirstRun();

    frmMyMDI main(frmMyMDI::standalone());
    main.show();
    main.Form_Activate();
    idle();
    std::printf("close %s; MB resident: before / open (peak) / closed (peak) / 1 s later\n",
                release ? "releasing the control" : "as the editor does");
    for (qint64 mb : sizes) {
        const QString path = makeHtml(home.path(), mb);
        for (int round = 1; round <= 2; ++round) {
            const long before = residentMb();
            resetPeakMemory();
            QString p = path;
            main.OpenPath(p);
            frmText* doc = main.activeDocument();
            doc->repaint();
            idle();
            QWidget* editor = doc->RichTextBox1->editorWidget();
            sendKey(editor, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            sendKey(editor, Qt::Key_End, Qt::ControlModifier);
            editor->repaint();
            idle();
            const long open = residentMb();
            const long openPeak = peakMb();
            resetPeakMemory();
            doc->setModified(false);
            if (release) doc->RichTextBox1->release();
            doc->mnuClose_Click();
            idle();
            const long closed = residentMb();
            const long closePeak = peakMb();
            idle(1000);
            std::printf("%4lld MB, round %d: %ld / %ld (%ld) / %ld (%ld) / %ld; back to %+ld of "
                        "before; close peak %+ld of the open's\n",
                        mb, round, before, open, openPeak, closed, closePeak, residentMb(),
                        residentMb() - before, closePeak - openPeak);
            std::fflush(stdout);
        }
        QFile::remove(path);
    }
    return 0;
}
