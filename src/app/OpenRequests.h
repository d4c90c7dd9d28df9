#pragma once
// Opens what a command line asked for, at start-up or handed over by a second start.

#include "app/CommandLine.h"

#include <QByteArray>
#include <functional>

class frmMyMDI;
class frmText;

// Opens each file in order (at its line when one was given) and standard input's text as a
// new untitled document, then brings the window to the front. `opened` hears of each document
// opened.
void openRequested(frmMyMDI& main, const commandline::Request& request, const QByteArray& input,
                   const std::function<void(frmText*)>& opened = {});
