/*
 * Maps a sub-window's state to a number and back, and finds how many twips make one pixel.
 */
#include "collections/SideWindow.h"

#include <QMdiSubWindow>

namespace collections {

int windowStateCode(const QMdiSubWindow* window) {
    if (window->isMinimized()) return 1;
    if (window->isMaximized()) return 2;
    return 0;
}

void setWindowStateCode(QMdiSubWindow* window, int state) {
    if (state == 1)
        window->showMinimized();
    else if (state == 2)
        window->showMaximized();
    else
        window->showNormal();
}

// A twip is 1/1440 inch: 96 dpi gives 15, 144 dpi gives 10. The result is at least 1, so callers
// can divide by it.
int twipsPerPixel(const QWidget* widget) {
    const int dpi = widget->logicalDpiY();
    return dpi > 0 ? qMax(1, 1440 / dpi) : 15;
}

} // namespace collections
