#pragma once
// Code pages as RTF names them (\ansicpg, \cpg, \fcharset), decoded to UTF-16.

#include <QByteArray>
#include <QString>

namespace rtf {

// The Windows code page a font charset (\fcharsetN) implies; 0 when it implies none.
int codePageForCharset(int charset);

// Decoding of one code page. Single-byte pages go through a table; double-byte pages
// (932, 936, 949, 950) need whole byte strings, since a trail byte may look like ASCII.
class CodePage {
public:
    explicit CodePage(int cp);
    int number() const { return cp_; }
    bool doubleByte() const { return dbcs_; }
    char16_t map(unsigned char b) const { return table_[b]; }
    void decode(const QByteArray& bytes, QString& out) const;

private:
    int cp_;
    bool dbcs_ = false;
    char16_t table_[256];
};

// The shared decoder for a code page (built once per page).
const CodePage& codePage(int cp);

// The cp1252 byte for a character, or 0 when cp1252 has none.
unsigned char toCp1252(char16_t c);

} // namespace rtf
