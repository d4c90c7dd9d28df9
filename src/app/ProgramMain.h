#pragma once
// The program from its command line to the end of its event loop. The shipped program runs it
// as it is; the build's test variant (scrivlet-hooked) passes hooks through which tests drive
// a real process.

#include <functional>

class frmMyMDI;
class frmText;

struct ProgramHooks {
    std::function<void()> beforeWindow;           // before the main window is made
    int recoveryIdleMs = 0;                       // the pause before recovery copies; 0 usual
    std::function<void(frmText*)> documentOpened; // each document a command line opened
    std::function<void(frmMyMDI&)> windowShown;   // once the main window is shown
};

int runProgram(int argc, char** argv, const ProgramHooks& hooks = {});
