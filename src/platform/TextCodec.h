#pragma once
// Encodings and line endings of plain-text files. A file is read in the encoding its bytes
// show (a byte order mark, else valid UTF-8, else Windows-1252) and written back in the same
// encoding and with the same line endings, so an unedited file saves byte for byte.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace textcodec {

// Utf16LE and Utf16BE files start with a byte order mark, the NoBom ones do not.
enum class Encoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Windows1252, Utf16LENoBom, Utf16BENoBom };

bool isUtf16(Encoding encoding);
enum class LineEnding { LF, CRLF, CR };

// What a plain-text file was, so saving can give it back the same way. New files: UTF-8, LF.
struct Format {
    Encoding encoding = Encoding::Utf8;
    LineEnding lineEnding = LineEnding::LF;
};

// The byte order mark that starts a file of the encoding ("" for none).
QByteArray byteOrderMark(Encoding encoding);

// The encoding shown by a byte order mark at the start of data, if any.
bool encodingFromMark(const char* data, qsizetype size, Encoding* encoding);

// Incremental UTF-8 check, fed in pieces of any size (a sequence may span two pieces).
class Utf8Validator {
public:
    // False once an invalid sequence was seen.
    bool feed(const char* data, qsizetype size);
    // True when everything fed so far is valid and no sequence is left open.
    bool complete() const { return valid && pending == 0; }

private:
    bool valid = true;
    int pending = 0;       // continuation bytes still expected
    unsigned lower = 0x80; // allowed range of the next continuation byte
    unsigned upper = 0xBF;
};

bool isValidUtf8(const char* data, qsizetype size);

// UTF-16 without a byte order mark, told by its NUL bytes: text in the first 256 characters
// of Unicode has a NUL in every other byte, all at even (big-endian) or all at odd
// (little-endian) offsets. Looks at the start of a file.
bool looksLikeUtf16(const char* data, qsizetype size, Encoding* encoding);

// Not text: NUL bytes (outside the pattern of UTF-16), or control characters that no text
// file holds. Looks at the start of a file; data in UTF-16 is text.
bool looksBinary(const char* data, qsizetype size);

// UTF-16 units of valid UTF-8 (four-byte sequences take two).
qsizetype utf16Length(const char* data, qsizetype size);
// How many bytes of valid UTF-8 hold the first `units` UTF-16 units (never more than size;
// a unit count inside a surrogate pair stops before the character).
qsizetype utf8BytesForUnits(const char* data, qsizetype size, qint64 units);

// Finds the line-ending convention of a text fed in pieces: the most frequent kind of break
// (the first one seen on a tie); mixed() tells when breaks of another kind occur too.
class LineEndingScanner {
public:
    void feed(const char* data, qsizetype size);
    void finish(); // a CR at the very end counts as a break
    bool found() const { return seen; }
    LineEnding convention() const;
    bool mixed() const { return isMixed; }
    qsizetype count(LineEnding kind) const { return counts[int(kind)]; }

private:
    void note(LineEnding kind, qsizetype count = 1);
    bool seen = false;
    bool isMixed = false;
    bool lastWasCR = false;
    LineEnding first = LineEnding::LF;
    qsizetype counts[3] = {0, 0, 0}; // LF, CRLF, CR
};

// Decoding and encoding of the whole text (no byte order mark handled here).
QString decode(const char* data, qsizetype size, Encoding encoding);
// The program's own list files (projects, auto-complete, quotes): UTF-8 (a BOM is skipped),
// else Windows-1252.
QString decodeNarrow(const QByteArray& data);
// Returns false in *lossless when a character cannot be written in the encoding; it is then
// written as "?".
QByteArray encode(QStringView text, Encoding encoding, bool* lossless = nullptr);
bool fitsWindows1252(QStringView text);

// The text of a whole file, its encoding found as on load: a byte order mark, else UTF-8
// when the bytes are valid UTF-8, else Windows-1252. *format also gets the line endings.
QString decodeFile(const QByteArray& bytes, Format* format);

// The non-empty lines of a list file (ended by CR LF, LF or CR). Lines longer than maxLength,
// and every line after the first maxLines, are left out and counted in *leftOut.
QStringList listLines(const QString& text, qsizetype maxLength, qsizetype maxLines, int* leftOut);

// Rewrites every line break (CR LF, LF or CR) as the given one.
QString convertLineBreaks(QStringView text, LineEnding to);
QByteArray convertLineBreaks(const QByteArray& text, LineEnding to);
const char* lineBreak(LineEnding ending);

} // namespace textcodec
