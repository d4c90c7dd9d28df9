#pragma once
// Colours laid over a web page where its lexer leaves text plain or calls it unknown: the CSS
// of <style> elements and style="" attributes in the colours of a style sheet file (the HTML
// lexer reads no CSS), attributes of an open family (data-*) and custom elements (names with a
// hyphen) as known ones. Worked out for what is shown, from the text and the HTML styles.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRgb>
#include <memory>

class QsciLexer;
class QsciScintilla;

namespace richtext {

struct Tint {
    long from, to;
    QRgb colour;
};

// CSS in a page: a style sheet, or the declarations of a style="" attribute.
struct CssStretch {
    long from, to;
    bool declarations;
};

// The CSS of text[0, length) that reaches into [from, to) (cut at to), by the HTML lexer's
// styles of the text (255 where it has not been). A sheet that began before the text starts
// where the text does, unless the text starts the document.
QList<CssStretch> cssStretches(const char* text, const unsigned char* styles, long length,
                               long from, long to, bool startsDocument);

class WebPageTints {
public:
    WebPageTints();
    ~WebPageTints();
    // The colours, as the page's lexer draws on this paper.
    void setLook(const QsciLexer& page, const QColor& paper);
    // The tints of [from, to) of text[0, length): in order, none overlapping another.
    QList<Tint> tints(const char* text, const unsigned char* styles, long length, long from,
                      long to, bool startsDocument);

    static constexpr long LookBack = 64 * 1024; // looked through before what is shown for a sheet

private:
    QByteArray cssStyles(const char* text, long length, bool declarations);

    std::unique_ptr<QsciScintilla> cssEditor; // made for the first CSS
    QRgb cssColours[32] = {};
    QRgb tagColour = 0, attributeColour = 0;
};

} // namespace richtext
