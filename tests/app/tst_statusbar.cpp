/*
 * Checks the status bar by its panel keys: order, texts, and the switch between the date and a
 * command description in one shared panel. Most checks read panel texts from a bar that is never
 * shown. The order test and the lock key test need a visible window, the first for a finished
 * layout and the second for a window that can receive keys.
 */
#include "app/StatusBar.h"

#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QtTest>

class TestStatusBar : public QObject {
    Q_OBJECT
private slots:
    void panelsInOrder() {
        StatusBar bar;
        QCOMPARE(bar.objectName(), QString("StatusBar1"));
        bar.resize(700, 24);
        bar.show();
        // Panel positions are only final once the shown bar has been laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QList<QLabel*> labels;
        for (const QString& key : StatusBar::panelKeys())
            labels << bar.panel(key);
        QCOMPARE(labels.size(), 7);
        // QRect::right() is x + width - 1, so panels that touch still pass: one ending at 99 is
        // followed by one starting at 100.
        for (int i = 1; i < labels.size(); ++i)
            QVERIFY2(labels[i - 1]->geometry().right() < labels[i]->x(),
                     qPrintable(labels[i]->objectName()));
        QCOMPARE(StatusBar::panelKeys(), QStringList({"stsDate", "stsTime", "stsCaps", "stsNum",
                                                      "stsInsert", "stsScroll", "stsFont"}));
    }

    void descriptionAndDate() {
        StatusBar bar;
        const QString today = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
        QCOMPARE(bar.panelText("stsDate"), today);
        bar.showDescription("Center");
        QVERIFY(!bar.isShowingDate());
        bar.refresh(); // the clock leaves a description alone
        QCOMPARE(bar.panelText("stsDate"), QString("Center"));
        bar.showDate();
        QVERIFY(bar.isShowingDate());
        QCOMPARE(bar.panelText("stsDate"), today);
        QVERIFY(!bar.panelText("stsTime").isEmpty());
    }

    void fontAndInsert() {
        StatusBar bar;
        bar.setFontText("Courier New 10");
        QCOMPARE(bar.panelText("stsFont"), QString("Courier New 10"));
        bar.setInsertMode(true);
        QCOMPARE(bar.panelText("stsInsert"), QString("INS"));
        bar.setInsertMode(false);
        QCOMPARE(bar.panelText("stsInsert"), QString());
    }

    void lockKeysTrackedFromKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("text");
        QTest::newRow("caps") << int(Qt::Key_CapsLock) << "stsCaps"
                              << "CAPS";
        QTest::newRow("num") << int(Qt::Key_NumLock) << "stsNum"
                             << "NUM";
        QTest::newRow("scroll") << int(Qt::Key_ScrollLock) << "stsScroll"
                                << "SCRL";
    }
    void lockKeysTrackedFromKeys() {
        QFETCH(int, key);
        QFETCH(QString, panel);
        QFETCH(QString, text);
        QMainWindow window;
        // The main window takes ownership of the bar in setStatusBar(), so the test does not
        // delete it.
        auto* bar = new StatusBar;
        window.setStatusBar(bar);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(bar->panelText(panel), QString());
        // Sent to the native window, not to the bar, which has no focus of its own. A click is a
        // press and a release, and it must switch the text once; reacting to both would leave the
        // panel empty again.
        QTest::keyClick(window.windowHandle(), Qt::Key(key));
        QCOMPARE(bar->panelText(panel), text);
        QTest::keyClick(window.windowHandle(), Qt::Key(key));
        QCOMPARE(bar->panelText(panel), QString());
    }
};

QTEST_MAIN(TestStatusBar)
#include "tst_statusbar.moc"
