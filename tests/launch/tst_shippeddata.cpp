/*
 * Checks the data files in the source tree as raw bytes, without starting the program. Each test
 * reads its files afresh and shares no state with the others, so their order does not matter. The
 * text lists go through a strict CR LF splitter before their entries are examined, and the RTF
 * files are walked brace by brace.
 */
#include "platform/SystemLauncher.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

// Opened without the Text flag, so CR LF pairs arrive unchanged for crlfLines(). A file that
// cannot be read gives an empty array.
QByteArray readData(const QString& name) {
    QFile f(QStringLiteral(SCRIVLET_SOURCE_DATA_DIR "/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool isAscii(const QByteArray& bytes) {
    // The cast is needed where char is signed: the byte 0xE9 would be negative there, but as an
    // unsigned value it is 233 and fails the limit of 126. Among the control characters only CR,
    // LF and tab pass.
    for (char c : bytes)
        if (static_cast<unsigned char>(c) > 126 || (c < 32 && c != '\r' && c != '\n' && c != '\t'))
            return false;
    return true;
}

// Lines of a file whose format says every line ends with CR LF; false when one does not.
bool crlfLines(const QByteArray& bytes, QList<QByteArray>& lines) {
    if (!bytes.endsWith("\r\n")) return false;
    // The final CR LF is cut off first, so the split yields no extra empty line: "a\r\nb\r\n"
    // becomes "a\r" and "b".
    lines = bytes.left(bytes.size() - 2).split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray& line = lines[i];
        // Every line but the last still carries its CR here. The last one lost it with the cut
        // above, so demanding it there would reject every file.
        if (i + 1 < lines.size()) {
            if (!line.endsWith('\r')) return false;
            line.chop(1);
        }
        // A CR that is left now stands inside a line and is not part of a line end.
        if (line.contains('\r')) return false;
    }
    return true;
}

} // namespace

