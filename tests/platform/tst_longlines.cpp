// A line of hundreds of kilobytes is shown as rows of the editor; the breaks between the rows
// are not text. Edits over them, undo and redo, the clipboard, find and saving see the file's
// text only, and the margin numbers the file's lines.

#include "TestEnv.h"
#include "platform/LongLinesNotice.h"
#include "platform/RichTextBox.h"
#include "platform/TextCodec.h"
#include "platform/richtext/SoftBreaks.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <Qsci/qsciscintilla.h>
#include <QtTest>

using richtext::Kind;
using richtext::RichTextBox;
using richtext::SoftBreaks;
using textcodec::LineEnding;
using Sci = QsciScintillaBase;

namespace {

// About 600 KB: numbered runs of tags and accented text, each unique.
QString longLine() {
    QString line;
    for (int i = 0; line.size() < 600 * 1024; ++i)
        line += QStringLiteral("<i>caf\u00e9 %1</i> <a href=\"/p\">x</a>").arg(i);
    return line;
}

QByteArray fileBytes(const QString& crlfText, LineEnding ending) {
    return textcodec::convertLineBreaks(crlfText, ending).toUtf8();
}

long rowStart(QsciScintilla* sci, long row) {
    return sci->SendScintilla(Sci::SCI_POSITIONFROMLINE, row);
}

// Puts the editor's caret (and anchor) on bytes of its own, as a click would.
void place(QsciScintilla* sci, long anchor, long caret) {
    sci->SendScintilla(Sci::SCI_SETSEL, anchor, caret);
}

// Opens path as a plain document in the box, shown; its editor, or null when it did not load.
QsciScintilla* openShown(RichTextBox& box, const QString& path) {
    box.resize(700, 400);
    box.show();
    if (!box.loadFile(path, Kind::Plain).ok) return nullptr;
    return qobject_cast<QsciScintilla*>(box.editorWidget());
}

QString marginText(QsciScintilla* sci, long row) {
    const long n =
        sci->SendScintilla(Sci::SCI_MARGINGETTEXT, row, static_cast<const char*>(nullptr));
    QByteArray text(n, '\0');
    if (n > 0) sci->SendScintilla(Sci::SCI_MARGINGETTEXT, row, text.data());
    return QString::fromUtf8(text);
}

} // namespace

