#pragma once
// What the benchmarks share: a home folder of their own for the program's files, the median
// of several runs, the longest stretch the event loop went without turning, waiting until
// a window has painted and gone idle, keys, the process's memory and a generated web page.

#include "platform/AppPaths.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <vector>

// Made before the QApplication: the program's settings and data go to a fresh folder, and
// without an X display the offscreen platform is used.
class BenchHome {
public:
    BenchHome() {
        if (!qEnvironmentVariableIsSet("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + "/config"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path() + "/data"));
    }
    QString path() const { return dir.path(); }
    // Once the QApplication exists: the program starts as it does after its first run.
    void markNotFirstRun() const {
        QDir().mkpath(AppPaths::userDataDir());
        QFile marker(AppPaths::firstRunRecord());
        marker.open(QIODevice::WriteOnly);
    }

private:
    QTemporaryDir dir;
};

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The longest gap between two turns of the event loop from start() to stop(), in ms.
class FreezeMeter {
public:
    FreezeMeter() {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
    }
    void start() {
        clock.start();
        last = longest = 0;
        timer.start();
    }
    double stop() {
        timer.stop();
        return std::max(longest, clock.nsecsElapsed() - last) / 1e6;
    }

private:
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
};

// Notes the paint events of the widgets it is installed on.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted = true;
        return false;
    }
};

// Runs the event loop until a paint has happened and the queue is empty.
inline void waitPaintedAndIdle(PaintWatch& watch) {
    QEventLoop loop;
    auto* dispatcher = QAbstractEventDispatcher::instance();
    auto c = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
        if (watch.painted) loop.quit();
    });
    QTimer::singleShot(0, &loop, [] {}); // the loop turns at least once
    loop.exec();
    QObject::disconnect(c);
}

// A few turns of the event loop, for what was posted by the last step.
inline void turnEventLoop() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// A key pressed and released on the widget.
inline void sendKey(QWidget* w, int key, Qt::KeyboardModifiers mods,
                    const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

// A field of /proc/self/status ("VmRSS:", "VmHWM:"), in MB; -1 where it cannot be read.
inline long statusMb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field)) return line.simplified().split(' ').value(1).toLong() / 1024;
    return -1;
}

// Starts the kernel's high-water mark of resident memory (VmHWM) again from now.
inline void resetPeakMemory() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// A web page of about `megabytes` million bytes: a style sheet, then lines of 77 bytes or so
// (100 MB is 1.3 million lines) of markup and lorem ipsum.
inline void writeLoremPage(const QString& path, qint64 megabytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    const QByteArray lines[] = {
        "<div class=\"row\"><span id=\"a\">Lorem ipsum dolor sit amet</span> elit</div>\n",
        "<p>Sed do eiusmod tempor incididunt ut labore et <b>dolore</b> magna.</p>\n",
        "<li><a href=\"https://example.org/page\">Ut enim ad minim veniam</a></li>\n",
    };
    f.write("<!DOCTYPE html>\n<html><head><style>p { color: red; }</style></head><body>\n");
    for (qint64 i = 0, written = 0; written < megabytes * 1'000'000; ++i) {
        f.write(lines[i % 3]);
        written += lines[i % 3].size();
    }
    f.write("</body></html>\n");
}
