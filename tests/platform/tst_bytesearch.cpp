// The byte search of plain documents: matches in either case of ASCII letters, whole words,
// and the edges of the blocks it compares at once, against a search that looks at every
// place.

#include "platform/richtext/ByteSearch.h"

#include <QRandomGenerator>
#include <QtTest>

using richtext::ByteNeedle;
using richtext::findBytes;

namespace {

bool wordByte(unsigned char c) {
    return std::isalnum(c) || c == '_' || c >= 0x80;
}

// Every place, one by one.
qsizetype slowFind(const QByteArray& hay, qsizetype from, qsizetype to, const QByteArray& needle,
                   bool matchCase, bool wholeWord) {
    const auto fold = [&](unsigned char c) { return matchCase ? c : std::tolower(c); };
    const qsizetype n = needle.size();
    for (qsizetype at = qMax<qsizetype>(0, from); at + n <= qMin(to, hay.size()); ++at) {
        qsizetype k = 0;
        while (k < n && fold(uchar(hay[at + k])) == fold(uchar(needle[k])))
            ++k;
        if (k < n) continue;
        if (wholeWord && ((at > 0 && wordByte(uchar(hay[at - 1]))) ||
                          (at + n < hay.size() && wordByte(uchar(hay[at + n])))))
            continue;
        return at;
    }
    return -1;
}

qsizetype find(const QByteArray& hay, qsizetype from, qsizetype to, const QByteArray& needle,
               bool matchCase, bool wholeWord) {
    return findBytes(hay.constData(), hay.size(), from, to,
                     ByteNeedle{needle.constData(), needle.size(), matchCase, wholeWord});
}

} // namespace

class TestByteSearch : public QObject {
    Q_OBJECT

private slots:
    void cases_data() {
        QTest::addColumn<QByteArray>("hay");
        QTest::addColumn<QByteArray>("needle");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to"); // -1: the end
        QTest::addColumn<int>("expected");
        // A row label after many places whose first byte fits (the slow case of a scan for
        // the first byte alone), beyond the blocks of 16 and 32 bytes.
        QByteArray rows;
        for (int i = 0; i < 200; ++i)
            rows += "<tr>Row " + QByteArray::number(1000 + i) + "</tr>\n";
        const int at = int(rows.indexOf("Row 1187"));
        QTest::newRow("label, any case")
            << rows << QByteArray("row 1187") << false << false << 0 << -1 << at;
        QTest::newRow("label, match case: other case no match")
            << rows << QByteArray("row 1187") << true << false << 0 << -1 << -1;
        QTest::newRow("label, match case")
            << rows << QByteArray("Row 1187") << true << false << 0 << -1 << at;
        QTest::newRow("from past it")
            << rows << QByteArray("Row 1187") << true << false << at + 1 << -1 << -1;
        QTest::newRow("to cuts it")
            << rows << QByteArray("Row 1187") << true << false << 0 << at + 7 << -1;
        QTest::newRow("to just holds it")
            << rows << QByteArray("Row 1187") << true << false << 0 << at + 8 << at;
        QTest::newRow("one byte, either case")
            << QByteArray("abcdefghijklmnopqrstuvwxyZ") << QByteArray("z") << false << false << 0
            << -1 << 25;
        // '@' and '`' differ in the bit that tells a letter's case: only letters fold.
        QTest::newRow("no folding beyond letters")
            << QByteArray("`a [b @a {b") << QByteArray("@A") << false << false << 0 << -1 << 6;
        QTest::newRow("whole word") << QByteArray("cat concat cat_ cat.") << QByteArray("cat")
                                    << true << true << 1 << -1 << 16;
        QTest::newRow("whole word at both ends")
            << QByteArray("cat") << QByteArray("cat") << true << true << 0 << -1 << 0;
        QTest::newRow("UTF-8 is a word byte") << QByteArray("\xC3\xA9"
                                                            "cat cat")
                                              << QByteArray("cat") << true << true << 0 << -1 << 6;
        QTest::newRow("needle longer than the text")
            << QByteArray("ab") << QByteArray("abc") << true << false << 0 << -1 << -1;
    }
    void cases() {
        QFETCH(QByteArray, hay);
        QFETCH(QByteArray, needle);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, expected);
        const qsizetype end = to < 0 ? hay.size() : to;
        QCOMPARE(find(hay, from, end, needle, matchCase, wholeWord), qsizetype(expected));
        QCOMPARE(slowFind(hay, from, end, needle, matchCase, wholeWord), qsizetype(expected));
    }

    // Random texts of a few bytes, so that matches, near matches and bounds fall on every
    // place of the compared blocks.
    void agreesWithEveryPlace() {
        QRandomGenerator random(25);
        const char alphabet[] = "aAbB _.\xC3\xA9";
        for (int round = 0; round < 3000; ++round) {
            QByteArray hay(random.bounded(1, 140), '\0');
            for (char& c : hay)
                c = alphabet[random.bounded(int(sizeof alphabet) - 1)];
            QByteArray needle(random.bounded(1, 5), '\0');
            for (char& c : needle)
                c = "aAbB _"[random.bounded(6)];
            const int from = random.bounded(int(hay.size()));
            const int to = random.bounded(from, int(hay.size()) + 1);
            const bool matchCase = random.bounded(2);
            const bool wholeWord = random.bounded(2);
            QCOMPARE(find(hay, from, to, needle, matchCase, wholeWord),
                     slowFind(hay, from, to, needle, matchCase, wholeWord));
        }
    }
};

QTEST_MAIN(TestByteSearch)
#include "tst_bytesearch.moc"
