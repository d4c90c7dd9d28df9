#include "app/ProgramMain.h"
#include "testing/ProcessTestHooks.h"

int main(int argc, char** argv) {
    return runProgram(argc, argv, ProcessTestHooks::fromEnvironment());
}
