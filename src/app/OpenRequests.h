#pragma once
// Opens what a command line asked for, at start-up or handed over by a second start.

#include "app/CommandLine.h"

#include <QByteArray>

class frmMyMDI;

// Opens each file in order (at its line when one was given) and standard input's text as a
// new untitled document, then brings the window to the front.
void openRequested(frmMyMDI& main, const commandline::Request& request, const QByteArray& input);