class TestLongLines : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void splitPoints_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<long>("row");
        QTest::addColumn<QList<long>>("points");
        QTest::newRow("after the last tag end in the last quarter")
            << QByteArray("<a>bcdefgh<i>jklmnopq") << 16L << QList<long>{13};
        QTest::newRow("a space when no tag ends there")
            << QByteArray("abcdefghijkl mnopqrstu") << 16L << QList<long>{13};
        QTest::newRow("nothing near: at the row size")
            << QByteArray(40, 'x') << 16L << QList<long>{16, 32};
        // "é" is two bytes; the row would end between them.
        QTest::newRow("never inside a character")
            << QByteArray("abcdefghijklmno\xC3\xA9xyz") << 16L << QList<long>{15};
        QTest::newRow("short enough") << QByteArray(16, 'x') << 16L << QList<long>{};
    }
    void splitPoints() {
        QFETCH(QByteArray, line);
        QFETCH(long, row);
        QFETCH(QList<long>, points);
        const std::vector<long> got = SoftBreaks::splitPoints(line.constData(), line.size(), row);
        QCOMPARE(QList<long>(got.begin(), got.end()), points);
    }

    // Soft breaks follow random edits, forward runs (whose moves are kept pending) and
    // jumps back, as a plain list of flags does.
    void marksFollowEdits() {
        std::vector<char> soft(20000, 0); // one flag a byte of the document
        std::vector<long> marks;
        for (long i = 50; i < long(soft.size()); i += 97) {
            soft[size_t(i)] = 1;
            marks.push_back(i);
        }
        SoftBreaks breaks;
        breaks.reset(marks);
        QRandomGenerator random(7);
        long forward = 0;
        for (int step = 0; step < 3000; ++step) {
            const bool run = step % 500 < 400; // mostly a forward run, as Replace All does
            forward = run ? (forward + long(random.bounded(40))) % long(soft.size())
                          : long(random.bounded(int(soft.size())));
            const long pos = qMin(forward, long(soft.size()) - 1);
            if (random.bounded(2) == 0) {
                const long length = 1 + long(random.bounded(6));
                breaks.beforeInsert(pos, length, SoftBreaks::Origin::User);
                soft.insert(soft.begin() + pos, size_t(length), 0);
            } else {
                const long length = qMin(long(1 + random.bounded(8)), long(soft.size()) - pos);
                breaks.beforeDelete(pos, length, SoftBreaks::Origin::User);
                soft.erase(soft.begin() + pos, soft.begin() + pos + length);
            }
            if (step % 50 != 0) continue;
            QList<long> expected, got;
            for (long i = 0; i < long(soft.size()); ++i)
                if (soft[size_t(i)]) expected << i;
            for (long i = 0; i < breaks.count(); ++i)
                got << breaks.at(i);
            QCOMPARE(got, expected);
            for (long i : expected)
                QVERIFY(breaks.isSoft(i));
            QCOMPARE(breaks.countIn(0, long(soft.size())), long(expected.size()));
        }
    }

    // Edits at and across the rows' ends, then undoing all of them and redoing them again:
    // the text and the saved file are always the file's, whatever the line breaks.
    void rowsNeverReachTheFile_data() {
        QTest::addColumn<int>("ending");
        QTest::newRow("LF") << int(LineEnding::LF);
        QTest::newRow("CR LF") << int(LineEnding::CRLF);
        QTest::newRow("CR") << int(LineEnding::CR);
    }
    void rowsNeverReachTheFile() {
        QFETCH(int, ending);
        const auto eol = LineEnding(ending);
        const QString original =
            QStringLiteral("first\r\n") + longLine() + QStringLiteral("\r\nlast\r\n");
        const QString path = dir.filePath(QStringLiteral("long%1.html").arg(ending));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(fileBytes(original, eol));
        f.close();

        RichTextBox box;
        QsciScintilla* sci = openShown(box, path);
        QVERIFY(sci);
        QVERIFY(sci->lines() > 500); // shown as rows
        auto* notice = box.findChild<LongLinesNotice*>();
        QVERIFY(notice && notice->isVisibleTo(&box));
        QVERIFY(notice->text().contains(QStringLiteral("the file keeps it whole")));
        QCOMPARE(box.text(), original);
        QCOMPARE(box.textLength(), int(original.size()));
        QByteArray snapshot;
        box.recoverySnapshot(snapshot);
        QCOMPARE(snapshot, fileBytes(original, eol));

        QString model = original;
        auto check = [&] {
            QCOMPARE(box.text(), model);
            QCOMPARE(box.textLength(), int(model.size()));
        };
        // Backspace at a row's start deletes the character before it, Delete at a row's end
        // the one after.
        place(sci, rowStart(sci, 5), rowStart(sci, 5));
        int at = box.selStart();
        QTest::keyClick(sci, Qt::Key_Backspace);
        model.remove(at - 1, 1);
        check();
        const long end9 = sci->SendScintilla(Sci::SCI_GETLINEENDPOSITION, 9L);
        place(sci, end9, end9);
        at = box.selStart();
        QTest::keyClick(sci, Qt::Key_Delete);
        model.remove(at, 1);
        check();
        // A selection across a row's end: copied as the file has it, then deleted.
        place(sci, rowStart(sci, 20) - 6, rowStart(sci, 20) + 6);
        const int from = box.selStart();
        const int length = box.selLength();
        QCOMPARE(length, 11); // the break between the rows is no character
        box.copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), model.mid(from, length));
        QTest::keyClick(sci, Qt::Key_Delete);
        model.remove(from, length);
        check();
        // Typed at a row's start, and a line break typed in a row.
        place(sci, rowStart(sci, 30), rowStart(sci, 30));
        at = box.selStart();
        QTest::keyClicks(sci, QStringLiteral("Z"));
        QTest::sendKeyEvent(QTest::Click, sci, Qt::Key_unknown, QStringLiteral("\u00e9"),
                            Qt::NoModifier);
        model.insert(at, QStringLiteral("Z\u00e9"));
        check();
        place(sci, rowStart(sci, 40) + 3, rowStart(sci, 40) + 3);
        at = box.selStart();
        QTest::keyClick(sci, Qt::Key_Return);
        model.insert(at, QStringLiteral("\r\n"));
        check();
        // Cut across a row's end, pasted back elsewhere.
        place(sci, rowStart(sci, 50) - 2, rowStart(sci, 51) + 2);
        const int cutFrom = box.selStart();
        const QString cut = model.mid(cutFrom, box.selLength());
        box.cut();
        model.remove(cutFrom, cut.size());
        QCOMPARE(QGuiApplication::clipboard()->text(), cut);
        box.setSelStart(10);
        box.paste();
        model.insert(10, cut);
        check();
        const QString edited = model;
        QVERIFY(box.saveFile(path, Kind::Plain).ok);
        QCOMPARE(TestEnv::readFile(path), fileBytes(edited, eol));

        // Undo brings every row back; redo and undo again.
        while (box.isUndoAvailable())
            box.undo();
        model = original;
        check();
        while (sci->isRedoAvailable())
            sci->redo();
        model = edited;
        check();
        while (box.isUndoAvailable())
            box.undo();
        model = original;
        check();
        QVERIFY(box.saveFile(path, Kind::Plain).ok);
        QCOMPARE(TestEnv::readFile(path), fileBytes(original, eol));
    }

    // Matches that run over a row's end, in every way of matching.
    void findAcrossRows_data() {
        QTest::addColumn<int>("options");
        QTest::addColumn<bool>("upper");     // the needle in capitals
        QTest::addColumn<bool>("wordStart"); // the needle starts and ends on word bounds
        QTest::addColumn<bool>("found");
        QTest::newRow("match case") << int(richtext::MatchCase) << false << false << true;
        QTest::newRow("any case, accented") << 0 << true << false << true;
        QTest::newRow("whole word") << int(richtext::WholeWord) << false << true << true;
        QTest::newRow("whole word, any case") << int(richtext::WholeWord) << true << true << true;
        QTest::newRow("not a whole word") << int(richtext::WholeWord) << false << false << false;
    }
    void findAcrossRows() {
        QFETCH(int, options);
        QFETCH(bool, upper);
        QFETCH(bool, wordStart);
        QFETCH(bool, found);
        const QString text = longLine();
        RichTextBox box;
        box.setKind(Kind::Plain);
        box.setText(text);
        auto* sci = qobject_cast<QsciScintilla*>(box.editorWidget());
        QVERIFY(sci && sci->lines() > 100);
        // Around the end of row 7: a stretch found once in the text.
        place(sci, rowStart(sci, 7), rowStart(sci, 7));
        const int split = box.selStart();
        QString needle = text.mid(split - 50, 100);
        int start = split - 50;
        if (wordStart) {
            const qsizetype first = needle.indexOf(QStringLiteral("caf"));
            const qsizetype last = needle.lastIndexOf(QStringLiteral("caf")) + 4;
            needle = needle.mid(first, last - first);
            start += int(first);
        } else if (options & richtext::WholeWord) {
            const qsizetype inWord = needle.indexOf(QStringLiteral("af\u00e9"));
            needle = needle.mid(inWord);
            start += int(inWord);
        }
        QVERIFY(start < split && start + needle.size() > split);
        QCOMPARE(text.indexOf(needle), qsizetype(start));
        if (upper) needle = needle.toUpper();
        const int got = box.find(needle, 0, options);
        QCOMPARE(got, found ? start : -1);
        if (found) QCOMPARE(box.selText(), text.mid(start, needle.size()));
    }

    // Replacing every match, some across rows' ends, then undoing it as one step.
    void replaceAllOverRows() {
        const QString text = longLine();
        RichTextBox box;
        box.setKind(Kind::Plain);
        box.setText(text);
        const QString before = box.text();
        box.beginUndoGroup();
        int replaced = 0;
        for (int at = box.find(QStringLiteral("</i> <a"), 0, richtext::MatchCase); at >= 0;
             at = box.find(QStringLiteral("</i> <a"), at + 3, richtext::MatchCase)) {
            box.setSelText(QStringLiteral("|"));
            ++replaced;
        }
        box.endUndoGroup();
        QCOMPARE(replaced, int(text.count(QStringLiteral("</i> <a"))));
        QCOMPARE(box.text(), QString(text).replace(QStringLiteral("</i> <a"), QStringLiteral("|")));
        box.undo();
        QCOMPARE(box.text(), before);
    }

    // The margin numbers the file's lines on their first rows; a line number of the file
    // reaches its row.
    void lineNumbersOfTheFile() {
        const QString text =
            QStringLiteral("one\r\n") + longLine() + QStringLiteral("\r\nthree\r\n");
        RichTextBox box;
        box.resize(600, 400);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.setKind(Kind::Plain);
        box.setText(text);
        auto* sci = qobject_cast<QsciScintilla*>(box.editorWidget());
        const int third = box.rowOfLine(2);
        QVERIFY(third > 100);
        QCOMPARE(box.rowOfLine(1), 1);
        QCOMPARE(box.rowOfLine(0), 0);
        QCOMPARE(sci->text(third).left(5), QStringLiteral("three"));
        sci->setFirstVisibleLine(third - 3);
        sci->viewport()->repaint();
        QCOMPARE(marginText(sci, third), QStringLiteral("3"));
        QCOMPARE(marginText(sci, third - 1), QString()); // a row of line 2
        sci->setFirstVisibleLine(0);
        sci->viewport()->repaint();
        QCOMPARE(marginText(sci, 0), QStringLiteral("1"));
        QCOMPARE(marginText(sci, 1), QStringLiteral("2"));
        QCOMPARE(marginText(sci, 2), QString());
        // The caret's line is the file's, on any row of a long line.
        box.goToLine(2);
        QCOMPARE(box.caretLineColumn().line, 2);
        sci->setCursorPosition(third - 1, 3);
        QCOMPARE(box.caretLineColumn().line, 1);
        sci->setCursorPosition(1, 0);
        QCOMPARE(box.caretLineColumn().line, 1);
        sci->setCursorPosition(0, 2);
        QCOMPARE(box.caretLineColumn().line, 0);
    }

    // Home and End go to a row's start and end; pressed again there, to the file line's.
    void homeAndEndGoOnToTheFileLine() {
        const QString line = longLine();
        const QString path = dir.filePath(QStringLiteral("homeend.html"));
        TestEnv::writeFile(path, ("first\n" + line + "\nlast\n").toUtf8());
        RichTextBox box;
        QsciScintilla* sci = openShown(box, path);
        QVERIFY(sci);
        const int lineStart = 7, lineEnd = 7 + int(line.size()); // a break counts as CR LF
        place(sci, rowStart(sci, 40) + 5, rowStart(sci, 40) + 5);
        const int middle = box.selStart();
        QTest::keyClick(sci, Qt::Key_End);
        QVERIFY(box.selStart() > middle && box.selStart() < lineEnd); // the row's end
        QTest::keyClick(sci, Qt::Key_End);
        QCOMPARE(box.selStart(), lineEnd);
        QTest::keyClick(sci, Qt::Key_End); // the file's line end stays put
        QCOMPARE(box.selStart(), lineEnd);
        QTest::keyClick(sci, Qt::Key_Home);
        QVERIFY(box.selStart() > lineStart && box.selStart() < lineEnd); // the last row's start
        QTest::keyClick(sci, Qt::Key_Home);
        QCOMPARE(box.selStart(), lineStart);
        // With Shift the selection grows from where it started.
        place(sci, rowStart(sci, 40) + 5, rowStart(sci, 40) + 5);
        QTest::keyClick(sci, Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClick(sci, Qt::Key_End, Qt::ShiftModifier);
        QCOMPARE(box.selStart(), middle);
        QCOMPARE(box.selLength(), lineEnd - middle);
        QCOMPARE(box.selText(), line.mid(middle - lineStart));
    }

    // A pasted line of megabytes is shown as rows as well in a document of LF breaks, by the
    // keyboard's paste and the menu's; undo and redo keep the rows out of the text.
    void pastedLinesAreShownAsRows_data() {
        QTest::addColumn<int>("ending");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<bool>("rows");
        QTest::newRow("LF, Ctrl+V") << int(LineEnding::LF) << true << true;
        QTest::newRow("LF, menu") << int(LineEnding::LF) << false << true;
        // The paste makes every break the document's: a soft break could not stay one.
        QTest::newRow("CR LF, kept whole") << int(LineEnding::CRLF) << true << false;
    }
    void pastedLinesAreShownAsRows() {
        QFETCH(int, ending);
        QFETCH(bool, byKey);
        QFETCH(bool, rows);
        const auto eol = LineEnding(ending);
        const QString path = dir.filePath(QStringLiteral("paste%1.html").arg(ending));
        TestEnv::writeFile(path, fileBytes(QStringLiteral("first\r\nlast\r\n"), eol));
        RichTextBox box;
        QsciScintilla* sci = openShown(box, path);
        QVERIFY(sci);
        QVERIFY(!box.findChild<LongLinesNotice*>());
        const QString pasted = QStringLiteral("<p>\n") + longLine() + QStringLiteral("\n</p>");
        QGuiApplication::clipboard()->setText(pasted);
        box.setSelStart(7); // after "first" and its break, before "last"
        if (byKey)
            QTest::keyClick(sci, Qt::Key_V, Qt::ControlModifier);
        else
            box.paste();
        QString expected = QStringLiteral("first\r\n") + pasted + QStringLiteral("last\r\n");
        expected.replace(QStringLiteral("\n</p>"), QStringLiteral("\r\n</p>"));
        expected.replace(QStringLiteral("<p>\n"), QStringLiteral("<p>\r\n"));
        QCOMPARE(sci->lines() > 500, rows);
        auto* notice = box.findChild<LongLinesNotice*>();
        QCOMPARE(notice && notice->isVisibleTo(&box), rows);
        QCOMPARE(box.text(), expected);
        QVERIFY(box.saveFile(path, Kind::Plain).ok);
        QCOMPARE(TestEnv::readFile(path), fileBytes(expected, eol));
        // Typing on a row and taking it all back.
        QTest::keyClicks(sci, "x");
        QCOMPARE(box.text().size(), expected.size() + 1);
        box.undo();
        box.undo();
        QCOMPARE(box.text(), QStringLiteral("first\r\nlast\r\n"));
        QCOMPARE(sci->lines(), 3);
        sci->redo();
        QCOMPARE(box.text(), expected);
        QCOMPARE(sci->lines() > 500, rows);
    }

    // Text set as a whole (standard input, a recovered document) is shown as rows too, in
    // one undo step with the setting.
    void setTextSplitsInOneStep() {
        RichTextBox box;
        box.setKind(Kind::Plain);
        box.setText(QStringLiteral("short"));
        auto* sci = qobject_cast<QsciScintilla*>(box.editorWidget());
        const QString text = longLine();
        box.setText(text);
        QVERIFY(sci->lines() > 100);
        QVERIFY(box.findChild<LongLinesNotice*>());
        box.undo();
        QCOMPARE(box.text(), QStringLiteral("short"));
        QCOMPARE(sci->lines(), 1);
        sci->redo();
        QCOMPARE(box.text(), text);
        QVERIFY(sci->lines() > 100);
    }
};

QTEST_MAIN(TestLongLines)
#include "tst_longlines.moc"
