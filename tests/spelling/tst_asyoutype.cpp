// Spelling checked as the user types: what is marked when, where in a long document, and
// that the marks never reach the file saved.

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
using richtext::Span;
using namespace spelling;

Q_DECLARE_METATYPE(richtext::Kind)

namespace {

QStringList markedWords(RichTextBox& box) {
    QStringList out;
    for (const Span& m : box.marks()->marks({0, INT_MAX}))
        out << box.marks()->read(m).text;
    return out;
}

void addKinds() {
    QTest::addColumn<Kind>("kind");
    QTest::newRow("plain") << Kind::Plain;
    QTest::newRow("rich") << Kind::Rich;
}

} // namespace

class TestAsYouType : public QObject {
    Q_OBJECT
    TestEnv env;
    std::unique_ptr<Session> session;

    bool show(RichTextBox& box) {
        box.resize(500, 300);
        box.show();
        box.activateWindow();
        return QTest::qWaitForWindowExposed(&box);
    }

private slots:
    void init() {
        env.renew();
        session = std::make_unique<Session>(Dictionaries::installed(),
                                            env.dataHome() + "/scrivlet/words.txt");
        session->setPreferred("en_US");
    }
    void cleanup() { session.reset(); }

    // The word being typed is marked once the caret leaves it.
    void typedWordsAreMarkedWhenDone_data() { addKinds(); }
    void typedWordsAreMarkedWhenDone() {
        QFETCH(Kind, kind);
        RichTextBox box;
        box.setKind(kind);
        QVERIFY(show(box));
        AsYouType checker(&box, session.get());
        QSignalSpy checks(&checker, &AsYouType::checked);
        box.editorWidget()->setFocus();
        QTest::keyClicks(box.editorWidget(), "Good wrods");
        checks.clear();
        QTRY_VERIFY_WITH_TIMEOUT(checks.count() > 0, waits::Events);
        QCOMPARE(markedWords(box), QStringList{}); // the caret is still in it
        QTest::keyClicks(box.editorWidget(), " fine");
        QTRY_COMPARE_WITH_TIMEOUT(markedWords(box), QStringList{"wrods"}, waits::Events);
        // Back into the word and out again: it stays marked.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(box.editorWidget(), Qt::Key_Left);
        QTest::keyClicks(box.editorWidget(), "o");
        checks.clear();
        QTRY_VERIFY_WITH_TIMEOUT(checks.count() > 0, waits::Events);
        QCOMPARE(markedWords(box).join(QLatin1Char('|')), QString()); // being typed again: "wrodso"
        QTest::keyClick(box.editorWidget(), Qt::Key_End);
        QTRY_COMPARE_WITH_TIMEOUT(markedWords(box), QStringList{"wrodso"}, waits::Events);
    }

    // Only what is shown is checked, and again wherever the view goes.
    void onlyWhatIsShown_data() { addKinds(); }
    void onlyWhatIsShown() {
        QFETCH(Kind, kind);
        RichTextBox box;
        box.setKind(kind);
        QVERIFY(show(box));
        QStringList lines;
        for (int i = 0; i < 20000; ++i)
            lines << QStringLiteral("Line %1 has a mispeled word").arg(i);
        box.setText(lines.join("\r\n"));
        box.setSelStart(0);
        AsYouType checker(&box, session.get());
        QTRY_VERIFY_WITH_TIMEOUT(!markedWords(box).isEmpty(), waits::Events);
        const QList<Span> top = box.marks()->marks({0, INT_MAX});
        QVERIFY(top.size() < 200);
        QVERIFY(top.last().to < box.textLength() / 50);
        box.goToLine(19999);
        QTRY_VERIFY_WITH_TIMEOUT(
            box.marks()->marks({0, INT_MAX}).last().to > box.textLength() - 100, waits::Events);
        QVERIFY(box.marks()->marks({0, INT_MAX}).size() < 200); // those above are gone
    }

    // The marks are no part of the text: the file saved is the same byte for byte, the
    // document stays unmodified and has nothing to undo.
    void savedFilesKeepNoMarks_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("rtf") << Kind::Rich << "letter.rtf"
                             << QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 Ths "
                                           "{\\b leter} has {\\ul erors}.\\par Bye\\par}");
        QTest::newRow("html") << Kind::Plain << "page.html"
                              << QByteArray("<p title=\"Titel\">Ths \xC3\xA9 leter</p>\r\n"
                                            "<img alt=\"a pictre\">\r\n");
    }
    void savedFilesKeepNoMarks() {
        QFETCH(Kind, kind);
        QFETCH(QString, name);
        QFETCH(QByteArray, file);
        const QString in = env.work() + "/" + name;
        TestEnv::writeFile(in, file);
        RichTextBox unmarked;
        QVERIFY(unmarked.loadFile(in, kind).ok);
        QVERIFY(unmarked.saveFile(env.work() + "/unmarked-" + name, kind).ok);
        RichTextBox box;
        QVERIFY(box.loadFile(in, kind).ok);
        QVERIFY(show(box));
        AsYouType checker(&box, session.get());
        QTRY_VERIFY_WITH_TIMEOUT(markedWords(box).size() >= 3, waits::Events);
        QVERIFY(markedWords(box).contains("leter"));
        QVERIFY(!box.isModified());
        QVERIFY(!box.isUndoAvailable());
        QVERIFY(box.saveFile(env.work() + "/marked-" + name, kind).ok);
        QCOMPARE(TestEnv::readFile(env.work() + "/marked-" + name),
                 TestEnv::readFile(env.work() + "/unmarked-" + name));
        if (kind == Kind::Plain) QCOMPARE(TestEnv::readFile(env.work() + "/marked-" + name), file);
    }

    // A web page too big to keep the lexer's styles for all of it is read where it is shown.
    void bigPage() {
        QByteArray page = "<html><body>\n";
        while (page.size() < 17 * 1024 * 1024)
            page += "<p class=\"klass\">Some mispeled text</p>\n";
        TestEnv::writeFile(env.work() + "/big.html", page);
        RichTextBox box;
        QVERIFY(show(box));
        QVERIFY(box.loadFile(env.work() + "/big.html", Kind::Plain).ok);
        AsYouType checker(&box, session.get());
        QTRY_VERIFY_WITH_TIMEOUT(!markedWords(box).isEmpty(), waits::Events);
        const QStringList marked = markedWords(box);
        QCOMPARE(QSet<QString>(marked.cbegin(), marked.cend()), QSet<QString>{"mispeled"});
    }

    void switchedOff() {
        RichTextBox box;
        box.setKind(Kind::Plain);
        QVERIFY(show(box));
        box.setText("Frobnik");
        AsYouType checker(&box, session.get());
        QTRY_COMPARE_WITH_TIMEOUT(markedWords(box), QStringList{"Frobnik"}, waits::Events);
        checker.setEnabled(false);
        QCOMPARE(markedWords(box), QStringList{});
        box.setText("Quuxly");
        checker.setEnabled(true);
        QCOMPARE(markedWords(box), QStringList{"Quuxly"});
    }
};

QTEST_MAIN(TestAsYouType)
#include "tst_asyoutype.moc"
