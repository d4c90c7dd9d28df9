#pragma once
// The Window menu: arranging the child windows, moving between them, minimising and
// restoring them all, and the list of open windows at the end of the menu.

#include <QObject>

class frmMyMDI;
class QMdiArea;
class QMenu;

class WindowCommands : public QObject {
    Q_OBJECT
public:
    WindowCommands(frmMyMDI& main, QMdiArea& area);

    // Arrangement by code: 0 cascade, 1 stacked, 2 side by side, 3 icons.
    void arrangeWindows(int code);
    // Fills the end of a Window menu with the open child windows.
    void fillWindowList(QMenu* menu);

    void mnuWindowCascade_Click();
    void mnuWindowTileHoriz_Click();
    void mnuWindowTileVertical_Click();
    void mnuWindowArrange_Click();
    void mnuNextPane_Click();
    void mnuMinRest_Click();
    void mnuWindowSendBack_Click();

private:
    frmMyMDI& main;
    QMdiArea& mdi;
};
