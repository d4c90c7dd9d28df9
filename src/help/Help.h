#pragma once
// The help operations the rest of the program calls: the manual at a topic, text popups, the
// tag reference, the help-engine notice, the About box and the F1 key.

#include <QString>

class HelpWindow;
class QMenuBar;
class QObject;
class QWidget;

namespace Help {

// The folder the help files are read from: the user's copy of the shipped files unless set.
void setProgramFolder(const QString& folder);
QString programFolder();

// Shows the manual's topic of a context number (the start page for 0 or an unknown number).
// Nothing happens when the help cannot be shown. Returns whether it was shown.
bool ShowHelpTopic(QWidget* owner, int context);
// Shows text popup number `popup` of the manual at (x, y) twips in owner's coordinates.
void ShowHelpPopup(QWidget* owner, int x, int y, int popup);

// The Help menu's commands.
void mnuUserManual_Click(QWidget* owner);
void mnuHTMLTagRef_Click(QWidget* owner);
void mnuAbout_Click(QWidget* owner);

// The help-engine notice, with its text written anew.
void showNotice(QWidget* owner);
// Copies the help files again; "" on success, otherwise what went wrong.
QString reinstallHelpFiles();

// The help window when one is open, and the text popup while it is up.
HelpWindow* viewer();
QWidget* currentPopup();
// Closes the help window and any popup (at shut-down).
void closeViewerWindows();

// Help contexts that F1 uses: on a menu, a dialog or any widget; the innermost one counts.
void setHelpContext(QObject* target, int context);
int helpContext(const QObject* target);
// Gives each menu of the bar its context number, found by the menu's object name.
void assignMenuContexts(QMenuBar* bar);
// Makes F1 show the topic of the open menu or of the focused window, application wide.
void installContextHelp();

} // namespace Help
