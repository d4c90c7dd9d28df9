// The status bar's panels alone, and inside the real main window: the caret's line and column,
// the file's encoding and line breaks, Go to line from the panel and from Ctrl+G, and the font
// panel naming the font that is drawn.

#include "WindowTestCase.h"
#include "app/StatusBar.h"
#include "app/frmMyMDI.h"
#include "editor/frmText.h"
#include "platform/RichTextBox.h"

#include <QDate>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QtTest>

namespace {

QString panel(frmMyMDI& main, const char* key) {
    return main.StatusBar1()->panelText(QString::fromLatin1(key));
}

} // namespace

class TestStatusBar : public WindowTestCase {
    Q_OBJECT
private slots:
    void panelsInOrder() {
        StatusBar bar;
        QCOMPARE(bar.objectName(), QString("StatusBar1"));
        bar.resize(700, 24);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QList<QLabel*> labels;
        for (const QString& key : StatusBar::panelKeys())
            labels << bar.panel(key);
        QCOMPARE(labels.size(), 10);
        for (int i = 1; i < labels.size(); ++i)
            QVERIFY2(labels[i - 1]->geometry().right() < labels[i]->x(),
                     qPrintable(labels[i]->objectName()));
        QCOMPARE(StatusBar::panelKeys(),
                 QStringList({"stsDate", "stsTime", "stsCaps", "stsNum", "stsInsert", "stsScroll",
                              "stsFont", "stsLine", "stsEncoding", "stsLineEnd"}));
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

    // The caret's line and column (a tab counts one) and the file's encoding and line breaks.
    void caretAndFileFormat_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("breaks");
        QTest::newRow("LF") << "a.txt" << QByteArray("one\n\ttwo\n") << 7 << "Ln 2, Col 3"
                            << "UTF-8"
                            << "LF";
        QTest::newRow("CR LF") << "a.htm" << QByteArray("one\r\ntwo\r\n") << 10 << "Ln 3, Col 1"
                               << "UTF-8"
                               << "CR LF";
        QTest::newRow("CR") << "a.txt" << QByteArray("one\rtwo") << 1 << "Ln 1, Col 2"
                            << "UTF-8"
                            << "CR";
        QTest::newRow("mixed") << "a.txt" << QByteArray("a\nb\r\nc\n") << 3 << "Ln 2, Col 1"
                               << "UTF-8"
                               << "mixed";
        QTest::newRow("Windows-1252")
            << "a.txt" << QByteArray("caf\xe9 au lait") << 5 << "Ln 1, Col 6"
            << "Windows-1252"
            << "LF";
        QTest::newRow("BOM") << "a.txt" << QByteArray("\xef\xbb\xbf\xc3\xa9t\xc3\xa9") << 3
                             << "Ln 1, Col 4"
                             << "UTF-8 with BOM"
                             << "LF";
        QTest::newRow("RTF paragraphs")
            << "a.rtf" << QByteArray("{\\rtf1\\ansi first\\par second\\par third}") << 9
            << "Ln 2, Col 3"
            << "RTF" << QString();
    }
    void caretAndFileFormat() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, caret);
        const QString path = env.work() + '/' + name;
        TestEnv::writeFile(path, bytes);
        auto main = env.start();
        QCOMPARE(panel(*main, "stsLine"), QString());
        frmText* doc = TestEnv::open(*main, path);
        QVERIFY(doc);
        doc->RichTextBox1->setSelStart(caret);
        QFETCH(QString, line);
        QTRY_COMPARE(panel(*main, "stsLine"), line);
        QTEST(panel(*main, "stsEncoding"), "encoding");
        QTEST(panel(*main, "stsLineEnd"), "breaks");
        doc->mnuClose_Click();
        QCOMPARE(panel(*main, "stsLine"), QString());
        QCOMPARE(panel(*main, "stsEncoding"), QString());
    }

    // A line of megabytes is shown as rows: the panel counts the lines of the file, and the
    // columns of such a line run on across its rows.
    void aLineShownAsRowsCountsAsOneLine() {
        const QString path = env.work() + "/long.htm";
        const QByteArray longLine(300 * 1024, 'x');
        TestEnv::writeFile(path, "a\n" + longLine + "\nb\n");
        auto main = env.start();
        frmText* doc = TestEnv::open(*main, path);
        QVERIFY(doc->RichTextBox1->rowOfLine(2) > 2); // it is shown as rows
        doc->RichTextBox1->setSelStart(3 + 200000);
        QTRY_COMPARE(panel(*main, "stsLine"), QString("Ln 2, Col 200001"));
        doc->RichTextBox1->setSelStart(3 + longLine.size() + 2 + 1);
        QTRY_COMPARE(panel(*main, "stsLine"), QString("Ln 3, Col 2"));
    }

    // Ctrl+G and a click on the line panel ask for a line; a number past the end goes to the
    // last line, anything else is no line number.
    void goToLine_data() {
        QTest::addColumn<bool>("fromPanel");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("line"); // 1-based; 0: the caret stays
        QTest::addColumn<QString>("message");
        QTest::newRow("Ctrl+G") << false << " 3 " << 3 << QString();
        QTest::newRow("panel") << true << "2" << 2 << QString();
        QTest::newRow("past the end") << false << "99" << 5 << QString();
        QTest::newRow("cancelled") << true << QString() << 0 << QString();
        QTest::newRow("not a number")
            << false << "x1" << 0 << QString("\"x1\" is not a line number.");
    }
    void goToLine() {
        QFETCH(bool, fromPanel);
        QFETCH(QString, typed);
        QFETCH(int, line);
        QFETCH(QString, message);
        const QString path = env.work() + "/five.txt";
        TestEnv::writeFile(path, "1\n2\n3\n4\n5");
        auto main = env.start();
        frmText* doc = TestEnv::open(*main, path);
        doc->RichTextBox1->setSelStart(3); // line 2 (a line break counts two)
        QTRY_COMPARE(panel(*main, "stsLine"), QString("Ln 2, Col 1"));
        ask.answerInput(typed);
        if (!message.isEmpty()) ask.expectOk();
        if (fromPanel) {
            QTest::mouseClick(main->StatusBar1()->panel("stsLine"), Qt::LeftButton);
        } else {
            doc->RichTextBox1->editorWidget()->setFocus();
            QTest::keyClick(doc->RichTextBox1->editorWidget(), Qt::Key_G, Qt::ControlModifier);
        }
        QCOMPARE(ask.asks.value(0).text, QString("Line number:"));
        QCOMPARE(ask.asks.value(0).title, QString("Go to line"));
        if (!message.isEmpty()) QCOMPARE(ask.messages(), QStringList{message});
        QCOMPARE(doc->RichTextBox1->caretLineColumn().line + 1, line ? line : 2);
        QCOMPARE(doc->RichTextBox1->caretLineColumn().column, 0);
    }

    // Without a "Font" setting documents take the system's fixed-width font; the panel names
    // the font drawn, not one that is not installed.
    void theFontPanelNamesTheFontDrawn() {
        auto first = env.start();
        first->mnuNew_Click();
        const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        QCOMPARE(first->activeDocument()->RichTextBox1->documentFont().family(),
                 QFontInfo(fixed).family());
        first->activeDocument()->setModified(false);
        first.reset();

        TestEnv::setSetting("Font", "No Such Family Here,12");
        auto main = env.start();
        main->mnuNew_Click();
        const QString drawn = QFontInfo(QFont("No Such Family Here")).family();
        QVERIFY(drawn != "No Such Family Here");
        QTRY_COMPARE(panel(*main, "stsFont"), drawn + ", 12");
        QCOMPARE(main->StatusBar1()->panel("stsFont")->toolTip(),
                 "No Such Family Here is not installed: shown in " + drawn);
        main->activeDocument()->setModified(false);
    }
};

QTEST_MAIN(TestStatusBar)
#include "tst_statusbar.moc"
