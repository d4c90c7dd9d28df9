#include "app/WindowArranger.h"

#include "collections/SideWindow.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <algorithm>

namespace {

// Visible windows that take part in tiling, the topmost first.
QList<QMdiSubWindow*> tiledWindows(QMdiArea* area) {
    QList<QMdiSubWindow*> list = area->subWindowList(QMdiArea::StackingOrder);
    // Qt lists the stacking order with the topmost window last; reversed, the topmost gets the
    // first tile.
    std::reverse(list.begin(), list.end());
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](QMdiSubWindow* w) { return !w->isVisible() || w->isMinimized(); }),
               list.end());
    return list;
}

QList<QMdiSubWindow*> minimizedWindows(QMdiArea* area) {
    QList<QMdiSubWindow*> list;
    for (QMdiSubWindow* w : area->subWindowList(QMdiArea::CreationOrder))
        if (w->isVisible() && w->isMinimized()) list << w;
    return list;
}

// The client area less a row kept for icons when there are any.
QRect tilingRect(QMdiArea* area) {
    QRect r = area->viewport()->rect();
    int iconRow = 0;
    for (QMdiSubWindow* w : minimizedWindows(area))
        iconRow = std::max(iconRow, w->height());
    // The row is given up when it would take half the height or more. With icons 30 high, a height
    // of 400 leaves 370 for tiling, but a height of 50 is used whole.
    if (iconRow > 0 && r.height() > 2 * iconRow) r.setBottom(r.bottom() - iconRow);
    return r;
}

// Splits length into n parts; the first ones take the remainder.
int part(int length, int n, int i) {
    // A length of 100 in 3 parts gives 34, 33 and 33, so the parts always add up to the full
    // length. n must not be zero.
    return length / n + (i < length % n ? 1 : 0);
}

void tile(QMdiArea* area, bool stacked) {
    const QList<QMdiSubWindow*> windows = tiledWindows(area);
    // Also keeps part from dividing by zero.
    if (windows.isEmpty()) return;
    const QRect r = tilingRect(area);
    const int n = int(windows.size());
    int offset = 0;
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* w = windows[i];
        // A maximized window goes back to normal first, so that it can take its share of the area.
        if (w->isMaximized()) w->showNormal();
        const int size = part(stacked ? r.height() : r.width(), n, i);
        if (stacked)
            w->setGeometry(r.left(), r.top() + offset, r.width(), size);
        else
            w->setGeometry(r.left() + offset, r.top(), size, r.height());
        // Adding up the real sizes leaves no gaps: heights of 34, 33 and 33 start at 0, 34 and 67.
        offset += size;
    }
}

} // namespace

void WindowArranger::arrange(QMdiArea* area, int code) {
    if (!area) return;
    // The notes and quotes windows dock to an edge whenever they are resized; not here.
    const collections::Arranging arranging(area);
    switch (code) {
    case Cascade:
        area->cascadeSubWindows();
        break;
    case TileStacked:
        tileStacked(area);
        break;
    case TileSideBySide:
        tileSideBySide(area);
        break;
    case ArrangeIcons:
        arrangeIcons(area);
        break;
    default:
        break;
    }
}

void WindowArranger::tileStacked(QMdiArea* area) {
    tile(area, true);
}

void WindowArranger::tileSideBySide(QMdiArea* area) {
    tile(area, false);
}

void WindowArranger::arrangeIcons(QMdiArea* area) {
    const QRect r = area->viewport()->rect();
    int x = r.left();
    // QRect::bottom() is the last row inside, so one more gives the edge on which the icons stand.
    int bottom = r.bottom() + 1;
    int rowHeight = 0;
    for (QMdiSubWindow* w : minimizedWindows(area)) {
        const QSize s = w->size();
        // In a width of 500, icons 200 wide fit at 0 and 200; the third would end at 600 and
        // starts a new row. The test on x lets an icon wider than the area still take the start of
        // a row.
        if (x > r.left() && x + s.width() > r.right() + 1) { // row full: next one up
            x = r.left();
            bottom -= rowHeight;
            rowHeight = 0;
        }
        w->move(x, bottom - s.height());
        x += s.width();
        rowHeight = std::max(rowHeight, s.height());
    }
}

