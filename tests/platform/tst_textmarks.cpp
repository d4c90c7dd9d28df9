// Marks over the text control that are no part of its text, and what a checker reads through
// them: the text of a stretch position for position, with the lexer's styles.

#include "TestEnv.h"
#include "Waits.h"
#include "platform/RichTextBox.h"
#include "platform/TextMarks.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <climits>

using richtext::Kind;
using richtext::RichTextBox;
using richtext::Span;

Q_DECLARE_METATYPE(richtext::Kind)

namespace {

QString spans(const QList<Span>& list) {
    QStringList out;
    for (const Span& s : list)
        out << QStringLiteral("%1-%2").arg(s.from).arg(s.to);
    return out.join(' ');
}

} // namespace

class TestTextMarks : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    // Every stretch reads as the control's text has it: breaks as CR LF, characters of two
    // units, and no breaks of the rows a very long line is shown in.
    void readsAsTheText_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QByteArray>("file");
        const QByteArray mixed = "<p>caf\xC3\xA9 \xF0\x9F\x98\x80 one</p>\r\n<p>two</p>\r\n\r\nend";
        QTest::newRow("plain, CR LF") << Kind::Plain << mixed;
        QTest::newRow("plain, LF") << Kind::Plain << QByteArray(mixed).replace("\r\n", "\n");
        QTest::newRow("plain, a line shown as rows")
            << Kind::Plain << "<p>" + QByteArray(300 * 1024, 'w').replace(7, 1, " ") + "</p>\nx";
        QTest::newRow("rich") << Kind::Rich
                              << QByteArray("{\\rtf1\\ansi caf\\'e9 one\\par two\\par\\par end}");
    }
    void readsAsTheText() {
        QFETCH(Kind, kind);
        QFETCH(QByteArray, file);
        TestEnv::writeFile(dir.filePath("in.html"), file);
        RichTextBox box;
        QVERIFY(box.loadFile(dir.filePath("in.html"), kind).ok);
        const QString text = box.text();
        const int n = int(text.size());
        for (const Span s : {Span{0, n}, Span{3, n - 3}, Span{n / 2, n}, Span{1, 4}}) {
            const richtext::StyledText read = box.marks()->read(s);
            QCOMPARE(read.from, s.from);
            QCOMPARE(read.text, text.mid(s.from, s.to - s.from));
            if (kind == Kind::Plain) QCOMPARE(read.styles.size(), read.text.size());
        }
        QCOMPARE(box.marks()->colouring(), kind == Kind::Plain ? QString("HTML") : QString());
        if (kind == Kind::Plain) {
            // The lexer's styles: a tag (1), then the text (0).
            const QByteArray styles = box.marks()->read({0, 5}).styles;
            QCOMPARE(styles, QByteArray("\1\1\1\0\0", 5));
        }
    }

    // Marks move with their text and never make an edit: nothing to undo, nothing modified.
    void marksMoveWithTheText_data() {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("plain") << Kind::Plain;
        QTest::newRow("rich") << Kind::Rich;
    }
    void marksMoveWithTheText() {
        QFETCH(Kind, kind);
        RichTextBox box;
        TestEnv::writeFile(dir.filePath("marks"),
                           kind == Kind::Plain ? QByteArray("Hello wrold and\nmroe")
                                               : QByteArray("{\\rtf1 Hello wrold and\\par mroe}"));
        QVERIFY(box.loadFile(dir.filePath("marks"), kind).ok);
        QSignalSpy edits(box.marks(), &richtext::TextMarks::edited);
        box.marks()->setMarks({0, 21}, {{6, 11}, {17, 21}});
        QCOMPARE(spans(box.marks()->marks({0, INT_MAX})), QStringLiteral("6-11 17-21"));
        QCOMPARE(edits.count(), 0);
        QVERIFY(!box.isModified());
        QVERIFY(!box.isUndoAvailable());
        box.marks()->takeEdited();
        box.setSelStart(0);
        box.setSelText("Oh, ");
        QCOMPARE(spans(box.marks()->marks({0, INT_MAX})), QStringLiteral("10-15 21-25"));
        QVERIFY(edits.count() > 0);
        QCOMPARE(box.marks()->takeEdited(), std::optional<Span>(Span{0, 4}));
        QCOMPARE(box.marks()->takeEdited(), std::nullopt);
        // Marks inside a stretch are replaced; those outside it stay.
        box.marks()->setMarks({0, 16}, {{0, 2}});
        QCOMPARE(spans(box.marks()->marks({0, INT_MAX})), QStringLiteral("0-2 21-25"));
        QCOMPARE(spans(box.marks()->marks({20, 22})), QStringLiteral("21-25"));
        box.marks()->clear();
        QCOMPARE(box.marks()->marks({0, INT_MAX}).size(), 0);
        box.undo();
        QCOMPARE(box.text(), QStringLiteral("Hello wrold and\r\nmroe"));
        QVERIFY(!box.isUndoAvailable());
    }

    // A mark is drawn as a red line under its word, and only there.
    void marksAreDrawn_data() {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("plain") << Kind::Plain;
        QTest::newRow("rich") << Kind::Rich;
    }
    void marksAreDrawn() {
        QFETCH(Kind, kind);
        RichTextBox box;
        box.setKind(kind);
        box.setDocumentFont("Liberation Mono", 14);
        box.resize(400, 200);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.setText("plain words marked words plain");
        const auto redColumns = [&] {
            const QImage shot = box.editorWidget()->grab().toImage();
            QList<int> columns;
            for (int x = 0; x < shot.width(); ++x)
                for (int y = 0; y < shot.height() / 2; ++y) {
                    const QColor c = shot.pixelColor(x, y);
                    if (c.red() > 150 && c.green() < 100 && c.blue() < 100) {
                        columns << x;
                        break;
                    }
                }
            return columns;
        };
        QVERIFY(redColumns().isEmpty());
        box.marks()->setMarks({0, 30}, {{12, 18}}); // "marked"
        const QList<int> red = redColumns();
        QVERIFY(!red.isEmpty());
        // Between the ends of "words " and " words": a sixth of the text's width, give or take.
        const int span = red.last() - red.first();
        const int text = box.editorWidget()->width();
        QVERIFY2(span > 20 && span < text / 3, qPrintable(QString::number(span)));
        box.marks()->clear();
        QTRY_VERIFY_WITH_TIMEOUT(redColumns().isEmpty(), waits::Events);
    }

    // What is shown, with a screen's worth around it, follows the view.
    void aroundShownFollowsTheView_data() {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("plain") << Kind::Plain;
        QTest::newRow("rich") << Kind::Rich;
    }
    void aroundShownFollowsTheView() {
        QFETCH(Kind, kind);
        RichTextBox box;
        box.setKind(kind);
        box.resize(400, 300);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QStringList lines;
        for (int i = 0; i < 5000; ++i)
            lines << QStringLiteral("line %1").arg(i);
        box.setText(lines.join("\r\n"));
        const int n = box.textLength();
        QList<Span> around = box.marks()->aroundShown();
        QCOMPARE(around.size(), 1);
        QCOMPARE(around.first().from, 0);
        QVERIFY(around.first().to > 100 && around.first().to < 10000);
        QSignalSpy moved(box.marks(), &richtext::TextMarks::shownMoved);
        box.goToLine(4999);
        QTRY_VERIFY_WITH_TIMEOUT(moved.count() > 0, waits::Events);
        around = box.marks()->aroundShown();
        QCOMPARE(around.size(), 1);
        QVERIFY(around.first().from > n - 10000);
        QCOMPARE(around.first().to, n);
    }

    // Of a row of many thousands of characters only the part shown is read, with a screen's
    // width either side.
    void longRowsAreReadWhereShown() {
        RichTextBox box;
        box.setKind(Kind::Plain);
        box.resize(400, 300);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.setText("short\r\n" + QString(100000, 'x') + "\r\nshort");
        QList<Span> around = box.marks()->aroundShown();
        QCOMPARE(around.size(), 3);
        QCOMPARE(around.at(0), (Span{0, 5}));
        QCOMPARE(around.at(1).from, 7);
        QVERIFY(around.at(1).to < 7 + 2000);
        QCOMPARE(around.at(2).from, 100009);
    }
};

QTEST_MAIN(TestTextMarks)
#include "tst_textmarks.moc"
