#pragma once
// Code pages as RTF names them (\ansicpg, \cpg, \fcharset), decoded to UTF-16.

#include <QByteArray>
#include <QString>

namespace rtf {

// Pseudo code pages of symbol fonts: the Symbol font's characters, and the private use
// area (U+F0xx) for Wingdings and the like.
constexpr int kSymbolPage = 42;
constexpr int kPrivateSymbolPage = 0xF000;

// The symbol page of a font (by its name, or \fcharset2), 0 when it is a text font.
int symbolPageOf(const QString& fontName, int charset);

// The byte a character has in a symbol page, -1 when it has none.
int symbolByte(int page, char16_t c);

// The Windows code page a font charset (\fcharsetN) implies; 0 when it implies none.
int codePageForCharset(int charset);

// Decoding of one code page. Single-byte pages go through a table; double-byte pages
// (932, 936, 949, 950) need whole byte strings, since a trail byte may look like ASCII.
class CodePage {
public:
    explicit CodePage(int cp);
    int number() const { return cp_; }
    bool doubleByte() const { return dbcs_; }
    bool symbol() const { return symbol_; }   // maps ASCII bytes too
    bool rightToLeft() const { return rtl_; } // has letters of right-to-left scripts
    char16_t map(unsigned char b) const { return table_[b]; }
    void decode(const QByteArray& bytes, QString& out) const;

private:
    int cp_;
    bool dbcs_ = false;
    bool symbol_ = false;
    bool rtl_ = false;
    char16_t table_[256];
};

// The shared decoder for a code page (built once per page).
const CodePage& codePage(int cp);

// The cp1252 byte for a character, or 0 when cp1252 has none.
unsigned char toCp1252(char16_t c);

} // namespace rtf