void WindowArranger::followAreaResize(QMdiArea* area, const QSize& before) {
    const QSize now = area->viewport()->size();
    if (!before.isValid() || before == now) return;
    for (QMdiSubWindow* w : area->subWindowList()) {
        if (!w->isVisible() || w->isMinimized() || w->isMaximized()) continue;
        QPoint to = w->pos();
        if (w->geometry().right() + 1 == before.width() && w->width() <= now.width())
            to.setX(now.width() - w->width());
        if (w->geometry().bottom() + 1 == before.height() && w->height() <= now.height())
            to.setY(now.height() - w->height());
        if (to != w->pos()) w->move(to);
    }
}

void WindowArranger::sendToBack(QMdiArea* area, QMdiSubWindow* window) {
    if (!area) return;
    if (!window) window = area->activeSubWindow();
    if (!window) return;
    // Lowered before the order is read, so that the list already shows what is on top without it.
    window->lower();
    QList<QMdiSubWindow*> order = area->subWindowList(QMdiArea::StackingOrder);
    // Runs backwards because the topmost is last. If no other window is visible, the activation
    // does not change.
    for (auto it = order.crbegin(); it != order.crend(); ++it) {
        if (*it != window && (*it)->isVisible()) {
            area->setActiveSubWindow(*it);
            break;
        }
    }
    window->lower(); // activation raises; keep the sent one at the bottom
}

void WindowArranger::setWindowsState(const QList<QWidget*>& windows, int state) {
    for (QWidget* w : windows) {
        if (!w) continue;
        // The state belongs to the enclosing child window, so that is the one to change when there
        // is one.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) w = sub;
        if (w->isHidden()) continue; // a closed side window stays closed
        if (state == 1)
            w->showMinimized();
        else
            w->showNormal();
        // Handlers run here in the middle of the loop, so the windows later in the list must
        // outlive whatever those handlers do.
        QCoreApplication::processEvents();
    }
}

int WindowArranger::minimizeOrRestoreAll(const QList<QWidget*>& windows, int previousState) {
    const int state = previousState == 1 ? 0 : 1;
    setWindowsState(windows, state);
    // The state is not stored here; the caller passes it back as previousState next time.
    return state;
}

QRect WindowArranger::newWindowGeometry(const QRect& area, int openWindows, const QSize& wanted,
                                        int step) {
    // The lower limit of one pixel keeps the size valid even when the area is empty.
    const QSize size = wanted.boundedTo(area.size()).expandedTo(QSize(1, 1));
    // A step of zero or less would break the divisions below.
    step = qMax(1, step);
    // How many cascade positions fit before a window would pass the area's right or bottom.
    const int positions = 1 + qMax(0, qMin((area.width() - size.width()) / step,
                                           (area.height() - size.height()) / step));
    // For an 800 by 600 area, a 400 by 300 window and a step of 30, the smaller of 13 and 10 gives
    // 11 positions. With 10 windows open the offset is 300, and with 11 it is back at 0. A window
    // as large as the area always goes to the top left.
    const int offset = (qMax(0, openWindows) % positions) * step;
    return QRect(area.topLeft() + QPoint(offset, offset), size);
}

void WindowArranger::placeNewWindow(QMdiArea* area, QMdiSubWindow* window) {
    int open = 0;
    // The new window itself is left out, and minimized ones hold no cascade position.
    for (QMdiSubWindow* w : area->subWindowList())
        if (w != window && w->isVisible() && !w->isMinimized()) ++open;
    // One step is a title bar and a little more, so the title of the window beneath stays in view.
    const int step = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) + 4;
    const QRect free(QPoint(0, 0), area->viewport()->size());
    // The window's present size is the wanted one, so it must be set before this call.
    window->setGeometry(newWindowGeometry(free, open, window->size(), step));
}
