#include "platform/TextCodec.h"

#include <QtTest>

using namespace textcodec;

// Makes LineEnding known to the meta-type system, through which addColumn and QFETCH carry row
// values.
Q_DECLARE_METATYPE(textcodec::LineEnding)

class TestTextCodec : public QObject {
    Q_OBJECT
private slots:
    void utf8Check_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ascii") << QByteArray("plain text, long enough for words") << true;
        QTest::newRow("two, three, four bytes")
            << QByteArray("\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80") << true;
        QTest::newRow("NUL is valid") << QByteArray("a\0b", 3) << true;
        QTest::newRow("lone continuation") << QByteArray("ab\x80") << false;
        QTest::newRow("overlong") << QByteArray("\xC0\x80") << false;
        QTest::newRow("overlong three") << QByteArray("\xE0\x80\x80") << false;
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
        QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
        QTest::newRow("truncated at end") << QByteArray("abc\xE2\x82") << false;
        QTest::newRow("latin-1 word") << QByteArray("caf\xE9 au lait") << false;
        // Long ASCII runs are checked many bytes at a time; what follows them is still seen.
        const QByteArray run(77, 'a');
        QTest::newRow("after long runs") << run + "\xC3\xA9" + run + "\xE2\x82\xAC" + run << true;
        QTest::newRow("bad after a long run") << run + run + "\xE9" + run << false;
        QTest::newRow("cut after a long run") << run + "\xE2\x82" << false;
    }
    void utf8Check() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QCOMPARE(isValidUtf8(bytes.constData(), bytes.size()), valid);
        // Fed one byte at a time, sequences span the pieces.
        Utf8Validator v;
        for (char c : bytes)
            v.feed(&c, 1);
        QCOMPARE(v.complete(), valid);
    }

    void utf16Units_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii, longer than a word") << "plain ascii text here";
        // One to four bytes per character: 10 UTF-16 units against 19 UTF-8 bytes.
        QTest::newRow("mixed widths")
            << QStringLiteral("a\u00e9\u20ac\U0001F600b\u00e9\u00e9\U0001F601");
        QTest::newRow("empty") << QString();
    }
    void utf16Units() {
        QFETCH(QString, text);
        const QByteArray utf8 = text.toUtf8();
        QCOMPARE(utf16Length(utf8.constData(), utf8.size()), text.size());
        // Every prefix that ends on a character maps back to its bytes.
        for (qsizetype units = 0; units <= text.size(); ++units) {
            const qsizetype bytes = utf8BytesForUnits(utf8.constData(), utf8.size(), units);
            // A count that ends between the halves of a surrogate pair must round down to the
            // character before it. In the mixed row 4 units end inside the first emoji, so whole
            // is 3 and 6 bytes are expected; 5 units give 10. The upper bound keeps at() within
            // the text.
            const bool inPair = units > 0 && units < text.size() && text.at(units).isLowSurrogate();
            const qsizetype whole = inPair ? units - 1 : units;
            QCOMPARE(bytes, text.left(whole).toUtf8().size());
        }
    }

    void lineEndings_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("found");
        QTest::addColumn<LineEnding>("convention");
        QTest::addColumn<bool>("mixed");
        QTest::newRow("none") << QByteArray("abc") << false << LineEnding::LF << false;
        QTest::newRow("lf") << QByteArray("a\nb\n") << true << LineEnding::LF << false;
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << true << LineEnding::CRLF << false;
        QTest::newRow("cr") << QByteArray("a\rb\r") << true << LineEnding::CR << false;
        QTest::newRow("crlf then lf")
            << QByteArray("a\r\nb\nc") << true << LineEnding::CRLF << true;
        QTest::newRow("lf then cr") << QByteArray("a\nb\rc") << true << LineEnding::LF << true;
        QTest::newRow("the most frequent wins")
            << QByteArray("a\nb\r\nc\r\nd\re") << true << LineEnding::CRLF << true;
        QTest::newRow("cr at the very end")
            << QByteArray("ab\r") << true << LineEnding::CR << false;
        // Counted many bytes at a time: lines of every length up to 40.
        QByteArray lines, crlf;
        for (int length = 0; length < 40; ++length) {
            lines += QByteArray(length, 'x') + '\n';
            crlf += QByteArray(length, 'x') + "\r\n";
        }
        QTest::newRow("many LF, one CR LF")
            << lines + "y\r\n" + lines << true << LineEnding::LF << true;
        QTest::newRow("as many CR LF as LF, LF first")
            << lines + crlf << true << LineEnding::LF << true;
        QTest::newRow("one more CR LF") << lines + crlf + "\r\n"
                                        << true << LineEnding::CRLF << true;
    }
    void lineEndings() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, found);
        QFETCH(LineEnding, convention);
        QFETCH(bool, mixed);
        for (int piece : {int(bytes.size()), 1}) {
            LineEndingScanner s;
            for (qsizetype i = 0; i < bytes.size(); i += piece)
                s.feed(bytes.constData() + i, qMin<qsizetype>(piece, bytes.size() - i));
            s.finish();
            QCOMPARE(s.found(), found);
            if (found) QCOMPARE(s.convention(), convention);
            QCOMPARE(s.mixed(), mixed);
        }
    }

    // Every break counted, in a piece of LF alone and in one with every kind.
    void breaksCounted() {
        QByteArray lines;
        for (int length = 0; length < 100; ++length)
            lines += QByteArray(length, 'x') + '\n';
        LineEndingScanner s;
        s.feed(lines.constData(), lines.size());
        QCOMPARE(s.count(LineEnding::LF), 100);
        const QByteArray mixed = lines + "\r\nz\rz" + lines;
        s.feed(mixed.constData(), mixed.size());
        s.finish();
        QCOMPARE(s.count(LineEnding::LF), 300);
        QCOMPARE(s.count(LineEnding::CRLF), 1);
        QCOMPARE(s.count(LineEnding::CR), 1);
    }

    // The code page leaves a few bytes, such as 0x81, unassigned; the round trip requires that
    // these survive too.
    void windows1252EveryByte() {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString text = decode(all.constData(), all.size(), Encoding::Windows1252);
        QCOMPARE(text.at(0x80), QChar(0x20AC));
        QCOMPARE(text.at(0x9F), QChar(0x0178));
        QCOMPARE(text.at(0xE9), QChar(0xE9));
        // Starts as false so that the check below proves encode() set it; the later call must then
        // turn it back to false.
        bool lossless = false;
        QCOMPARE(encode(text, Encoding::Windows1252, &lossless), all);
        QVERIFY(lossless);
        QVERIFY(!fitsWindows1252(QStringLiteral("\u0101")));
        encode(QStringLiteral("a\u0101"), Encoding::Windows1252, &lossless);
        QVERIFY(!lossless);
    }

    void utf16RoundTrip_data() {
        QTest::addColumn<int>("encoding");
        // Passed as int, so Encoding needs no meta-type declaration.
        QTest::newRow("le") << int(Encoding::Utf16LE);
        QTest::newRow("be") << int(Encoding::Utf16BE);
    }
    void utf16RoundTrip() {
        QFETCH(int, encoding);
        const auto enc = Encoding(encoding);
        const QString text = QStringLiteral("A\u00e9\u20ac\U0001F600\r\n");
        const QByteArray bytes = encode(text, enc);
        // Two bytes per unit and nothing more: 7 units give 14 bytes, so encode() adds no byte
        // order mark.
        QCOMPARE(bytes.size(), text.size() * 2);
        QCOMPARE(decode(bytes.constData(), bytes.size(), enc), text);
        // A round trip would also pass with the byte orders swapped. "A" is 41 00 in little endian
        // and 00 41 in big endian.
        QCOMPARE(bytes.at(enc == Encoding::Utf16LE ? 0 : 1), 'A');
    }

    void decodeWholeFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QString>("text");
        // These bytes would also be two Windows-1252 characters, so valid UTF-8 has to take
        // precedence.
        QTest::newRow("utf-8") << QByteArray("\xC3\xA9") << int(Encoding::Utf8)
                               << QStringLiteral("\u00e9");
        QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBFx") << int(Encoding::Utf8Bom) << "x";
        QTest::newRow("utf-16 le bom")
            << QByteArray("\xFF\xFEx\0", 4) << int(Encoding::Utf16LE) << "x";
        // Has no byte order mark and is not valid UTF-8, as 0x80 cannot start a character.
        QTest::newRow("cp1252") << QByteArray("\x80\xE9") << int(Encoding::Windows1252)
                                << QStringLiteral("\u20ac\u00e9");
    }
    void decodeWholeFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, encoding);
        QFETCH(QString, text);
        Format f;
        QCOMPARE(decodeFile(bytes, &f), text);
        QCOMPARE(int(f.encoding), encoding);
    }

    void convertBreaks_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<LineEnding>("to");
        QTest::addColumn<QString>("out");
        // The CRLF already present must count as one break, not be doubled by converting its CR
        // and LF separately.
        QTest::newRow("all kinds to crlf")
            << "a\nb\r\nc\rd" << LineEnding::CRLF << "a\r\nb\r\nc\r\nd";
        QTest::newRow("crlf to lf") << "a\r\n\r\nb" << LineEnding::LF << "a\n\nb";
        QTest::newRow("lf to cr") << "\na\n" << LineEnding::CR << "\ra\r";
        QTest::newRow("none") << "abc" << LineEnding::LF << "abc";
    }
    void convertBreaks() {
        QFETCH(QString, in);
        QFETCH(LineEnding, to);
        QFETCH(QString, out);
        QCOMPARE(convertLineBreaks(in, to), out);
        // The same rows cover the byte form, which must agree with the QString form.
        QCOMPARE(convertLineBreaks(in.toUtf8(), to), out.toUtf8());
    }
};

// Needs no GUI application object, so the test runs without a display.
QTEST_GUILESS_MAIN(TestTextCodec)
#include "tst_textcodec.moc"