class TestShippedData : public QObject {
    Q_OBJECT
private slots:
    void filesStartRight_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("welcome") << "Welcome.rtf" << QByteArray("{\\rtf1");
        QTest::newRow("letter") << "Templates/LetterTemplate.rtf" << QByteArray("{\\rtf1");
        QTest::newRow("page") << "Templates/HTMTemplate.htm" << QByteArray("<!DOCTYPE html>");
        QTest::newRow("readme") << "Veltrix Text and HTML Scrivlet readme.txt"
                                << QByteArray("Veltrix Text and HTML Scrivlet");
        QTest::newRow("web link") << "Veltrix Text & HTML Scrivlet on the Web!.url.lnk"
                                  << QByteArray("[InternetShortcut]\r\nURL=");
        // Rows with QByteArray() prescribe no beginning, as startsWith() accepts it for any
        // content. They still have to exist and be ASCII.
        QTest::newRow("quotes") << "Templates/Quotes.txt" << QByteArray();
        QTest::newRow("notes") << "Templates/Notes.txt" << QByteArray();
        QTest::newRow("text blocks") << "Templates/Often Used Text Blocks.txt" << QByteArray();
        QTest::newRow("auto-complete") << "Templates/AutoComplete.txt" << QByteArray("#");
    }
    void filesStartRight() {
        QFETCH(QString, name);
        QFETCH(QByteArray, start);
        const QByteArray bytes = readData(name);
        // Checked first, because an empty array would pass isAscii() as well as the rows without a
        // prescribed beginning.
        QVERIFY2(!bytes.isEmpty(), qPrintable(name));
        QVERIFY(bytes.startsWith(start));
        // The 8-bit formats are read in more than one code page; plain ASCII reads alike.
        QVERIFY(isAscii(bytes));
    }

    void rtfIsBalanced_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("welcome") << "Welcome.rtf";
        QTest::newRow("letter") << "Templates/LetterTemplate.rtf";
    }
    void rtfIsBalanced() {
        QFETCH(QString, name);
        // Trimming allows a line end after the last brace, which the comparison with the final
        // position below would otherwise reject.
        const QByteArray rtf = readData(name).trimmed();
        int depth = 0;
        int closedAt = -1;
        for (int i = 0; i < rtf.size(); ++i) {
            const char c = rtf.at(i);
            if (c == '\\') {
                // Skipping the character after a backslash keeps escaped braces out of the count.
                // In "{a\}b}" the brace at index 3 is passed over, and the group closes at index
                // 5, the last position.
                ++i; // \{ \} \\ and \'xx are text, not groups
            } else if (c == '{') {
                // A second outer group is caught here at its opening brace; plain text after the
                // group is caught by the last comparison.
                QVERIFY2(closedAt < 0, "text after the outer group");
                ++depth;
            } else if (c == '}') {
                QVERIFY2(--depth >= 0, "closing brace without a group");
                if (depth == 0) closedAt = i;
            }
        }
        QCOMPARE(depth, 0);
        QCOMPARE(closedAt, int(rtf.size()) - 1);
    }

    void webLinkOpensItsUrl() {
        // The file is read with SystemLauncher's own shortcut reader, so its layout has to suit
        // that code and not just look right.
        const QString url = SystemLauncher::internetShortcutUrl(QStringLiteral(
            SCRIVLET_SOURCE_DATA_DIR "/Veltrix Text & HTML Scrivlet on the Web!.url.lnk"));
        QVERIFY(url.startsWith("https://"));
    }

    void quotesAreOnePerLine() {
        QList<QByteArray> lines;
        QVERIFY(crlfLines(readData("Templates/Quotes.txt"), lines));
        int quotes = 0;
        for (const QByteArray& line : lines) {
            // Blank lines may separate the quotes and do not count towards the minimum.
            if (line.isEmpty()) continue;
            ++quotes;
            QVERIFY2(line.contains(" -- "), line.constData()); // every quote names its source
        }
        QVERIFY(quotes >= 20);
    }

    void autoCompleteEntriesAreWellFormed() {
        QList<QByteArray> lines;
        QVERIFY(crlfLines(readData("Templates/AutoComplete.txt"), lines));
        // Each attribute must follow exactly one blank, and its value is optional: <a href="">
        // matches, but two blanks before href do not.
        const QRegularExpression tag(
            QStringLiteral("^<[a-z][a-z0-9]*( [a-z][a-zA-Z0-9-]*(=\"[^\"]*\")?)*>$"));
        const QRegularExpression closing(QStringLiteral("^</[a-z][a-z0-9]*>$"));
        const QRegularExpression declaration(QStringLiteral("^(<!DOCTYPE html>|<!--.*-->)$"));
        // Covers named, decimal and hexadecimal references, such as &amp;, &#160; and &#xA0;.
        const QRegularExpression entity(
            QStringLiteral("^&([A-Za-z][A-Za-z0-9]*|#[0-9]+|#x[0-9A-Fa-f]+);$"));
        const QRegularExpression attribute(QStringLiteral("^[a-z][a-z0-9-]*(=\"[^\"]*\")?$"));
        QSet<QString> seen;
        for (const QByteArray& line : lines) {
            if (line.isEmpty() || line.startsWith('#')) continue;
            const QString entry = QString::fromLatin1(line);
            // Entries are taken whole, so a stray blank would end up in the document.
            QCOMPARE(entry.trimmed(), entry);
            // Whole entries are compared, so <a> and <a href=""> may stand side by side while an
            // exact repeat fails.
            QVERIFY2(!seen.contains(entry), qPrintable("twice: " + entry));
            seen.insert(entry);
            const bool wellFormed =
                tag.match(entry).hasMatch() || closing.match(entry).hasMatch() ||
                declaration.match(entry).hasMatch() || entity.match(entry).hasMatch() ||
                attribute.match(entry).hasMatch();
            QVERIFY2(wellFormed, qPrintable(entry));
        }
        // The limit applies to the entries alone; blank lines and lines starting with '#' never
        // reach the set.
        QVERIFY2(seen.size() <= 999, qPrintable(QString::number(seen.size())));
        for (const char* must : {"<html>", "<a href=\"\">", "<abbr>", "<search>", "<template>",
                                 "</div>", "&amp;", "&nbsp;", "&mdash;", "class=\"\""})
            QVERIFY2(seen.contains(QLatin1String(must)), must);
    }
};

QTEST_MAIN(TestShippedData)
#include "tst_shippeddata.moc"
