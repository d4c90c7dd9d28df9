// The position index over a plain byte buffer: positions count UTF-16 units and two per line
// break of any kind; edits inside a line move the later checkpoints.

#include "platform/TextCodec.h"
#include "platform/richtext/PositionIndex.h"

#include <QRandomGenerator>
#include <QtTest>

using richtext::PositionIndex;

namespace {

// A document as bytes, its lines found as QScintilla finds them (CR LF, LF and CR).
class ByteLines : public richtext::LineSource {
public:
    explicit ByteLines(QByteArray bytes) { set(std::move(bytes)); }
    void set(QByteArray bytes) {
        data = std::move(bytes);
        starts = {0};
        ends.clear();
        for (qsizetype i = 0; i < data.size(); ++i) {
            if (data[i] != '\r' && data[i] != '\n') continue;
            ends.append(long(i));
            if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
            starts.append(long(i + 1));
        }
        ends.append(long(data.size()));
    }
    long lineCount() const override { return long(starts.size()); }
    long lineStart(long line) const override { return starts.at(line); }
    long lineEnd(long line) const override { return ends.at(line); }
    long lineOf(long byte) const override {
        return long(std::upper_bound(starts.begin(), starts.end(), byte) - starts.begin()) - 1;
    }
    qint64 units(long from, long to) const override {
        return textcodec::utf16Length(data.constData() + from, to - from);
    }
    const char* bytes(long from, long) const override { return data.constData() + from; }
    QByteArray data;

private:
    QList<long> starts, ends;
};

// The control's text: every break as CR LF.
int referencePosition(const QByteArray& data, long byte) {
    return int(textcodec::convertLineBreaks(QString::fromUtf8(data.left(byte)),
                                            textcodec::LineEnding::CRLF)
                   .size());
}

bool startsCharacter(const QByteArray& data, long byte) {
    const qsizetype at = byte;
    if (at > 0 && data.at(at - 1) == '\r' && at < data.size() && data.at(at) == '\n') return false;
    return at >= data.size() || (static_cast<unsigned char>(data.at(at)) & 0xC0) != 0x80;
}

// Lines of mixed breaks, multi-byte and four-byte characters, over several checkpoints.
QByteArray sampleDocument(int lines) {
    const char* breaks[] = {"\r\n", "\n", "\r"};
    QByteArray out;
    for (int i = 0; i < lines; ++i) {
        out += QByteArray::number(i);
        if (i % 3 == 0) out += " caf\xC3\xA9";
        if (i % 7 == 0) out += " \xF0\x9F\x98\x80";
        if (i % 5 != 0) out += " text";
        out += breaks[(i * 7 / 3) % 3];
    }
    return out + "last";
}

} // namespace

class TestPositionIndex : public QObject {
    Q_OBJECT
private slots:
    void mapsEveryCharacterBothWays() {
        ByteLines doc(sampleDocument(300));
        PositionIndex index(doc);
        for (long b = 0; b <= doc.data.size(); ++b) {
            if (!startsCharacter(doc.data, b)) continue;
            const int p = index.toPosition(b);
            QCOMPARE(p, referencePosition(doc.data, b));
            QCOMPARE(index.toByte(p), b);
        }
    }

    void boundInsideBreakTakesHalf() {
        ByteLines doc(QByteArray("ab\r\ncd\ne"));
        PositionIndex index(doc);
        QCOMPARE(index.toPosition(3), 3); // between CR and LF
        QCOMPARE(index.toByte(3), 2L);    // inside the break: the line's end
        QCOMPARE(index.toByte(7), 6L);    // half of the LF break
        QCOMPARE(index.toPosition(7), 8); // "e"
        QCOMPARE(index.toByte(99), 8L);   // past the end
    }

    // Edits inside lines, as a Replace All run makes them (each looked up just before, at
    // its line's start or inside it) or as its undo does (line after line backward), keep
    // the index equal to a fresh one.
    void shiftedCheckpointsMatchFreshCount_data() {
        QTest::addColumn<bool>("backward");
        QTest::newRow("lines at random") << false;
        QTest::newRow("lines backward") << true;
    }
    void shiftedCheckpointsMatchFreshCount() {
        QFETCH(bool, backward);
        ByteLines doc(sampleDocument(1000));
        PositionIndex index(doc);
        index.toByte(1 << 30); // count every checkpoint
        QRandomGenerator random(7);
        for (int round = 0; round < 400; ++round) {
            const long line = backward ? long(doc.lineCount() - 1 - 2 * round)
                                       : long(random.bounded(int(doc.lineCount())));
            long at = doc.lineStart(line) +
                      long(random.bounded(int(doc.lineEnd(line) - doc.lineStart(line) + 1)));
            while (!startsCharacter(doc.data, at))
                --at;
            const int position = index.toPosition(at);
            QCOMPARE(position, referencePosition(doc.data, at));
            QCOMPARE(index.toByte(position), at);
            index.toPosition(doc.lineEnd(line)); // a place after the edit, remembered
            const QByteArray insert = round % 2 ? QByteArray("\xC3\xA9xy") : QByteArray("z");
            index.editAt(at);
            QByteArray next = doc.data;
            next.insert(at, insert);
            doc.set(next);
            index.shiftAfter(line, textcodec::utf16Length(insert.constData(), insert.size()));
            const long after = at + long(insert.size());
            QCOMPARE(index.toPosition(after), referencePosition(doc.data, after));
            const long end = doc.lineEnd(line);
            QCOMPARE(index.toPosition(end), referencePosition(doc.data, end));
            if (round % 10 == 0) {
                const long probe = doc.lineStart(long(random.bounded(int(doc.lineCount()))));
                QCOMPARE(index.toPosition(probe), referencePosition(doc.data, probe));
            }
        }
        PositionIndex fresh(doc);
        for (long line = 0; line < doc.lineCount(); line += 37)
            QCOMPARE(index.lineStartPosition(line), fresh.lineStartPosition(line));
    }

    // An edit that adds lines makes the later checkpoints be counted again.
    void forgottenCheckpointsAreCountedAgain() {
        ByteLines doc(sampleDocument(500));
        PositionIndex index(doc);
        index.toByte(1 << 30);
        const long at = doc.lineStart(100);
        index.forgetAfter(at);
        QByteArray next = doc.data;
        next.insert(at, "new\r\nlines\n");
        doc.set(next);
        const long end = long(doc.data.size());
        QCOMPARE(index.toPosition(end), referencePosition(doc.data, end));
        QCOMPARE(index.toByte(index.toPosition(end)), end);
    }
};

QTEST_GUILESS_MAIN(TestPositionIndex)
#include "tst_positionindex.moc"
