// The search over a rich document whose word processor left bookmarks inside words: find reads
// through their anchors, and Replace All keeps them.

#include "editor/Document.h"
#include "find/FindEngine.h"
#include "platform/RichTextBox.h"
#include "testing/ScriptedDialogs.h"

#include <QFile>
#include <QtTest>

namespace {

// One open document, in slot 1.
class OneDocument : public FindDocuments {
public:
    explicit OneDocument(richtext::RichTextBox& box) : box(box), doc(box, nullptr) {}
    int activeSlot() const override { return 1; }
    int lastSlot() const override { return 1; }
    Document* document(int slot) const override {
        return slot == 1 ? const_cast<Document*>(&doc) : nullptr;
    }
    void activate(int) override {}
    QWidget* messageOwner() const override { return &box; }

    richtext::RichTextBox& box;
    Document doc;
};

} // namespace

class TestFindRich : public QObject {
    Q_OBJECT
private slots:
    void replaceAllKeepsBookmarksInsideWords() {
        QFile file(QStringLiteral(SCRIVLET_TEST_DATA_DIR "/platform/rtf/fields-symbols.hand.rtf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray original = file.readAll();
        ScriptedDialogs ask;
        richtext::RichTextBox box;
        box.setTextRTF(original);
        OneDocument docs(box);
        FindEngine engine(docs);
        engine.FindText = QStringLiteral("amarked"); // "A{\*\bkmkstart mark}marked"
        engine.FindWholeWord = 1;
        ask.expectOk();
        QCOMPARE(engine.replaceAll(QStringLiteral("Anoted"), {}), 1);
        QVERIFY(box.textRTF().contains("{\\*\\bkmkstart mark}Anoted{\\*\\bkmkend mark} word"));
        box.undo();
        QVERIFY(box.textRTF().contains("A{\\*\\bkmkstart mark}marked{\\*\\bkmkend mark} word"));
        // Find Next selects the word; the selection is the search text as find sees it.
        box.setSelStart(0);
        QVERIFY(engine.findNext() >= 0);
        QVERIFY(engine.selectionMatches(docs.document(1)));
    }

    // A protected match is neither replaced nor counted; the run goes on past it, and Replace
    // on it moves on to the next match.
    void replacementsLeaveProtectedTextAlone() {
        ScriptedDialogs ask;
        richtext::RichTextBox box;
        box.setText(QStringLiteral("one two one\r\none"));
        box.setSelStart(8);
        box.setSelLength(3);
        box.setSelProtected(true);
        OneDocument docs(box);
        FindEngine engine(docs);
        engine.FindText = QStringLiteral("one");
        box.setSelStart(8);
        box.setSelLength(3);
        engine.replaceOne(QStringLiteral("1"));
        QCOMPARE(box.text(), QStringLiteral("one two one\r\none"));
        QCOMPARE(box.selStart(), 13);
        box.setSelStart(0);
        ask.expectOk();
        QCOMPARE(engine.replaceAll(QStringLiteral("1"), {}), 2);
        QCOMPARE(box.text(), QStringLiteral("1 two one\r\n1"));
    }
};

QTEST_MAIN(TestFindRich)
#include "tst_findrich.moc"
