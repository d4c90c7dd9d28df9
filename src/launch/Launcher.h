#pragma once
// Starting other programs: command texts of the Internet commands, the sibling tools beside
// the program, and the "Open with" fallback for documents that their application refused.
// All launches go through SystemLauncher, all questions through Dialogs.

#include <QString>
#include <QStringList>

class QWidget;

namespace Launcher {

// A command text split at its first "%": the program is what stands before the blank ahead
// of the "%", the parameters what follows "%1 ". "C:\Tools\news.exe %1 /new" gives
// "C:\Tools\news.exe" and "/new". hasPercent is false when the text holds no "%".
struct CommandSplit {
    bool hasPercent = false;
    QString program;
    QString parameters;
};
CommandSplit splitCommand(const QString& command);

// Launches the whole text, then its split; tells the user when neither started.
bool LaunchCommand(QWidget* owner, const QString& command);

enum class SiblingTool { DiskSearchReplace, VeltrixFtp };
// The tool's program: programFolder/VeltrixFTP; programFolder/rummager, or rummager on PATH
// when it is not there (the beside path again when it is nowhere, to fail on).
QString siblingProgram(const QString& programFolder, SiblingTool tool);
// "," + the current directory, kept as one argument even when the directory holds blanks.
QString siblingParameters(const QString& currentDirectory);
// Starts the tool with the process's current directory; tells the user when it failed.
bool startSiblingTool(QWidget* owner, const QString& programFolder, SiblingTool tool);

// Applications worth proposing for a document, best first: word processors when the last
// three characters of the path are "RTF" in any case, text editors otherwise. desktop is
// $XDG_CURRENT_DESKTOP; its own editor comes first.
QStringList proposalCandidates(const QString& path, const QString& desktop);
// The first installed candidate for this desktop, else the first candidate.
QString proposedApplication(const QString& path);

// The explanation frmNoExtApp shows: how to give a type its application in the file manager,
// and which programs here open RTF and text (the desktop's own editor first).
QString fallbackHint(const QString& desktop);

// Shows frmNoExtApp until the user cancels, starting the chosen application with the
// document each time it is confirmed.
void runFallback(QWidget* owner, const QString& documentPath);

} // namespace Launcher
