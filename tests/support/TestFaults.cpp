// Turns the dialog script's faults into failures of the running test function. Linked into
// every test as an object file, so it is in force whether or not a suite uses the fixture.

#include "testing/ScriptedDialogs.h"

#include <QTest>

namespace {

void failTheRunningTest(const QString& fault) {
    const QByteArray text = "Dialog script: " + fault.toUtf8();
    if (!QTest::currentTestFunction()) qFatal("%s", text.constData());
    // A test that failed already stops early; what it left unused is no news.
    if (QTest::currentTestFailed()) {
        qWarning("%s", text.constData());
        return;
    }
    QTest::qFail(text.constData(), __FILE__, __LINE__);
}

const bool installed = (ScriptedDialogs::setFaultReporter(&failTheRunningTest), true);

} // namespace
