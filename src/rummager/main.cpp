#include "rummager/CommandLine.h"

int main(int argc, char** argv) {
    if (rummager::wantsCommandLine(argc, argv)) return rummager::runCommandLine(argc, argv);
    return rummager::startWindow(argv);
}
