#include "app/ProgramCommands.h"

#include "app/frmMyMDI.h"
#include "help/Help.h"
#include "launch/Launcher.h"

#include <QCoreApplication>

ProgramCommands::ProgramCommands(frmMyMDI& main) : QObject(&main), main(main) {}

void ProgramCommands::mnuIntEmail_Click() {
    Launcher::LaunchCommand(&main, main.state().emailApp);
}
void ProgramCommands::mnuIntNews_Click() {
    Launcher::LaunchCommand(&main, main.state().newsApp);
}
void ProgramCommands::mnuIntSnews_Click() {
    Launcher::LaunchCommand(&main, main.state().snewsApp);
}
void ProgramCommands::mnuIntFTP_Click() {
    Launcher::LaunchCommand(&main, main.state().ftpApp);
}

// The sibling tools are installed beside the program, not in the user's copy of the data.
void ProgramCommands::mnuSAR_Click() {
    Launcher::startSiblingTool(&main, QCoreApplication::applicationDirPath(),
                               Launcher::SiblingTool::DiskSearchReplace);
}

void ProgramCommands::mnuVeltrixFTP_Click() {
    Launcher::startSiblingTool(&main, QCoreApplication::applicationDirPath(),
                               Launcher::SiblingTool::VeltrixFtp);
}

void ProgramCommands::mnuUserManual_Click() {
    Help::mnuUserManual_Click(&main);
}

void ProgramCommands::mnuHTMLTagRef_Click() {
    Help::mnuHTMLTagRef_Click(&main);
}

void ProgramCommands::mnuAbout_Click() {
    Help::mnuAbout_Click(&main);
}
