#pragma once
// Pictures (\pict): their data and sizes as read, then a document image of them.

#include <QByteArray>
#include <QTextFormat>
#include <string_view>

namespace rtf::reader {

class DocumentBuilder;

struct Pict {
    QByteArray data;
    QByteArray kind; // control word naming the format, with its parameter
    int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
    int nibble = -1;
    QByteArray words; // the picture's words as read, but for its goal size
};

class PictureReader {
public:
    void begin() { pict_ = Pict(); }
    void word(int w, std::string_view name, bool hasParam, int param);
    // The picture's data: hex digits as text, single bytes, or \bin data.
    void hexText(const char* p, int n);
    void byte(unsigned char b) { pict_.data.append(char(b)); }
    void binary(const char* p, int n) { pict_.data.append(p, n); }

    // The picture read so far as an image in the document: shown where Qt can show it, a
    // placeholder that keeps the data otherwise. base: the character format at the picture.
    QTextImageFormat image(const QTextCharFormat& base, DocumentBuilder& builder) const;

private:
    Pict pict_;
};

} // namespace rtf::reader
