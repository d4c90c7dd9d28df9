#pragma once
// Where the help pages live and what each help number shows: the rules of the help system
// that need no window.

#include <QString>
#include <QUrl>

namespace HelpFiles {

// The drag and drop help of the project list and the disk tree.
constexpr int DragDropPopup = 50;
// The help topic of the Find/Replace dialog.
constexpr int FindReplaceTopic = 2100;

// The help folder inside the program's folder (the user's copy of the shipped files).
QString helpDir(const QString& programFolder);
// The Qt help collection the help window reads.
QString collectionPath(const QString& programFolder);
// The tag reference's start page, opened in the desktop's browser.
QString tagReferencePath(const QString& programFolder);
// The help folder of the installed program, where the user's copy comes from.
QString shippedHelpDir();

// True when the collection and both compiled help files are there and readable.
bool present(const QString& programFolder);
// True when the installed program brings other help files than the user's copy holds (the
// program was updated since the copy was made).
bool outdated(const QString& shippedFolder, const QString& programFolder);

// The manual's start page, the page of a context number (the start page for an unknown one)
// and the page of a text popup (empty for an unknown number).
QUrl startPage();
QUrl tagReferenceStart(); // the reference's index inside the help window
// The file a help page was made from, in the user's help folder (for the browser); empty for
// a page of another kind.
QString localCopyOf(const QUrl& page, const QString& helpFolder);
QUrl topicUrl(int context);
QUrl popupUrl(int number);
// True for the context numbers the manual has a topic for.
bool hasTopic(int context);

// The help context of a menu, or of a menu item with a page of its own, by its item name
// ("mnuFile" → 1000, "mnuSAR" → 4100); 0 where none is set.
int menuContext(const QString& menuName);

// The help-engine notice, written for the given folders.
QString noticeText(const QString& programFolder, const QString& shippedFolder);
// The message when copying the help files again failed.
QString notInstalledMessage();

// Copies every file of the shipped help folder into the user's, replacing what is there.
// Returns an empty text on success, otherwise what went wrong ("" never means failure).
QString reinstall(const QString& shippedFolder, const QString& programFolder);

// Twips to pixels at the given dots per inch, rounded to the nearest pixel.
int twipsToPixels(int twips, double dotsPerInch);

} // namespace HelpFiles
