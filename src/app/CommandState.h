#pragma once
// The state of the program's commands: which handler each command runs, their checked and
// enabled states for the active document (set in one place, refreshCommands), the menu bar
// shown for the active window, the main toolbar's routes, style and layout, and the hold on
// every command while a long operation yields.

#include "app/Commands.h"
#include "app/MenuTables.h"
#include "app/ToolbarRouting.h"

#include <QObject>
#include <QStringList>

class frmMyMDI;
class frmText;
class QMenuBar;
class QMenu;
class QTimer;

class CommandState : public QObject {
    Q_OBJECT
public:
    CommandState(frmMyMDI& main, CommandSet& commands);

    // Builds both menu bars from their tables and binds every command to its handler.
    void buildMenus(QMenuBar* mainBar, QMenuBar* documentBar);
    QMenuBar* shownMenuBar() const;
    QMenuBar* mainMenuBar() const { return ownBar; }
    // The menu bar shown while a document window is active.
    QMenuBar* documentMenuBar() const { return docBar; }

    // Shows the commands' checked and enabled states for the active document; the one place
    // that sets them.
    void refreshCommands();
    void syncToolbarWithCommands();
    // Holds back every menu command and toolbar button while a long operation yields to the
    // event queue (calls nest).
    void suspendCommands(bool suspend);
    // The document buttons of the main toolbar work while documents are open.
    void ToolbarToggle(bool enable);
    // Shows the recent projects in the File menu of every window (most recent first).
    void showRecentProjects(const QStringList& captions);
    // The active child window changed: its menu bar shows, its state is shown afresh.
    void activeChildChanged();

    // The main toolbar.
    void wireToolbar();
    void toolbarButtonClicked(const QString& key);
    void toolbarItemClicked(const QString& buttonKey, const QString& itemKey);
    void runToolbarRoute(const ToolbarRouting::Route& route);
    void mnuToolbarButtonFlat_Click();
    void mnuToolbarButtonRaised_Click();
    void mnuToolBarCustomize_Click();
    void ApplyToolbarStyle();
    void SaveToolbarLayout();
    void RestoreToolbarLayout();
    // The layout is restored once, as soon as the event queue is served (Timer3).
    void restoreToolbarLayoutSoon();

private:
    void bindCommands();
    void bindDocument(Command command, void (frmText::*handler)());
    template <class Commands>
    void bindDocument(Command command, Commands& (frmText::*group)() const,
                      void (Commands::*handler)());
    void refreshEditMenu();
    void showActiveDocumentAfresh();
    void showCaretAndFormat(frmText* doc);

    frmMyMDI& main;
    CommandSet& commands;
    QMenuBar* ownBar = nullptr;
    QMenuBar* docBar = nullptr;
    menus::Presentation mainShown, documentShown;
    QTimer* Timer3 = nullptr;
    int suspended = 0;
    bool switchingBars = false, switchAgain = false;
    bool documentButtonsOn = false; // documents are open: their toolbar buttons work
};
