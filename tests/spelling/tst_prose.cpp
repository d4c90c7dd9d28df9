// Which words of a document are marked: a table of snippets of each kind of document, each
// with the words that must be marked and those that must not, read through the real text
// control with its lexer.

#include "TestEnv.h"
#include "Waits.h"
#include "platform/RichTextBox.h"
#include "platform/TextMarks.h"
#include "spelling/AsYouType.h"
#include "spelling/Session.h"

#include <QSignalSpy>
#include <QtTest>
#include <climits>

using richtext::Kind;
using richtext::RichTextBox;
using namespace spelling;

class TestProse : public QObject {
    Q_OBJECT
    TestEnv env;

private slots:
    void marked_data() {
        QTest::addColumn<QString>("file"); // the type the document is coloured as
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("marked");
        QTest::addColumn<QStringList>("unmarked");
        QTest::newRow("html text, not tags")
            << "page.html"
            << "<p class=\"wrnogclass\">Ths is a sentense with an <b>eror</b>.</p>"
            << QStringList{"Ths", "sentense", "eror"}
            << QStringList{"wrnogclass", "class", "p", "b"};
        QTest::newRow("html attributes: alt and title only")
            << "page.html"
            << "<img alt=\"A pictre of a catt\" src=\"imgae.png\" data-x=\"valeu\" "
               "title=\"Titel\">"
            << QStringList{"pictre", "catt", "Titel"}
            << QStringList{"imgae", "valeu", "img", "alt", "src"};
        QTest::newRow("html placeholder, bare values")
            << "form.html"
            << "<input placeholder=\"Typ your naem\" name=usrname title=Tittel>"
            << QStringList{"naem", "Tittel"} << QStringList{"usrname", "input"};
        QTest::newRow("html entities")
            << "page.html"
            << "<p>caf&eacute; and&nbsp;recieve &amp;amp; mispeled</p>"
            << QStringList{"recieve", "mispeled"} << QStringList{"caf", "eacute", "nbsp", "amp"};
        QTest::newRow("html script and style")
            << "page.htm"
            << "<style>.clss { colr: red; }</style><script>var mispeledVar = \"strng\"; "
               "// cmment\n</script><p>Visibl text</p>"
            << QStringList{"Visibl"} << QStringList{"clss", "colr", "strng", "cmment"};
        QTest::newRow("html comment")
            << "page.html"
            << "<!-- a commnt here --><p>fine</p>" << QStringList{"commnt"} << QStringList{};
        QTest::newRow("html code and pre")
            << "page.html"
            << "<p>Use <code>fprintf</code> and <PRE>mallc\nbuffr</PRE> wisley</p>"
            << QStringList{"wisley"} << QStringList{"fprintf", "mallc", "buffr"};
        QTest::newRow("html addresses")
            << "page.html"
            << "<p>Visit http://exampel.com/pagge or mail adress@exampel.org</p>" << QStringList{}
            << QStringList{"exampel", "pagge", "adress"};
        QTest::newRow("xml") << "note.xml"
                             << "<?xml version=\"1.0\"?>\n<note title=\"Remindr\" "
                                "lvl=\"hihg\"><to>Anna</to><body>Do not forgt me</body></note>"
                             << QStringList{"Remindr", "forgt"}
                             << QStringList{"note", "lvl", "hihg", "body", "xml"};
        QTest::newRow("css: comments")
            << "site.css"
            << "p { colr: red; } /* a commnt */" << QStringList{"commnt"} << QStringList{"colr"};
        QTest::newRow("javascript: comments")
            << "app.js"
            << "var mispeled = \"strng\"; // a cmment\n/* blck */" << QStringList{"cmment", "blck"}
            << QStringList{"mispeled", "strng"};
        QTest::newRow("json: comments") << "data.json"
                                        << "{\"nmae\": \"a valeu\"} // a cmment"
                                        << QStringList{"cmment"} << QStringList{"nmae", "valeu"};
        QTest::newRow("text: everything")
            << "notes.txt"
            << "Plain text with eror and <taggg>" << QStringList{"eror", "taggg"} << QStringList{};
        QTest::newRow("the page's language")
            << "brief.html"
            << "<html lang=\"de\"><body>Das ist ein Fehlr im Haus, thanks</body></html>"
            << QStringList{"Fehlr", "thanks"} << QStringList{"Das", "ist", "ein", "Haus"};
    }
    void marked() {
        QFETCH(QString, file);
        QFETCH(QString, text);
        QFETCH(QStringList, marked);
        QFETCH(QStringList, unmarked);
        RichTextBox box;
        box.setKind(Kind::Plain);
        box.colourAs(file);
        box.setText(text);
        QCOMPARE(markedWords(box).join(QLatin1Char('|')), marked.join(QLatin1Char('|')));
        for (const QString& word : unmarked)
            QVERIFY2(!markedWords(box).contains(word), qPrintable(word));
    }

    void rtfDocument() {
        RichTextBox box;
        box.setTextRTF("{\\rtf1\\ansi Ths is {\\b eror} text, {\\*\\bkmkstart b}Sunn"
                       "{\\*\\bkmkend b}y}");
        QVERIFY(box.text().contains(QChar::ObjectReplacementCharacter)); // in "Sunny"
        QCOMPARE(markedWords(box).join(QLatin1Char('|')), QStringLiteral("Ths|eror"));
    }

    // Marked words go once the user adds or ignores them.
    void addAndIgnore() {
        RichTextBox box;
        box.setKind(Kind::Plain);
        box.setText("Frobnik and Quuxly");
        QCOMPARE(markedWords(box), (QStringList{"Frobnik", "Quuxly"}));
        session->addToDictionary("Frobnik");
        QTRY_COMPARE_WITH_TIMEOUT(currentMarks(box), QStringList{"Quuxly"}, waits::Events);
        session->ignoreAll("Quuxly");
        QTRY_COMPARE_WITH_TIMEOUT(currentMarks(box), QStringList{}, waits::Events);
    }

    void init() {
        env.renew();
        session = std::make_unique<Session>(Dictionaries::installed(),
                                            env.dataHome() + "/scrivlet/words.txt");
        session->setPreferred("en_US");
    }
    void cleanup() {
        checker.reset();
        session.reset();
    }

private:
    std::unique_ptr<Session> session;
    std::unique_ptr<AsYouType> checker;

    // Shows the box, checks it, and gives the text of each mark.
    QStringList markedWords(RichTextBox& box) {
        if (!checker) {
            box.resize(600, 300);
            box.show();
            if (!QTest::qWaitForWindowExposed(&box)) return {"not shown"};
            checker = std::make_unique<AsYouType>(&box, session.get());
        }
        checker->checkShown();
        return currentMarks(box);
    }
    static QStringList currentMarks(RichTextBox& box) {
        const QString all = box.text();
        QStringList out;
        for (const richtext::Span& m : box.marks()->marks({0, INT_MAX}))
            out << all.mid(m.from, m.to - m.from);
        return out;
    }
};

QTEST_MAIN(TestProse)
#include "tst_prose.moc"
