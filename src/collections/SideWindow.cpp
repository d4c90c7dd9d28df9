#include "collections/SideWindow.h"

#include <QMdiArea>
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

namespace {
const char* const arrangingProperty = "scrivletArranging"; // how many guards are up
} // namespace

Arranging::Arranging(QMdiArea* area) : area(area) {
    if (area) area->setProperty(arrangingProperty, area->property(arrangingProperty).toInt() + 1);
}

Arranging::~Arranging() {
    if (area) area->setProperty(arrangingProperty, area->property(arrangingProperty).toInt() - 1);
}

bool Arranging::underway(const QMdiArea* area) {
    return area && area->property(arrangingProperty).toInt() > 0;
}

} // namespace collections
