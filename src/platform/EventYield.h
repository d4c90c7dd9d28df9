#pragma once
// Yielding to the event queue from long loops. Processing events after every step of a loop
// over thousands of lines costs more than the work itself, so steps yield only once a time
// slice is used up; now() yields at once. A guard, when given, is told before and after each
// yield, so that commands which must not run meanwhile can wait.

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

class EventYield {
public:
    using Guard = std::function<void(bool yielding)>;

    explicit EventYield(int sliceMs = 20, Guard guard = {})
        : slice(sliceMs), guard(std::move(guard)) {
        clock.start();
    }
    void operator()() {
        if (clock.elapsed() >= slice) now();
    }
    void now() {
        if (guard) guard(true);
        QCoreApplication::processEvents();
        if (guard) guard(false);
        clock.restart();
    }

private:
    int slice;
    Guard guard;
    QElapsedTimer clock;
};
