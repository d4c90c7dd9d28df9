// Spelling through the real windows: what is marked in web pages, letters and text, the
// document's own language, the popup menu's suggestions and "Add to dictionary", the Spelling
// dialog, the switch in the Edit menu and the language in the Defaults, and files saved as
// they would be without the marks.

#include "Waits.h"
#include "WindowTestCase.h"
#include "app/frmMyMDI.h"
#include "editor/DocumentSpelling.h"
#include "editor/SpellingDialog.h"
#include "editor/frmText.h"
#include "platform/RichTextBox.h"
#include "platform/TextMarks.h"
#include "spelling/Dictionaries.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <climits>

namespace {

QStringList marked(frmText* doc) {
    richtext::TextMarks* marks = doc->RichTextBox1->marks();
    QStringList out;
    for (const richtext::Span& m : marks->marks({0, INT_MAX}))
        out << marks->read(m).text;
    return out;
}

int positionOf(frmText* doc, const QString& word) {
    return int(doc->RichTextBox1->text().indexOf(word));
}

// Opens the text's popup menu with a right click on the word and hands it to `use`, which
// picks an item or leaves it; the menu is closed after.
void rightClick(frmText* doc, const QString& word, const std::function<void(QMenu*)>& use) {
    richtext::RichTextBox* box = doc->RichTextBox1;
    box->setSelStart(positionOf(doc, word) + 1);
    QWidget* viewport = qobject_cast<QAbstractScrollArea*>(box->editorWidget())->viewport();
    const QPoint at = viewport->mapFrom(box, box->caretRect().center());
    bool used = false;
    // The rich text's menu runs its own event loop; the plain text's pops up and returns.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        used = true;
        use(menu);
        if (menu->isVisible()) menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
    QTRY_VERIFY_WITH_TIMEOUT(used, waits::Events);
}

// The item of the menu shown with that text (the rich text's items carry their keys after a
// tab, and marks of their access keys).
QAction* item(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text().section('\t', 0, 0).remove('&') == text) return a;
    return nullptr;
}

const QByteArray Page =
    "<html><head><title>A smal page</title>\n"
    "<style>p.wrongg { colr: red; }</style></head>\n"
    "<body><p class=\"misspeled\">This paragraf has a mistaek.</p>\n"
    "<img src=\"pictre.png\" alt=\"A beautifull picture\">\n"
    "<!-- a coment --><script>var helo = 1;</script>\n"
    "<a href=\"https://exampel.org/pagge\">NASA &amp; ABC123</a></body></html>\n";
const QByteArray Letter = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs24 "
                          "Dear Sir, this leter has a speling mistake.\\par}";

} // namespace

