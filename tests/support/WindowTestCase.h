#pragma once
// The fixture of every suite that drives the real windows. Before each test function: a fresh
// private home whose first run is done and an empty dialog script; after it, a scripted
// answer nobody asked for fails the test (as a question nobody scripted and an OK box nobody
// expected already did).
// A suite derives from it and starts the main window with env.start() where it needs it.

#include "TestEnv.h"
#include "testing/ScriptedDialogs.h"

#include <QObject>

class WindowTestCase : public QObject {
    Q_OBJECT
public:
    WindowTestCase();
    ~WindowTestCase() override;

    TestEnv env;
    ScriptedDialogs ask;

    // The fixture of the test function running now, for helpers outside the suite's class.
    static WindowTestCase& current();

protected slots:
    // QtTest runs these around every test function; a suite with its own calls them first.
    void init();
    void cleanup();
};
