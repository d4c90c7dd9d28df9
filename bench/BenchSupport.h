#pragma once
// What the benchmarks share: a home folder of their own for the program's files, the median
// of several runs, the longest stretch the event loop went without turning, and waiting until
// a window has painted and gone idle.

#include "platform/AppPaths.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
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
