#pragma once
// What the quotes window, the text blocks pad and the notes pad need from the main window.
// The main window implements it; tests use a small fake over a QMdiArea.

#include <QFont>
#include <QString>

class QMdiArea;
class QWidget;

enum class SideWindow { Quotes, TextBlocks, MyPad };

class CollectionsHost {
public:
    virtual ~CollectionsHost() = default;

    // The main window: the open dialogs and message boxes are owned by it.
    virtual QWidget* dialogOwner() = 0;
    // The area that holds the side windows beside the documents.
    virtual QMdiArea* mdiArea() = 0;
    // A side window was created; it joins the main window's windows in load order.
    virtual void windowLoaded(QWidget* window) = 0;

    // The document font ("Font" setting) and the "AutoCopy" flag held in memory.
    virtual QFont documentFont() = 0;
    virtual bool autoCopy() = 0;
    // The start-up paths held in memory ("TextBlocks", "NotesFile").
    virtual QString textBlocksFile() = 0;
    virtual QString notesFile() = 0;

    // A side window closed in this state (0 normal, 1 minimised, 2 maximised). The main window
    // writes it at shut-down ("QuotesState", "TextBlocksState", "MyPadState").
    virtual void rememberWindowState(SideWindow window, int state) = 0;
    // The notes pad's size in twips ("MyPadSize"), read at start-up and written at shut-down.
    virtual void padSize(int& height, int& width) = 0;
    virtual void setPadSize(int height, int width) = 0;

    // The quote commands (Find, Find next, Random, Copy) of every window's Quotes menu and of
    // the toolbar's "Quotes" drop-down follow this.
    virtual void quoteCommandsEnabled(bool enabled) = 0;
    // "Save &Notes" of every window's File menu follows this.
    virtual void notesSaveEnabled(bool enabled) = 0;
    // The pointer moved over a pad: the status bar's first panel shows the date again.
    virtual void showDateInStatusBar() {}
};
