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

#include <QAction>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QtTest>

namespace {

// The path is the same on each call, so a test can have only one list file at a time. The bytes
// are taken as given, which lets the data rows choose their own line ends and encoding.
QString writeList(const TestEnv& env, const QByteArray& bytes) {
    const QString path = env.work() + "/list.txt";
    TestEnv::writeFile(path, bytes);
    return path;
}

const QByteArray shippedList() {
    return TestEnv::readFile(
        QStringLiteral(SCRIVLET_SOURCE_DATA_DIR "/Templates/AutoComplete.txt"));
}

struct Session {
    TestEnv& env = WindowTestCase::current().env;
    ScriptedDialogs& ask = WindowTestCase::current().ask;
    std::unique_ptr<frmMyMDI> main;
    frmText* doc = nullptr;
    QString path;
    int opened = 0; // times the drop-down appeared while keys were typed

    // A started window with the list loaded and switched on, and one document of that name.
    explicit Session(const QByteArray& list, const QString& name = "page.htm") {
        SettingsStore().SaveSetting(Dialogs::applicationTitle(), "General", "AutoTagFile",
                                    writeList(env, list));
        main = env.start();
        path = env.work() + "/" + name;
        TestEnv::writeFile(path, QByteArray());
        doc = TestEnv::open(*main, path);
    }
    QWidget* editor() const { return doc->RichTextBox1->editorWidget(); }
    QListWidget* list() const { return doc->Combo1; }
    // Types into the text area: characters, and the keys {Esc} {Enter} {Tab} {Up} {Down} {BS}
    // {F4}.
    void keys(const QString& sequence) {
        static const QHash<QString, Qt::Key> named = {
            {"Esc", Qt::Key_Escape}, {"Enter", Qt::Key_Return}, {"Tab", Qt::Key_Tab},
            {"Up", Qt::Key_Up},      {"Down", Qt::Key_Down},    {"BS", Qt::Key_Backspace},
            {"F4", Qt::Key_F4}};
        for (qsizetype i = 0; i < sequence.size(); ++i) {
            const bool wasShown = list()->isVisible();
            const qsizetype close = sequence.indexOf('}', i);
            const QString name = sequence.mid(i + 1, close - i - 1);
            if (sequence.at(i) == '{' && named.contains(name)) {
                QTest::keyClick(editor(), named.value(name));
                i = close;
            } else {
                QTest::keyClick(editor(), sequence.at(i).toLatin1());
            }
            if (list()->isVisible() && !wasShown) ++opened;
        }
    }
    QString text() const { return doc->RichTextBox1->text(); }
};

QStringList items(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// What the user typed is what the document holds and what its file gets.
void typedAsTyped(const QString& file, const QString& keys, const QString& result, int opened) {
    Session s(shippedList(), file);
    s.keys(keys);
    QCOMPARE(s.text(), QString(result).replace("\n", "\r\n"));
    QCOMPARE(s.opened, opened);
    s.keys("{Esc}");
    s.doc->mnuSaveFile_Click();
    if (!file.endsWith(".rtf")) QCOMPARE(QString::fromUtf8(TestEnv::readFile(s.path)), result);
}

void typingColumns() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("result"); // when it differs from the keys
    QTest::addColumn<int>("opened");     // times the drop-down appeared
}

} // namespace

