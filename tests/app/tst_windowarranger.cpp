#include "app/WindowArranger.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

class TestWindowArranger : public QObject {
    Q_OBJECT
    QMdiArea* area = nullptr;
    // In creation order, which the icon test relies on. The area owns the windows, so the pointers
    // are good only as long as it exists.
    QList<QMdiSubWindow*> windows;

    // Replaces the area and its windows with n new ones of equal size, then waits until the area
    // is on screen so that the geometry read later is real.
    void makeWindows(int n) {
        delete area;
        windows.clear();
        area = new QMdiArea;
        area->resize(600, 400);
        for (int i = 0; i < n; ++i) {
            QMdiSubWindow* w = area->addSubWindow(new QWidget);
            w->setWindowTitle(QString("w%1").arg(i));
            w->resize(200, 150);
            windows << w;
            w->show();
        }
        area->show();
        QVERIFY(QTest::qWaitForWindowExposed(area));
    }

private slots:
    // Qt Test runs this after every test and data row. The pointer is set to null because
    // makeWindows deletes the area again, and deleting null does nothing.
    void cleanup() {
        delete area;
        area = nullptr;
    }

    // New windows cascade from the top left inside the area and start over before leaving it.
    void newWindowGeometry_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<int>("open");
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QRect>("placed");
        const QRect area(0, 0, 1150, 700);
        QTest::newRow("first") << area << 0 << QSize(640, 420) << QRect(0, 0, 640, 420);
        // Two windows are already open, so the new one is moved two steps of 30 to 60,60.
        QTest::newRow("third") << area << 2 << QSize(640, 420) << QRect(60, 60, 640, 420);
        // (700 - 420) / 30 = 9 steps fit below: the tenth position wraps to the top left.
        QTest::newRow("last before wrapping")
            << area << 9 << QSize(640, 420) << QRect(270, 270, 640, 420);
        // Ten positions fit, numbered 0 to 9, so with ten windows open the count starts again at
        // 0. The height sets the limit here: the width would allow (1150 - 640) / 30 = 17 steps.
        QTest::newRow("wraps") << area << 10 << QSize(640, 420) << QRect(0, 0, 640, 420);
        // The wanted size is cut down to the area. No step is left then, so the window goes to the
        // corner however many are open.
        QTest::newRow("fitted to a small area")
            << QRect(0, 0, 500, 300) << 3 << QSize(640, 420) << QRect(0, 0, 500, 300);
        // The offset counts from the area's own corner: 10 + 30 = 40 across and 20 + 30 = 50 down.
        QTest::newRow("area not at the origin")
            << QRect(10, 20, 1000, 600) << 1 << QSize(640, 420) << QRect(40, 50, 640, 420);
    }
    void newWindowGeometry() {
        QFETCH(QRect, area);
        QFETCH(int, open);
        QFETCH(QSize, wanted);
        QFETCH(QRect, placed);
        QCOMPARE(WindowArranger::newWindowGeometry(area, open, wanted, 30), placed);
        QVERIFY(area.contains(placed));
    }

    void tiling_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("minimized"); // index of a minimized window, or -1
        QTest::newRow("stacked 3") << 1 << 3 << -1;
        QTest::newRow("side by side 3") << 2 << 3 << -1;
        QTest::newRow("stacked skips minimized") << 1 << 3 << 1;
        QTest::newRow("side by side skips minimized") << 2 << 4 << 0;
    }
    // Code 1 stacks the windows and code 2 puts them side by side. The test asks for tiles without
    // gaps or overlaps and of equal size to within a pixel, but not for a certain window in a
    // certain place.
    void tiling() {
        QFETCH(int, code);
        QFETCH(int, count);
        QFETCH(int, minimized);
        makeWindows(count);
        QRect iconPlace;
        if (minimized >= 0) windows[minimized]->showMinimized();
        // Tiling has to bring a maximized window back to normal first. No data row minimizes the
        // last window, so the two states do not meet.
        windows.last()->showMaximized();
        // Read just before arranging, so the later comparison shows whether tiling itself moved
        // the icon.
        if (minimized >= 0) iconPlace = windows[minimized]->geometry();
        WindowArranger::arrange(area, code);

        const QRect client = area->viewport()->rect();
        QList<QRect> tiles;
        for (int i = 0; i < count; ++i)
            if (i != minimized) tiles << windows[i]->geometry();
        // Sorting by position lets each tile be compared with its neighbour, whichever window
        // landed there.
        std::sort(tiles.begin(), tiles.end(), [code](const QRect& a, const QRect& b) {
            return code == 1 ? a.top() < b.top() : a.left() < b.left();
        });
        const int n = int(tiles.size());
        // Measures from the edge of the client area to the end of the last tile. The + 1 is needed
        // because QRect::bottom() and right() name the last pixel inside.
        const int length = code == 1 ? tiles.last().bottom() + 1 - client.top()
                                     : tiles.last().right() + 1 - client.left();
        for (int i = 0; i < n; ++i) {
            const QRect t = tiles[i];
            if (code == 1) {
                QCOMPARE(t.left(), client.left());
                QCOMPARE(t.width(), client.width());
                // Whole pixels cannot always be shared evenly: a length of 400 for 3 tiles gives
                // 133 by division, so one tile has to be 134.
                QVERIFY(qAbs(t.height() - length / n) <= 1);
                if (i > 0) QCOMPARE(t.top(), tiles[i - 1].bottom() + 1);
            } else {
                QCOMPARE(t.top(), client.top());
                QVERIFY(qAbs(t.width() - length / n) <= 1);
                if (i > 0) QCOMPARE(t.left(), tiles[i - 1].right() + 1);
            }
        }
        if (minimized < 0) {
            QCOMPARE(length, code == 1 ? client.height() : client.width());
        } else {
            // A row stays free for the icon, which tiling does not move.
            QCOMPARE(windows[minimized]->geometry(), iconPlace);
            QVERIFY(windows[minimized]->isMinimized());
            // Stacked tiles end with the lowest one, while tiles side by side all reach down to
            // the icon row, so the first will do.
            const int bottom = code == 1 ? tiles.last().bottom() : tiles.first().bottom();
            QCOMPARE(bottom, client.bottom() - iconPlace.height());
        }
        for (QMdiSubWindow* w : windows)
            QVERIFY(!w->isMaximized());
    }

    void arrangeIconsAlongBottom() {
        makeWindows(3);
        for (QMdiSubWindow* w : windows)
            w->showMinimized();
        // Moves one icon out of line, so that the command has something to put right.
        windows[0]->move(100, 10);
        WindowArranger::arrange(area, WindowArranger::ArrangeIcons);
        const int bottom = area->viewport()->rect().bottom();
        int x = 0;
        // Icons stand in creation order without gaps: each one starts where the widths before it
        // add up to.
        for (QMdiSubWindow* w : windows) {
            QCOMPARE(w->geometry().bottom(), bottom);
            QCOMPARE(w->x(), x);
            x += w->width();
        }
    }

    // Windows at the right or bottom edge stay there when the area changes size; the others
    // keep their places.
    void windowsAtAnEdgeFollowIt() {
        makeWindows(3);
        const QSize before = area->viewport()->size();
        windows[0]->move(before.width() - 200, 0);                     // right edge
        windows[1]->move(before.width() - 200, before.height() - 150); // bottom right corner
        windows[2]->move(10, 10);
        area->resize(area->width() - 100, area->height() - 50);
        WindowArranger::followAreaResize(area, before);
        const QSize now = area->viewport()->size();
        QCOMPARE(windows[0]->geometry().right() + 1, now.width());
        QCOMPARE(windows[0]->y(), 0);
        QCOMPARE(windows[1]->geometry().bottomRight() + QPoint(1, 1),
                 QPoint(now.width(), now.height()));
        QCOMPARE(windows[2]->pos(), QPoint(10, 10));
    }

    // After the two activations the stack from bottom to top is 0, 2, 1. Sending the active window
    // 1 to the back gives 1, 0, 2, so window 2 must become active. StackingOrder lists the lowest
    // window first.
    void sendToBack() {
        makeWindows(3);
        area->setActiveSubWindow(windows[2]);
        area->setActiveSubWindow(windows[1]);
        WindowArranger::sendToBack(area);
        const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
        QCOMPARE(stack.first(), windows[1]);
        QVERIFY(area->activeSubWindow() != windows[1]);
        QCOMPARE(area->activeSubWindow(), stack.last());
        QCOMPARE(area->activeSubWindow(), windows[2]);
    }

    void minimizeOrRestoreAll() {
        makeWindows(3);
        windows[2]->showMaximized();
        QWidget hidden;
        // The list mixes a subwindow's content, two subwindows and a widget that was never shown.
        // The content must lead to its subwindow, and the hidden widget must stay hidden through
        // both calls.
        QList<QWidget*> all = {windows[2]->widget(), windows[1], windows[0], &hidden};
        int state = WindowArranger::minimizeOrRestoreAll(all, 0);
        QCOMPARE(state, 1);
        for (QMdiSubWindow* w : windows)
            QVERIFY(w->isMinimized());
        QVERIFY(hidden.isHidden());
        // The state returned by one call is passed to the next: 0 minimizes all and gives 1, and 1
        // restores all and gives 0. The window that was maximized comes back at normal size.
        state = WindowArranger::minimizeOrRestoreAll(all, state);
        QCOMPARE(state, 0);
        for (QMdiSubWindow* w : windows) {
            QVERIFY(!w->isMinimized());
            QVERIFY(!w->isMaximized());
        }
        QVERIFY(hidden.isHidden());
    }
};

QTEST_MAIN(TestWindowArranger)
#include "tst_windowarranger.moc"
