#pragma once
// Arrangements of the child windows of the main window's client area.

#include <QList>
#include <QRect>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace WindowArranger {

enum Code { Cascade = 0, TileStacked = 1, TileSideBySide = 2, ArrangeIcons = 3 };

// Codes as above; an unknown code does nothing. Minimized windows are left out of tiling and
// cascading; tiling keeps a row free for their icons.
void arrange(QMdiArea* area, int code);
void tileStacked(QMdiArea* area);    // full width, equal heights, one above another
void tileSideBySide(QMdiArea* area); // full height, equal widths
void arrangeIcons(QMdiArea* area);   // minimized windows in rows from the bottom left

// Where a new child window goes: inside the area, its size fitted to it, cascading from the
// top left by `step` for each window already open and starting over at the top left when the
// next step would leave the area.
QRect newWindowGeometry(const QRect& area, int openWindows, const QSize& wanted, int step);
// Places a window that is about to be shown for the first time that way.
void placeNewWindow(QMdiArea* area, QMdiSubWindow* window);

// The area was resized (its splitter dragged, the main window resized): windows that met its
// right or bottom edge before meet it again, as the notes and quotes windows dock there.
void followAreaResize(QMdiArea* area, const QSize& before);

// Moves the window (the active one when null) behind all others and activates the window
// that is now on top.
void sendToBack(QMdiArea* area, QMdiSubWindow* window = nullptr);

// Minimizes (state 1) or restores to normal (state 0) each window in the order given,
// letting events run after each. A widget inside a child window acts on its child window;
// hidden windows are left alone.
void setWindowsState(const QList<QWidget*>& windows, int state);
// Flips the remembered state (1 unless it was 1), applies it and returns the new state.
int minimizeOrRestoreAll(const QList<QWidget*>& windows, int previousState);

} // namespace WindowArranger
