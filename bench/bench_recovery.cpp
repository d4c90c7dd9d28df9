// Writing a changed 100 MB plain document to the recovery folder: the longest time the UI
// thread does not turn its event loop while the copy is taken and written, next to the same
// figure while idle. A precise 1 ms timer records the gaps between its ticks.
//
//   bench_recovery [MB]   prints "snapshot_ms write_ms longest_freeze_ms idle_freeze_ms"
//                         for three writes

#include "BenchSupport.h"
#include "editor/Recovery.h"
#include "platform/RichTextBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

void spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100;
    QTemporaryDir dir;
    const QString path = dir.filePath("big.html");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
        const QByteArray line = "<tr><td class=\"c1\">Row</td><td>caf\xC3\xA9 lorem ipsum dolor "
                                "sit amet, consectetur adipiscing elit</td></tr>\n";
        for (qint64 written = 0; written < megabytes << 20; written += line.size())
            f.write(line);
    }
    richtext::RichTextBox box;
    box.resize(800, 600);
    box.show();
    if (!box.loadFile(path, richtext::Kind::Plain).ok) qFatal("cannot load");
    box.setSelStart(0);
    box.setSelText(QStringLiteral("changed "));

    recovery::Recorder recorder(dir.filePath("recovery"));
    QObject document;
    double snapshotMs = 0;
    recorder.add(&document,
                 {[] { return true; }, [] { return QStringLiteral("big.html"); },
                  [] { return QStringLiteral("plain"); }, [] { return QStringLiteral("UTF-8"); },
                  [&](QByteArray& into) {
                      QElapsedTimer t;
                      t.start();
                      box.recoverySnapshot(into);
                      snapshotMs = t.nsecsElapsed() / 1e6;
                  },
                  [&] { return qint64(box.textLength()); }});
    FreezeMeter meter;
    std::printf("snapshot_ms write_ms longest_freeze_ms idle_freeze_ms (%lld MB)\n",
                static_cast<long long>(megabytes));
    for (int run = 0; run < 3; ++run) {
        meter.start();
        spin(300);
        const double idle = meter.stop();

        QEventLoop done;
        QObject::connect(&recorder, &recovery::Recorder::written, &done, &QEventLoop::quit);
        QElapsedTimer writing;
        meter.start();
        // An edit, then the write once the editor has been idle (here 200 ms, not 2 s).
        QTimer::singleShot(20, &recorder, [&] { recorder.edited(&document); });
        QTimer::singleShot(220, &recorder, [&] {
            writing.start();
            recorder.recordChanged();
        });
        done.exec();
        const double writeMs = writing.nsecsElapsed() / 1e6;
        spin(20);
        const double freeze = meter.stop();
        QObject::disconnect(&recorder, &recovery::Recorder::written, &done, nullptr);
        std::printf("%.1f %.1f %.1f %.1f\n", snapshotMs, writeMs, freeze, idle);
        std::fflush(stdout);
    }
    return 0;
}
