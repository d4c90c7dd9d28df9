#pragma once
// Yielding to the event queue from long loops. Processing events after every step of a loop
// over thousands of lines costs more than the work itself, so steps yield only once a time
// slice is used up; now() yields at once.

#include <QCoreApplication>
#include <QElapsedTimer>

class EventYield {
public:
    explicit EventYield(int sliceMs = 20) : slice(sliceMs) { clock.start(); }
    void operator()() {
        if (clock.elapsed() >= slice) now();
    }
    void now() {
        QCoreApplication::processEvents();
        clock.restart();
    }

private:
    int slice;
    QElapsedTimer clock;
};
