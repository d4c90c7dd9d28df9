/*
 * Tests the left pane's layout at two levels. The arithmetic rows feed fixed metrics to layoutPane
 * and compare exact positions. The other tests show a real LeftPane and check only order, gaps and
 * growth, because its pixel sizes depend on font and style.
 */
#include "app/MainLayout.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using MainLayout::PaneGeometry;
using MainLayout::PaneMetrics;

class TestMainLayout : public QObject {
    Q_OBJECT
private slots:
    void arithmetic_data() {
        QTest::addColumn<double>("client");
        QTest::addColumn<double>("list1Height");
        QTest::addColumn<double>("treeTop");
        QTest::addColumn<double>("treeHeight");
        QTest::addColumn<double>("toolbar3Top");
        // list1Top 300, toolbar2 390, label1 255, drive1 360, minimum 450.
        QTest::newRow("even") << 10000.0 << 3850.0 << 5655.0 << 2895.0 << 8700.0;
        // The list gets half the height less 1150: 10001 halves to 5000, which leaves 3850. The
        // odd unit ends up in the tree, 10001 - 5655 - 1450 = 2896.
        QTest::newRow("odd drops the remainder") << 10001.0 << 3850.0 << 5655.0 << 2896.0 << 8701.0;
        // Only the halving uses the rounded 10001. The tree is worked out from 10000.6 and keeps
        // the fraction.
        QTest::newRow("rounded before halving") << 10000.6 << 3850.0 << 5655.0 << 2895.6 << 8700.6;
        QTest::newRow("tree short") << 6000.0 << 1850.0 << 3655.0 << 895.0 << 4700.0;
        // The tree would get 5000 - 3155 - 1450 = 395 and is raised to 450, which pushes the
        // toolbar to 3155 + 450 + 150 = 3755.
        QTest::newRow("tree too small") << 5000.0 << 1350.0 << 3155.0 << 450.0 << 3755.0;
        QTest::newRow("both too small") << 1000.0 << 450.0 << 2255.0 << 450.0 << 2855.0;
    }
    void arithmetic() {
        QFETCH(double, client);
        PaneMetrics m;
        m.clientHeight = client;
        m.list1Top = 300;
        m.toolbar2Height = 390;
        m.label1Height = 255;
        m.drive1Height = 360;
        m.minimumHeight = 450;
        const PaneGeometry g = MainLayout::layoutPane(m);
        QTEST(g.list1Height, "list1Height");
        // Each top builds on the one before. For 10000 that is 300 + 3850 + 150 = 4300, then 4840,
        // then 5195.
        QCOMPARE(g.toolbar2Top, 300 + g.list1Height + 150);
        QCOMPARE(g.label1Top, g.toolbar2Top + 390 + 150);
        QCOMPARE(g.drive1Top, g.label1Top + 255 + 100);
        QTEST(g.treeView1Top, "treeTop");
        QTEST(g.treeView1Height, "treeHeight");
        QTEST(g.toolbar3Top, "toolbar3Top");
    }

    void paneFits_data() {
        QTest::addColumn<int>("height");
        QTest::newRow("small") << 0; // clamped to the pane's minimum
        QTest::newRow("normal") << 600;
        QTest::newRow("tall") << 1200;
    }
    void paneFits() {
        QFETCH(int, height);
        LeftPane pane;
        pane.show();
        pane.resize(pane.width(), std::max(height, pane.minimumSizeHint().height()));
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        QCOMPARE(pane.objectName(), QString("Picture1"));
        const QList<QWidget*> order = {pane.label2(),  pane.list1(),  pane.toolbar2(),
                                       pane.label1(),  pane.drive1(), pane.treeView1(),
                                       pane.toolbar3()};
        // QRect::bottom() is the last row inside the widget, so neighbours that touch still pass
        // and an overlap of one pixel fails.
        for (int i = 1; i < order.size(); ++i)
            QVERIFY2(order[i - 1]->geometry().bottom() < order[i]->y(),
                     qPrintable(order[i]->objectName()));
        QVERIFY(pane.toolbar3()->geometry().bottom() < pane.height());
        QVERIFY(pane.list1()->height() > 0 && pane.treeView1()->height() > 0);
        // The tree toolbar sits just below the tree.
        const int gap = pane.toolbar3()->y() - pane.treeView1()->geometry().bottom() - 1;
        QVERIFY2(gap >= 0 && gap <= 12, qPrintable(QString::number(gap)));
    }

    void listAndTreeGrow() {
        LeftPane pane;
        // Shown first, because Qt puts off the resize event of a hidden widget and the heights
        // would not follow.
        pane.show();
        pane.resize(pane.width(), 600);
        const int list = pane.list1()->height(), tree = pane.treeView1()->height();
        // Of the 200 extra pixels the list must get 100, give or take one for rounding.
        pane.resize(pane.width(), 800);
        QVERIFY(pane.list1()->height() > list);
        QVERIFY(pane.treeView1()->height() > tree);
        // The list takes half of what is left above the tree's share.
        QVERIFY(qAbs((pane.list1()->height() - list) - 100) <= 1);
    }

    void fontAndLook() {
        LeftPane pane;
        pane.setListFontSize(14);
        QCOMPARE(pane.list1()->font().pointSizeF(), 14.0);
        QCOMPARE(pane.treeView1()->font().pointSizeF(), 14.0);
        // This button exists before the switch and the other bar's comes after it; both must lose
        // the flat look.
        pane.toolbar2()->addAction("x");
        pane.setToolbarsFlat(false);
        pane.toolbar3()->addAction("y"); // added after the switch
        QCoreApplication::sendPostedEvents();
        for (QToolBar* bar : {pane.toolbar2(), pane.toolbar3()}) {
            auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(bar->actions().first()));
            QVERIFY(b);
            QVERIFY(!b->autoRaise());
        }
    }
};

QTEST_MAIN(TestMainLayout)
#include "tst_mainlayout.moc"
