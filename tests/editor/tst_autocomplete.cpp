// Auto-complete: the list file's rules, the switch for all documents, and the drop-down at the
// caret driven by typing into a real document window.

#include "WindowTestCase.h"
#include "app/AutoCompleteSwitch.h"
#include "app/MainToolbar.h"
#include "app/frmMyMDI.h"
#include "editor/AutoCompleteList.h"
#include "editor/AutoCompletePopup.h"
#include "editor/frmText.h"
#include "platform/SettingsStore.h"
#include "testing/ScriptedDialogs.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QtTest>

namespace {

QString writeList(const TestEnv& env, const QByteArray& bytes) {
    const QString path = env.work() + "/list.txt";
    TestEnv::writeFile(path, bytes);
    return path;
}

struct Session {
    TestEnv& env = WindowTestCase::current().env;
    ScriptedDialogs& ask = WindowTestCase::current().ask;
    std::unique_ptr<frmMyMDI> main;
    frmText* doc = nullptr;

    // A started window with the list loaded and switched on, and one plain document.
    explicit Session(const QByteArray& list) {
        SettingsStore().SaveSetting(Dialogs::applicationTitle(), "General", "AutoTagFile",
                                    writeList(env, list));
        main = env.start();
        doc = TestEnv::open(*main, env.work() + "/page.htm");
    }
    void type(const QString& text) {
        QWidget* editor = doc->RichTextBox1->editorWidget();
        QTest::keyClicks(editor, text);
    }
    QString text() const { return doc->RichTextBox1->text(); }
};

QStringList items(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace

class TestAutoComplete : public WindowTestCase {
    Q_OBJECT
private slots:
    void fileRules_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("comment, empty, two spaces")
            << QByteArray("# c\r\n\r\n  \r\n") << QStringList{"  "};
        QTest::newRow("untrimmed") << QByteArray(" <a> \r\n<b>") << QStringList{" <a> ", "<b>"};
        QTest::newRow("hash only first")
            << QByteArray(" #x\r\nx#\r\n#y\r\n") << QStringList{" #x", "x#"};
        QTest::newRow("lf and cr ends") << QByteArray("a\nb\rc\r\n") << QStringList{"a", "b", "c"};
        QTest::newRow("windows-1252")
            << QByteArray("caf\xe9\r\n") << QStringList{QString::fromUtf8("café")};
        QTest::newRow("utf-8") << QByteArray("caf\xc3\xa9\r\n")
                               << QStringList{QString::fromUtf8("café")};
        QTest::newRow("no entries") << QByteArray("#\r\n\r\n") << QStringList{};
    }
    void fileRules() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, entries);
        AutoCompleteList list;
        QVERIFY(!list.isLoaded());
        QCOMPARE(list.load(writeList(env, bytes)), QString());
        QVERIFY(list.isLoaded());
        QCOMPARE(list.entries(), entries);
    }

    void limitAndFailures() {
        QByteArray many;
        for (int i = 1; i <= 1000; ++i)
            many += "e" + QByteArray::number(i) + "\r\n";
        const QString path = writeList(env, many);
        AutoCompleteList list;
        const QString message = list.load(path);
        QVERIFY(message.startsWith(path + "\r\nError: "));
        QCOMPARE(list.entries().size(), 999);
        QCOMPARE(list.entries().last(), QString("e999"));

        const QString missing = env.work() + "/missing.txt";
        QCOMPARE(list.load(missing), QString());
        QCOMPARE(list.entries(), QStringList{"Error: " + missing + " : " +
                                             QString::fromLocal8Bit(strerror(ENOENT))});
        QVERIFY(list.isLoaded()); // the toggle accepts it
    }

    void shippedListLoads() {
        AutoCompleteList list;
        QCOMPARE(list.load(QStringLiteral(SCRIVLET_SOURCE_DATA_DIR "/Templates/AutoComplete.txt")),
                 QString());
        QCOMPARE(list.entries().size(), 597);
        for (const QString& e : list.entries())
            QVERIFY2(e.trimmed() == e && !e.isEmpty(), qPrintable(e));
    }

    void prefixMatch_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("index");
        // sorted: <a>, <abbr>, <B>, <br>, <p>
        QTest::newRow("first") << "<" << 0;
        QTest::newRow("whole prefix") << "<ab" << 1;
        QTest::newRow("other case") << "<b" << 2;
        QTest::newRow("longest part") << "<bz" << 2;
        QTest::newRow("none") << "zz" << 0;
    }
    void prefixMatch() {
        QFETCH(QString, prefix);
        QFETCH(int, index);
        const QStringList sorted =
            AutoCompletePopup::sorted({"<p>", "<br>", "<a>", "<B>", "<abbr>"});
        QCOMPARE(sorted, QStringList({"<a>", "<abbr>", "<B>", "<br>", "<p>"}));
        QCOMPARE(AutoCompletePopup::matchIndex(sorted, prefix), index);
    }

    void toggleNeedsAList() {
        auto main = env.start();
        QVERIFY(!main->autoComplete().isOn()); // nothing loaded, no warning at start
        QCOMPARE(ask.asks.size(), 0);
        frmText* doc = TestEnv::open(*main, env.work() + "/a.htm");
        ask.expectOk();
        main->Toolbar1()->buttonAction("Auto")->trigger();
        QCOMPARE(ask.messages().size(), 1);
        QCOMPARE(ask.messages().last(),
                 QString("No Auto-Complete file has been loaded.  Please click 'Help' for more "
                         "information"));
        QCOMPARE(ask.asks.last().icon, Dialogs::Icon::Exclamation);
        QVERIFY(!main->autoComplete().isOn());
        QVERIFY(!main->Toolbar1()->buttonAction("Auto")->isChecked());

        // Loading through the menu refreshes the documents.
        ask.answerFile(writeList(env, "<p>\r\n<a>\r\n<B>\r\n"));
        main->autoComplete().mnuOpenAutoComplete_Click();
        QCOMPARE(ask.asks.last().file.title, QString("Select an Auto-Complete file"));
        QCOMPARE(ask.asks.last().file.filter, QString("Text Files (*.TXT)|*.TXT|All Files|*.*"));
        QVERIFY(!TestEnv::action("mnuAutoComplete")->isEnabled());
        main->Toolbar1()->buttonAction("Auto")->trigger();
        QVERIFY(main->autoComplete().isOn());
        QVERIFY(main->Toolbar1()->buttonAction("Auto")->isChecked());
        QVERIFY(TestEnv::action("mnuAutoCompleteToggle")->isChecked());
        QVERIFY(TestEnv::action("mnuAutoCompleteToggle")->isChecked());
        QVERIFY(TestEnv::action("mnuAutoComplete")->isEnabled());
        QCOMPARE(items(doc->Combo1), QStringList({"<a>", "<B>", "<p>"}));
        QCOMPARE(doc->Combo1->currentText(), QString("<a>"));
    }

    void acceptKeys_data() {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QString>("before");     // typed before the drop-down opens
        QTest::addColumn<bool>("byCommand");     // F4 rather than typing "<"
        QTest::addColumn<QString>("inDropDown"); // typed into the drop-down
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("result");
        const QByteArray small = "<p>\r\n<a>\r\n<B>\r\n<hr\r\n<img src=\"\">\r\n";
        const QByteArray html = "<a href=\"\" target=\"_blank\">\r\n<div class=\"\">\r\n<div>\r\n"
                                "<li value=\"\">\r\n<p class=\"\">\r\n<p>\r\n";
        // ">" after a word: what the user typed stands, never a longer guess.
        QTest::newRow("<p> with <p class> listed first")
            << html << "" << false << "<p" << int(Qt::Key_Greater) << "<p>";
        QTest::newRow("<div> is typed as it is")
            << html << "" << false << "<div" << int(Qt::Key_Greater) << "<div>";
        QTest::newRow("<li> not an entry, still typed")
            << html << "" << false << "<li" << int(Qt::Key_Greater) << "<li>";
        QTest::newRow("<a> keeps its own case")
            << html << "" << false << "<A" << int(Qt::Key_Greater) << "<A>";
        QTest::newRow("> right after <")
            << small << "" << false << "" << int(Qt::Key_Greater) << "<>";
        QTest::newRow("> on a partial word")
            << small << "" << false << "<i" << int(Qt::Key_Greater) << "<i>";
        QTest::newRow("> adds to an entry without")
            << small << "" << false << "<hr" << int(Qt::Key_Greater) << "<hr>";
        // Space and Enter accept the highlighted entry.
        QTest::newRow("space") << small << "x " << false << "<p" << int(Qt::Key_Space) << "x <p>";
        QTest::newRow("space takes the longer entry")
            << html << "" << false << "<p" << int(Qt::Key_Space) << "<p class=\"\">";
        QTest::newRow("enter") << small << "" << false << "<B" << int(Qt::Key_Return) << "<B>";
        QTest::newRow("enter takes the longer entry")
            << html << "" << false << "<di" << int(Qt::Key_Return) << "<div class=\"\">";
        QTest::newRow("escape keeps the prefix")
            << small << "" << false << "" << int(Qt::Key_Escape) << "<";
        QTest::newRow("word before the caret")
            << small << "x <im" << true << "" << int(Qt::Key_Return) << "x <img src=\"\">";
        QTest::newRow("after a blank")
            << small << "x " << true << "" << int(Qt::Key_Return) << "x <a>";
        QTest::newRow("after a tag")
            << small << "<b>" << true << "" << int(Qt::Key_Return) << "<b><a>";
        QTest::newRow("escape after a word")
            << small << "x <im" << true << "" << int(Qt::Key_Escape) << "x <im";
    }
    void acceptKeys() {
        QFETCH(QByteArray, list);
        QFETCH(QString, before);
        QFETCH(bool, byCommand);
        QFETCH(QString, inDropDown);
        QFETCH(int, key);
        QFETCH(QString, result);
        Session s(list);
        QVERIFY(s.main->autoComplete().isOn());
        s.doc->RichTextBox1->setSelText(before);
        if (byCommand)
            TestEnv::action("mnuAutoComplete")->trigger();
        else
            s.type("<");
        QVERIFY(s.doc->Combo1->isVisible());
        QCOMPARE(s.doc->RichTextBox1->editorWidget()->focusPolicy(), Qt::NoFocus);
        // What is typed into the list goes on from "<" and picks the first entry so begun.
        if (!inDropDown.isEmpty()) QTest::keyClicks(s.doc->Combo1, inDropDown.mid(1));
        QTest::keyClick(s.doc->Combo1, Qt::Key(key), Qt::NoModifier);
        QCOMPARE(s.text(), result);
        QVERIFY(!s.doc->Combo1->isVisible());
        QCOMPARE(s.doc->RichTextBox1->selStart(), result.size());
        QCOMPARE(s.doc->RichTextBox1->selLength(), 0);
        QVERIFY(s.doc->RichTextBox1->editorWidget()->focusPolicy() != Qt::NoFocus);
        QCOMPARE(s.doc->LastFocusControl.data(), s.doc->RichTextBox1->editorWidget());
    }

    // About twelve rows at the caret, inside the text area: below the caret, or above it
    // near the area's bottom.
    void listAtTheCaret_data() {
        QTest::addColumn<int>("lines"); // lines before the caret
        QTest::addColumn<bool>("below");
        QTest::newRow("top of the area") << 0 << true;
        QTest::newRow("near the bottom") << 24 << false;
    }
    void listAtTheCaret() {
        QFETCH(int, lines);
        QFETCH(bool, below);
        QByteArray list;
        for (int i = 0; i < 200; ++i)
            list += "<tag" + QByteArray::number(i) + ">\r\n";
        Session s(list);
        s.doc->subWindow()->resize(600, 500);
        QCoreApplication::processEvents();
        s.doc->RichTextBox1->setSelText(QString("line\r\n").repeated(lines));
        s.type("<");
        QWidget* popup = s.doc->Combo1->view()->window();
        QVERIFY(popup->isVisible());
        richtext::RichTextBox* box = s.doc->RichTextBox1;
        const QRect area(box->mapToGlobal(QPoint(0, 0)), box->size());
        const QRect caret = box->caretRect().translated(area.topLeft());
        QVERIFY2(area.contains(popup->geometry()), "the list stays inside the text area");
        const int rows = popup->height() / s.doc->Combo1->view()->sizeHintForRow(0);
        QVERIFY2(rows >= 10 && rows <= 13, qPrintable(QString::number(rows)));
        if (below)
            QVERIFY(popup->geometry().top() > caret.top());
        else
            QVERIFY(popup->geometry().bottom() < caret.bottom());
        QTest::keyClick(s.doc->Combo1, Qt::Key_Escape);
    }

    void keysReachTheOpenList() {
        Session s("<p>\r\n<a>\r\n<B>\r\n");
        s.type("<");
        QAbstractItemView* list = s.doc->Combo1->view();
        QVERIFY(list->isVisible());
        QTest::keyClick(list, Qt::Key_Down); // the list's own keys still move the choice
        QTest::keyClick(list, Qt::Key_Greater);
        QCOMPARE(s.text(), QString("<B>"));
        QVERIFY(!list->isVisible());
    }

    // Keys typed quickly after "<" reach the list while it opens, and are not lost there.
    void keysTypedWhileTheListOpens() {
        Session s("<!-- -->\r\n<a>\r\n<b>\r\n<body>\r\n");
        QTimer::singleShot(0, [] { QTest::keyClicks(QApplication::focusWidget(), "bo"); });
        s.type("<");
        QTest::keyClick(s.doc->Combo1, Qt::Key_Return);
        QCOMPARE(s.text(), QString("<body>"));
    }

    void offTypesNormally() {
        Session s("<a>\r\n");
        s.main->autoComplete().mnuAutoCompleteToggle_Click();
        QVERIFY(!s.main->autoComplete().isOn());
        s.type("<b");
        s.doc->mnuAutoComplete_Click();
        QVERIFY(!s.doc->Combo1->isVisible());
        QVERIFY(!TestEnv::action("mnuAutoComplete")->isEnabled());
        QCOMPARE(s.text(), QString("<b"));
    }

    void keptInsideNearTheRightEdge() {
        Session s("<a long entry that makes the drop-down wide>\r\n");
        s.doc->subWindow()->resize(260, 200);
        QCoreApplication::processEvents();
        s.doc->RichTextBox1->setSelText(QString(60, 'x'));
        s.type("<");
        QComboBox* combo = s.doc->Combo1;
        QVERIFY(combo->isVisible());
        const QRect area(s.doc->RichTextBox1->mapTo(s.doc, QPoint(0, 0)),
                         s.doc->RichTextBox1->size());
        QCOMPARE(combo->geometry().right(), area.right());
        QTest::keyClick(combo, Qt::Key_Escape);
    }
};

QTEST_MAIN(TestAutoComplete)
#include "tst_autocomplete.moc"
