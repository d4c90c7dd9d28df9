#pragma once
// Hooks through which tests drive a real program process (scrivlet-hooked), each off unless
// SCRIVLET_TESTING=1 and its own variable are set:
//   SCRIVLET_TEST_ANSWERS="6,7"  answers the program's questions in order (scripted dialogs);
//   SCRIVLET_TEST_ASKS=FILE      appends every question's text to FILE, one line each
//                                (CR LF written as "|");
//   SCRIVLET_TEST_TYPE=TEXT      typed into the active document once it has the focus;
//   SCRIVLET_TEST_RECOVERY_IDLE_MS=N  the idle time before recovery copies are written;
//   SCRIVLET_OPENED_LOG=FILE     appends each document a command line opened: caption, caret
//                                line and the start of its text;
//   SCRIVLET_EXIT_WHEN_IDLE=1    quits once the window is up, painted and idle (start-up
//                                benchmarks and install checks).

#include "app/ProgramMain.h"

namespace ProcessTestHooks {

// The hooks the environment asks for.
ProgramHooks fromEnvironment();

} // namespace ProcessTestHooks
