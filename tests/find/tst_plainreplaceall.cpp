// Replace All over a plain file of more than a megabyte, through the real windows: the saved
// bytes are the file's own with only the matches replaced (mixed line breaks, multi-byte
// characters before the matches, matches at line ends, replacements longer, shorter and of
// other byte lengths), and one undo gives the file back byte for byte.

#include "WindowTestCase.h"
#include "app/frmMyMDI.h"
#include "editor/DocumentEditing.h"
#include "editor/frmText.h"
#include "find/FindSession.h"
#include "find/frmFind.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// Lines of every kind of break, characters of two and four bytes, "foo" in either case and
// "end" before some breaks; long enough that a search runs in several slices.
QByteArray sampleFile() {
    const char* breaks[] = {"\r\n", "\n", "\r"};
    QByteArray out;
    for (int i = 0; out.size() < 1200 * 1024; ++i) {
        out += "line " + QByteArray::number(i);
        if (i % 3 == 0) out += " caf\xC3\xA9 foo";
        if (i % 7 == 0)
            out += " \xF0\x9F\x98\x80"
                   "Foo";
        if (i % 5 == 0) out += " the end";
        out += " text";
        if (i % 11 == 0) out += " fooFOO end";
        out += breaks[(i * 7 / 3) % 3];
    }
    return out;
}

// Every match from the start, left to right, none inside a replacement.
QByteArray replaced(const QByteArray& text, const QByteArray& what, const QByteArray& with,
                    bool matchCase, int* count) {
    QByteArray out;
    *count = 0;
    qsizetype at = 0;
    for (;;) {
        const qsizetype found = text.indexOf(what, at);
        qsizetype next = found;
        if (!matchCase) {
            next = -1;
            for (qsizetype i = at; i + what.size() <= text.size(); ++i)
                if (qstrnicmp(text.constData() + i, what.constData(), size_t(what.size())) == 0) {
                    next = i;
                    break;
                }
        }
        if (next < 0) break;
        out += text.mid(at, next - at) + with;
        at = next + what.size();
        ++*count;
    }
    return out + text.mid(at);
}

} // namespace

class TestPlainReplaceAll : public WindowTestCase {
    Q_OBJECT
private slots:
    void savedBytesAreExactAndUndoGivesThemBack_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("with");
        QTest::addColumn<bool>("matchCase");
        QTest::newRow("longer, any case") << "foo"
                                          << "barbaz" << false;
        QTest::newRow("to nothing, any case") << "foo"
                                              << "" << false;
        QTest::newRow("at line ends, match case") << "end"
                                                  << "E" << true;
        QTest::newRow("other byte length") << "Foo"
                                           << "\u00e9\U0001F600" << true;
    }
    void savedBytesAreExactAndUndoGivesThemBack() {
        QFETCH(QString, what);
        QFETCH(QString, with);
        QFETCH(bool, matchCase);
        const QByteArray original = sampleFile();
        const QString path = env.work() + "/big.txt";
        TestEnv::writeFile(path, original);
        std::unique_ptr<frmMyMDI> main = env.start();
        frmText* doc = TestEnv::open(*main, path);
        doc->RichTextBox1->setSelStart(0);
        main->mnuReplace_Click();
        frmFind* f = main->findSession().dialog();
        f->Combo1[0]->setEditText(what);
        f->Combo1[1]->setEditText(with);
        if (matchCase) f->chkCase->click();
        ask.expectOk(); // the end of the search
        f->cmdReplaceAll->click();

        int count = 0;
        const QByteArray expected =
            replaced(original, what.toUtf8(), with.toUtf8(), matchCase, &count);
        QVERIFY(count > 1000);
        QCOMPARE(f->Label3->text(), QString::number(count) + " replacements were made.");
        QVERIFY(doc->isModified());
        doc->mnuSaveFile_Click();
        QVERIFY(TestEnv::readFile(path) == expected);

        doc->editing().mnuUndoItem_Click();
        QVERIFY(!doc->RichTextBox1->isUndoAvailable()); // one step
        doc->mnuSaveFile_Click();
        QVERIFY(TestEnv::readFile(path) == original);
    }
};

QTEST_MAIN(TestPlainReplaceAll)
#include "tst_plainreplaceall.moc"
