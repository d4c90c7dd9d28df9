#pragma once
// Waiting in tests: on conditions, with timeouts generous enough for a sanitizer build on a
// loaded machine. A wait whose condition holds ends as soon as it does.

#include <functional>

namespace waits {

// For what the event loop does by itself: timers, file watches, layout, the help engine.
constexpr int Events = 30000;
// For a program process: its start under the sanitizers, its work and its end (with the leak
// check at exit).
constexpr int Program = 120000;

// Runs the event loop until a timer of ms, started now, has fired. Qt fires due timers in the
// order of their due times, so by then every timer that was started before and is due sooner
// has fired too: what a check that something did not happen waits for when the reaction it
// rules out would come from a timer of known delay.
bool pastTimers(int ms);

// Runs the event loop until the condition holds, looking every 5 ms; the condition's last
// answer. Work that takes many turns of the loop (the web engine's) gets them at once, where
// QTest::qWaitFor spaces them out with sleeps.
bool loopUntil(const std::function<bool()>& condition, int timeoutMs = Events);

} // namespace waits
