#pragma once
// The order of the work done when the main window loads, the one-time work of its first
// activation, the first-run setup, and the state written at shut-down.

#include <QString>
#include <QStringList>

class frmMyMDI;

class StartupSequence {
public:
    explicit StartupSequence(frmMyMDI& window) : main(window) {}

    // The whole command line is one document path: the arguments (the shell has split them at
    // blanks) joined again, every double quote removed, and a relative path taken from the
    // folder the program started in, since the current directory moves later.

    void load();
    void firstActivation();
    // Creates the welcome and template projects once per user; returns true when it ran.
    bool firstRunSetup();
    // Shut-down, once closing is agreed: the documents open now come back at the next start.
    void rememberOpenDocuments();
    // Writes the remembered state (only when no document is still open; the documents
    // remembered are written all the same).
    void writeRememberedState();

private:
    void readWindowState();
    void reopenDocuments();
    frmMyMDI& main;
};
