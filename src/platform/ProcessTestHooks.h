#pragma once
// Hooks through which tests drive a real program process, off unless their environment
// variables are set (and SCRIVLET_TESTING=1, so a user's environment never turns them on):
//   SCRIVLET_TEST_ANSWERS="6,7"  answers the program's questions in order (scripted dialogs);
//   SCRIVLET_TEST_ASKS=FILE      appends every question's text to FILE, one line each
//                                (CR LF written as "|");
//   SCRIVLET_TEST_TYPE=TEXT      typed into the focused widget once the program is idle;
//   SCRIVLET_TEST_RECOVERY_IDLE_MS=N  the idle time before recovery copies are written.

class QObject;

namespace ProcessTestHooks {

// Installs the scripted answers; call before the main window is made.
void installAnswers();
// Types SCRIVLET_TEST_TYPE into whatever has the focus, once the event queue is empty.
void typeWhenIdle();
// The idle time before recovery copies are written: normally `usual`.
int recoveryIdleMs(int usual);

} // namespace ProcessTestHooks