class TestSpellingWiring : public WindowTestCase {
    Q_OBJECT
private slots:
    // Only prose is marked: tags, attribute names and values, style sheets, scripts, URLs and
    // entities are not; the language a document names chooses the dictionary.
    void marksProseInItsLanguage_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("web page") << "page.html" << Page
                                  << QStringList{"smal", "paragraf", "mistaek", "beautifull",
                                                 "coment"};
        QTest::newRow("RTF letter") << "letter.rtf" << Letter << QStringList{"leter", "speling"};
        QTest::newRow("text") << "notes.txt" << QByteArray("Plain text with a tpyo.\n")
                              << QStringList{"tpyo"};
        // English would mark every German word.
        QTest::newRow("page in German")
            << "seite.html"
            << QByteArray("<html lang=\"de\"><body><p>Das Haus und die Katze sind "
                          "schwartz.</p></body></html>")
            << QStringList{"schwartz"};
        QTest::newRow("RTF in German")
            << "brief.rtf"
            << QByteArray("{\\rtf1\\ansi\\deflang1031{\\fonttbl{\\f0 Times;}}\\f0\\lang1031 Das "
                          "Haus und die Katze sind schwartz.\\par}")
            << QStringList{"schwartz"};
    }
    void marksProseInItsLanguage() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, expected);
        const QString path = env.work() + "/" + name;
        TestEnv::writeFile(path, content);
        auto main = env.start();
        frmText* doc = TestEnv::open(*main, path);
        QTRY_COMPARE_WITH_TIMEOUT(marked(doc), expected, waits::Events);
    }

    // The marks never reach the file: a page is saved as it was read, and a letter as it is
    // saved with checking off.
    void savedFilesKeepNoMarks_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("web page") << "page.html" << Page;
        QTest::newRow("RTF letter") << "letter.rtf" << Letter;
    }
    void savedFilesKeepNoMarks() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        const QString marked1 = env.work() + "/marked-" + name;
        const QString plain = env.work() + "/plain-" + name;
        TestEnv::writeFile(marked1, content);
        TestEnv::writeFile(plain, content);
        auto main = env.start();
        frmText* doc = TestEnv::open(*main, marked1);
        QTRY_VERIFY_WITH_TIMEOUT(!marked(doc).isEmpty(), waits::Events);
        TestEnv::action("mnuSaveFile")->trigger();
        TestEnv::action("mnuSpellCheckToggle")->trigger();
        QVERIFY(marked(doc).isEmpty());
        TestEnv::open(*main, plain);
        TestEnv::action("mnuSaveFile")->trigger();
        QCOMPARE(TestEnv::readFile(marked1), TestEnv::readFile(plain));
        if (name.endsWith(".html")) QCOMPARE(TestEnv::readFile(marked1), content);
    }

    // A right click on a marked word offers its suggestions first; one replaces the word.
    void popupSuggestionReplacesTheWord_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("web page") << "page.html" << Page;
        QTest::newRow("RTF letter")
            << "letter.rtf"
            << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}}\\f0 One mistaek here.\\par}");
    }
    void popupSuggestionReplacesTheWord() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        const QString path = env.work() + "/" + name;
        TestEnv::writeFile(path, content);
        auto main = env.start();
        frmText* doc = TestEnv::open(*main, path);
        QTRY_VERIFY_WITH_TIMEOUT(marked(doc).contains("mistaek"), waits::Events);
        rightClick(doc, "mistaek", [](QMenu* menu) {
            const QList<QAction*> items = menu->actions();
            QCOMPARE(items.at(0)->text(), QString("mistake"));
            QAction* add = item(menu, "Add to dictionary");
            QAction* ignore = item(menu, "Ignore all");
            QVERIFY(add && ignore);
            QVERIFY(items.indexOf(ignore) < items.indexOf(item(menu, "Select All")));
            items.at(0)->trigger();
        });
        QVERIFY(doc->RichTextBox1->text().contains("a mistake.") ||
                doc->RichTextBox1->text().contains("One mistake here."));
        QVERIFY(!doc->RichTextBox1->text().contains("mistaek"));
        QVERIFY(doc->isModified());
        QTRY_VERIFY_WITH_TIMEOUT(!marked(doc).contains("mistake"), waits::Events);
        doc->setModified(false);
        // A word that is not marked has no spelling items.
        rightClick(doc, "mistake", [](QMenu* menu) { QVERIFY(!item(menu, "Ignore all")); });
    }

    // A word added from the popup menu is the user's own from then on, in the next run too.
    void addedWordSurvivesARestart() {
        const QString path = env.work() + "/words.txt";
        TestEnv::writeFile(path, "Scrivletish words and a tpyo.\n");
        {
            auto main = env.start();
            frmText* doc = TestEnv::open(*main, path);
            QTRY_COMPARE_WITH_TIMEOUT(marked(doc), QStringList({"Scrivletish", "tpyo"}),
                                      waits::Events);
            rightClick(doc, "Scrivletish",
                       [](QMenu* menu) { item(menu, "Add to dictionary")->trigger(); });
            QTRY_COMPARE_WITH_TIMEOUT(marked(doc), QStringList{"tpyo"}, waits::Events);
        }
        auto main = env.start();
        frmText* doc = TestEnv::open(*main, path);
        QTRY_COMPARE_WITH_TIMEOUT(marked(doc), QStringList{"tpyo"}, waits::Events);
    }

    // The dialog goes from the caret to the end, then from the start back to the caret; Change
    // all replaces every place of the word in one undo step.
    void spellingDialogStepsAndChangesAll() {
        const QString path = env.work() + "/pets.txt";
        TestEnv::writeFile(path, "teh cat and teh dog, two wrods.\n");
        auto main = env.start();
        frmText* doc = TestEnv::open(*main, path);
        richtext::RichTextBox* box = doc->RichTextBox1;
        box->setSelStart(positionOf(doc, "dog"));
        QStringList shown;
        QString selected, status;
        bool changeOffered = true;
        ask.answerModal([&](QDialog* d) {
            auto* dialog = qobject_cast<SpellingDialog*>(d);
            auto* word = d->findChild<QLineEdit*>("notInDictionary");
            shown << word->text();
            selected = box->selText(); // the word is selected in the document
            dialog->ignoreButton()->click();
            shown << word->text();
            d->findChild<QLineEdit*>("changeTo")->setText("the");
            dialog->changeAllButton()->click();
            shown << word->text();
            changeOffered = dialog->changeButton()->isEnabled();
            status = d->findChild<QLabel*>("status")->text();
            dialog->closeButton()->click();
            return d->result();
        });
        TestEnv::action("mnuSpelling")->trigger();
        QCOMPARE(shown, QStringList({"wrods", "teh", ""}));
        QCOMPARE(selected, QString("wrods"));
        QVERIFY(!changeOffered);
        QCOMPARE(status, QString("The spelling check is complete."));
        QCOMPARE(box->text(), QString("the cat and the dog, two wrods.\r\n"));
        box->undo();
        QCOMPARE(box->text(), QString("teh cat and teh dog, two wrods.\r\n"));
        doc->setModified(false);
    }

    // The switch is remembered; a file that is not text is never checked.
    void switchIsRememberedAndSparesBinaryFiles() {
        const QString path = env.work() + "/a.txt";
        TestEnv::writeFile(path, "a tpyo\n");
        {
            auto main = env.start();
            QVERIFY(TestEnv::action("mnuSpellCheckToggle")->isChecked());
            frmText* doc = TestEnv::open(*main, path);
            QTRY_COMPARE_WITH_TIMEOUT(marked(doc), QStringList{"tpyo"}, waits::Events);
            TestEnv::action("mnuSpellCheckToggle")->trigger();
            QVERIFY(!TestEnv::action("mnuSpellCheckToggle")->isChecked());
            QVERIFY(marked(doc).isEmpty());
            QCOMPARE(TestEnv::setting("SpellCheckAsYouType"), QString("False"));
        }
        {
            auto main = env.start();
            QVERIFY(!TestEnv::action("mnuSpellCheckToggle")->isChecked());
            QVERIFY(!TestEnv::open(*main, path)->spelling()->isMarking());
            TestEnv::action("mnuSpellCheckToggle")->trigger();
        }
        const QString binary = env.work() + "/data.bin";
        TestEnv::writeFile(binary, QByteArray("tpyo wrods\0\0\0\x01\x02 tpyo", 19));
        auto main = env.start();
        QVERIFY(TestEnv::action("mnuSpellCheckToggle")->isChecked());
        frmText* doc = TestEnv::open(*main, binary);
        QVERIFY(doc->RichTextBox1->isBinary());
        QVERIFY(!doc->spelling()->isMarking());
    }

    // With no dictionary installed the switch stays off and names the package to install.
    void noDictionaryNamesThePackage() {
        const QByteArray dirs = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_DIRS", QFile::encodeName(env.root() + "/empty"));
        auto main = env.start();
        QAction* toggle = TestEnv::action("mnuSpellCheckToggle");
        QVERIFY(!toggle->isChecked());
        ask.expectOk();
        toggle->trigger();
        QVERIFY(!toggle->isChecked());
        const QString package =
            spelling::Dictionaries::packageFor(spelling::Dictionaries::userLanguage());
        QVERIFY2(ask.messages().last().contains(package), qPrintable(ask.messages().last()));
        qputenv("XDG_DATA_DIRS", dirs);
        if (dirs.isEmpty()) qunsetenv("XDG_DATA_DIRS");
    }

    // The language chosen in the Defaults checks what is shown again, and is remembered.
    void defaultsLanguageChecksAgain() {
        const QString path = env.work() + "/notiz.txt";
        TestEnv::writeFile(path, "Das Haus ist schwartz.\n");
        auto main = env.start();
        frmText* doc = TestEnv::open(*main, path);
        QTRY_VERIFY_WITH_TIMEOUT(marked(doc).contains("Haus"), waits::Events);
        ask.answerModal([](QDialog* d) {
            auto* language = d->findChild<QComboBox*>("cboSpellingLanguage");
            language->setCurrentIndex(language->findData("de_DE"));
            d->findChild<QPushButton*>("Command1_0")->click();
            return d->result();
        });
        TestEnv::action("mnuPrefItem")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(marked(doc), QStringList{"schwartz"}, waits::Events);
        QCOMPARE(TestEnv::setting("SpellingLanguage"), QString("de_DE"));
    }
};

QTEST_MAIN(TestSpellingWiring)
#include "tst_spellingwiring.moc"