class TestAutoComplete : public WindowTestCase {
    Q_OBJECT
private slots:
    void fileRules_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("entries");
        // Only a line with no characters at all is dropped as empty, so the line of two spaces
        // stays as an entry.
        QTest::newRow("comment, empty, two spaces")
            << QByteArray("# c\r\n\r\n  \r\n") << QStringList{"  "};
        // Blanks at both ends of a line belong to the entry, and a last line without a line end
        // still counts.
        QTest::newRow("untrimmed") << QByteArray(" <a> \r\n<b>") << QStringList{" <a> ", "<b>"};
        // A line is a comment only when "#" is its very first character. A blank before it makes
        // the line an entry.
        QTest::newRow("hash only first")
            << QByteArray(" #x\r\nx#\r\n#y\r\n") << QStringList{" #x", "x#"};
        // LF, CR and the CR LF pair each end a line, even when mixed in one file.
        QTest::newRow("lf and cr ends") << QByteArray("a\nb\rc\r\n") << QStringList{"a", "b", "c"};
        // The byte E9 followed by CR is not valid UTF-8, so the file has to be read as
        // Windows-1252 for the é to appear.
        QTest::newRow("windows-1252")
            << QByteArray("caf\xe9\r\n") << QStringList{QString::fromUtf8("café")};
        // C3 A9 is valid UTF-8 and must give one é. Read as Windows-1252 it would give two
        // characters.
        QTest::newRow("utf-8") << QByteArray("caf\xc3\xa9\r\n")
                               << QStringList{QString::fromUtf8("café")};
        // A file with nothing usable in it still counts as loaded: the test expects no message,
        // isLoaded() true and an empty list.
        QTest::newRow("no entries") << QByteArray("#\r\n\r\n") << QStringList{};
    }
    void fileRules() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, entries);
        AutoCompleteList list;
        QVERIFY(!list.isLoaded());
        // load() reports trouble through the string it returns; an empty string means there is
        // nothing to tell the user.
        QCOMPARE(list.load(writeList(env, bytes)), QString());
        QVERIFY(list.isLoaded());
        QCOMPARE(list.entries(), entries);
    }

    // The 1000 lines are one more than a list may hold. Loading stops with a message but keeps
    // what was read so far, so entries e1 to e999 remain usable and e1000 is left out.
    void limitAndFailures() {
        QByteArray many;
        for (int i = 1; i <= 1000; ++i)
            many += "e" + QByteArray::number(i) + "\r\n";
        const QString path = writeList(env, many);
        AutoCompleteList list;
        const QString message = list.load(path);
        // Only the start of the message is compared: the path, a line break and "Error: ".
        QVERIFY(message.startsWith(path + "\r\nError: "));
        QCOMPARE(list.entries().size(), 999);
        QCOMPARE(list.entries().last(), QString("e999"));

        const QString missing = env.work() + "/missing.txt";
        // A missing file gives no message. The error text becomes the single entry instead, and
        // since the same object held 999 entries a moment ago, this also shows that load()
        // replaces the old list.
        QCOMPARE(list.load(missing), QString());
        // The reason is built from strerror at run time because its wording depends on the system
        // and its locale.
        QCOMPARE(list.entries(), QStringList{"Error: " + missing + " : " +
                                             QString::fromLocal8Bit(strerror(ENOENT))});
        QVERIFY(list.isLoaded()); // the toggle accepts it
    }

    // The loader does not trim, so a stray blank in the shipped file would end up in users'
    // documents. The loop catches that for every entry.
    void shippedListLoads() {
        AutoCompleteList list;
        QCOMPARE(list.load(QStringLiteral(SCRIVLET_SOURCE_DATA_DIR "/Templates/AutoComplete.txt")),
                 QString());
        // The exact count has to be changed together with the shipped file whenever entries are
        // added or removed.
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
        QTest::newRow("empty word") << "" << 0;
        QTest::newRow("no entry so begun") << "<bz" << -1;
        QTest::newRow("longer than every entry") << "<abbr>x" << -1;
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
        QCOMPARE(doc->Combo1->currentItem()->text(), QString("<a>"));
    }

    // Every key is typed as it is: the drop-down only follows. In markup it appears where a
    // tag can start; never in scripts, style sheets, comments or inside a tag.
    void typingInMarkup_data() {
        typingColumns();
        const auto row = [](const char* name, const char* file, const QString& keys, int opened,
                            const QString& result = QString()) {
            QTest::newRow(name) << file << keys << (result.isNull() ? keys : result) << opened;
        };
        row("link", "page.html", R"(<a href="x">)", 1);
        row("image", "page.html", R"(<img src="a.png">)", 1);
        row("comment", "page.html", "<!-- c -->", 1);
        row("own tag", "page.html", "<my-tag>", 1);
        row("escape keeps the word", "page.html", "a<b{Esc}", 1, "a<b");
        row("tag typed to its end", "page.html", "<p>", 1);
        row("space after the name", "page.html", "<p class", 1);
        row("paragraph", "page.htm", "<p>a b</p>", 2);
        row("line break ends it", "page.htm", "<x{Enter}y", 1, "<x\ny");
        row("typed on after escape", "page.htm", "<b{Esc}x>", 1, "<bx>");
        row("< in a comment", "page.htm", "<!-- a<b --><p>", 2);
        row("< in an attribute", "page.htm", R"(<p title="a<b">)", 1);
        row("script", "page.htm", "<script>if (a<b && b>0) f();</script><p>", 2);
        row("script on its own lines", "page.htm",
            "<script>{Enter}for (let i=0; i<10; i++){Enter}</script>", 1,
            "<script>\nfor (let i=0; i<10; i++)\n</script>");
        row("style", "page.htm", "<style>{Enter}p::before{content:\"<\"}{Enter}</style><p>", 2,
            "<style>\np::before{content:\"<\"}\n</style><p>");
        row("php", "page.php", "<?php if ($a<$b) {} ?>", 1);
        row("xml", "data.xml", "<note><to>x</to></note>", 4);
    }
    void typingInMarkup() {
        QFETCH(QString, file);
        QFETCH(QString, keys);
        QFETCH(QString, result);
        QFETCH(int, opened);
        typedAsTyped(file, keys, result, opened);
    }

    void typingInScripts_data() {
        typingColumns();
        const auto row = [](const char* name, const char* file, const QString& keys) {
            QTest::newRow(name) << file << keys << keys << 0;
        };
        row("comparison", "app.js", "if (a<b && b>0)");
        row("loop", "app.js", "for (let i=0; i<10; i++)");
        row("string", "app.js", "s = '<p>';");
        row("json", "data.json", "{\"a<b\": 1}");
        row("style sheet", "site.css", "@media (width<600px) {}");
        QTest::newRow("the command opens it anyway") << "app.js"
                                                     << "x {F4}{Esc}"
                                                     << "x " << 1;
    }
    void typingInScripts() {
        QFETCH(QString, file);
        QFETCH(QString, keys);
        QFETCH(QString, result);
        QFETCH(int, opened);
        typedAsTyped(file, keys, result, opened);
    }

    // No colouring tells what "<" is: the drop-down appears and still types nothing.
    void typingInText_data() {
        typingColumns();
        const auto row = [](const char* name, const char* file, const QString& keys, int opened) {
            QTest::newRow(name) << file << keys << keys << opened;
        };
        row("comparison", "notes.txt", "a<b && b>0", 1);
        row("own tag", "notes.txt", "<my-tag>", 1);
        row("rich text", "letter.rtf", "a<b && b>0", 1);
    }
    void typingInText() {
        QFETCH(QString, file);
        QFETCH(QString, keys);
        QFETCH(QString, result);
        QFETCH(int, opened);
        typedAsTyped(file, keys, result, opened);
    }

    // An entry goes in when the user chooses it, with the keys of the drop-down.
    void chosenEntries_data() {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QString>("before"); // put in before typing, not typed
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("result");
        // sorted: <a>, <B>, <hr, <img src="">, <p>
        const QByteArray small = "<p>\r\n<a>\r\n<B>\r\n<hr\r\n<img src=\"\">\r\n";
        const QByteArray html = "<a href=\"\" target=\"_blank\">\r\n<div class=\"\">\r\n<div>\r\n"
                                "<li value=\"\">\r\n<p class=\"\">\r\n<p>\r\n";
        QTest::newRow("enter") << small << ""
                               << "<{Enter}"
                               << "<a>";
        QTest::newRow("tab") << small << ""
                             << "<{Tab}"
                             << "<a>";
        QTest::newRow("enter in the entry's case") << small << ""
                                                   << "<b{Enter}"
                                                   << "<B>";
        QTest::newRow("enter takes the longer entry") << html << ""
                                                      << "<di{Enter}"
                                                      << "<div class=\"\">";
        QTest::newRow("enter on a partial word") << small << ""
                                                 << "<i{Enter}"
                                                 << "<img src=\"\">";
        QTest::newRow("arrow and enter") << small << ""
                                         << "<{Down}{Enter}"
                                         << "<B>";
        QTest::newRow("arrows both ways") << small << ""
                                          << "<{Down}{Down}{Up}{Enter}"
                                          << "<B>";
        QTest::newRow("arrow and space") << small << ""
                                         << "<{Down} "
                                         << "<B>";
        QTest::newRow("arrow and space, entry as it is") << small << ""
                                                         << "<{Down}{Down} "
                                                         << "<hr";
        QTest::newRow("arrow and >") << small << ""
                                     << "<{Down}>"
                                     << "<B>";
        QTest::newRow("arrow and > adds it") << small << ""
                                             << "<{Down}{Down}>"
                                             << "<hr>";
        QTest::newRow("typing after the arrow") << small << ""
                                                << "<{Down}h>"
                                                << "<h>";
        QTest::newRow("space is typed") << small << "x "
                                        << "<p {Esc}"
                                        << "x <p ";
        QTest::newRow("> is typed") << html << ""
                                    << "<p>"
                                    << "<p>";
        QTest::newRow("> on a partial word") << small << ""
                                             << "<i>"
                                             << "<i>";
        QTest::newRow("escape after the arrow") << small << ""
                                                << "<{Down}{Esc}"
                                                << "<";
        QTest::newRow("enter with no entry so begun") << small << ""
                                                      << "<x{Enter}"
                                                      << "<x\r\n";
        QTest::newRow("back to a word that has entries") << small << ""
                                                         << "<x{BS}{Enter}"
                                                         << "<a>";
        QTest::newRow("the < taken back") << small << ""
                                          << "<{BS}{Enter}"
                                          << "\r\n";
        QTest::newRow("typed on while it opens")
            << QByteArray("<!-- -->\r\n<a>\r\n<b>\r\n<body>\r\n") << ""
            << "<bo{Enter}"
            << "<body>";
        // The command takes the word before the caret, or none after a blank or a tag.
        QTest::newRow("command, word before the caret") << small << "x <im"
                                                        << "{F4}{Enter}"
                                                        << "x <img src=\"\">";
        QTest::newRow("command after a blank") << small << "x "
                                               << "{F4}{Enter}"
                                               << "x <a>";
        QTest::newRow("command after a tag") << small << "<b>"
                                             << "{F4}{Enter}"
                                             << "<b><a>";
        QTest::newRow("command, escape") << small << "x <im"
                                         << "{F4}{Esc}"
                                         << "x <im";
    }
    void chosenEntries() {
        QFETCH(QByteArray, list);
        QFETCH(QString, before);
        QFETCH(QString, keys);
        QFETCH(QString, result);
        Session s(list);
        QVERIFY(s.main->autoComplete().isOn());
        s.doc->RichTextBox1->setSelText(before);
        s.keys(keys);
        QCOMPARE(s.text(), result);
        QVERIFY(!s.list()->isVisible());
        QCOMPARE(s.doc->RichTextBox1->selStart(), result.size());
        QCOMPARE(s.doc->RichTextBox1->selLength(), 0);
        QCOMPARE(s.doc->LastFocusControl.data(), s.editor());
    }

    // A click on an entry highlights it; a click on the highlighted entry puts it in. The
    // text area keeps the keyboard throughout.
    void clickChoosesTheEntry() {
        Session s("<p>\r\n<a>\r\n<B>\r\n");
        s.keys("<");
        QListWidget* list = s.list();
        QVERIFY(list->isVisible());
        QCOMPARE(QApplication::focusWidget(), s.editor());
        const QRect second = list->visualItemRect(list->item(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(s.text(), QString("<"));
        QCOMPARE(list->currentRow(), 1);
        QCOMPARE(QApplication::focusWidget(), s.editor());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(s.text(), QString("<B>"));
        QVERIFY(!list->isVisible());
        s.keys("x");
        QCOMPARE(s.text(), QString("<B>x"));
    }

    // About twelve rows inside the text area, below the caret's line or above it near the
    // area's bottom, never over it; it moves with the line as the text scrolls.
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
        s.keys("<ta");
        QListWidget* popup = s.list();
        QVERIFY(popup->isVisible());
        richtext::RichTextBox* box = s.doc->RichTextBox1;
        const QRect area(box->mapTo(s.doc, QPoint(0, 0)), box->size());
        const QRect caret = box->caretRect().translated(area.topLeft());
        const QRect line(area.left(), caret.top(), area.width(), caret.height());
        QVERIFY2(area.contains(popup->geometry()), "the list stays inside the text area");
        QVERIFY2(!popup->geometry().intersects(line), "the line being typed stays in view");
        const int rows = popup->height() / popup->sizeHintForRow(0);
        QVERIFY2(rows >= 10 && rows <= 13, qPrintable(QString::number(rows)));
        if (below)
            QVERIFY(popup->geometry().top() > caret.top());
        else
            QVERIFY(popup->geometry().bottom() < caret.bottom());
        s.keys("{Esc}");
    }

    void offTypesNormally() {
        Session s("<a>\r\n");
        s.main->autoComplete().mnuAutoCompleteToggle_Click();
        QVERIFY(!s.main->autoComplete().isOn());
        s.keys("<b");
        s.doc->mnuAutoComplete_Click();
        QVERIFY(!s.list()->isVisible());
        QVERIFY(!TestEnv::action("mnuAutoComplete")->isEnabled());
        QCOMPARE(s.text(), QString("<b"));
    }

    void keptInsideNearTheRightEdge() {
        Session s("<a long entry that makes the drop-down wide>\r\n");
        s.doc->subWindow()->resize(260, 200);
        QCoreApplication::processEvents();
        s.doc->RichTextBox1->setSelText(QString(60, 'x'));
        s.keys("<");
        QListWidget* list = s.list();
        QVERIFY(list->isVisible());
        const QRect area(s.doc->RichTextBox1->mapTo(s.doc, QPoint(0, 0)),
                         s.doc->RichTextBox1->size());
        QCOMPARE(list->geometry().right(), area.right());
        s.keys("{Esc}");
    }
};

// QTEST_MAIN supplies main() with a QApplication, which widgets need. The class is declared in a
// .cpp file, so its moc file has to be included below it.
QTEST_MAIN(TestAutoComplete)
#include "tst_autocomplete.moc"
