/*
 * Registers the latest fixture in a file-local pointer for outside helpers, and resets its state
 * around each test.
 */
#include "WindowTestCase.h"

#include <QtGlobal>

namespace {
WindowTestCase* running = nullptr;
}

WindowTestCase::WindowTestCase() {
    running = this;
}
WindowTestCase::~WindowTestCase() {
    // A fixture constructed later may hold the pointer by now, and its registration must survive.
    if (running == this) running = nullptr;
}

WindowTestCase& WindowTestCase::current() {
    if (!running) qFatal("WindowTestCase::current() outside a window test");
    return *running;
}

void WindowTestCase::init() {
    env.renew();
    env.skipFirstRun();
    ask.clear();
}

void WindowTestCase::cleanup() {
    ask.finish();
}
