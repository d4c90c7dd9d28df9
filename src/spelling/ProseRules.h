#pragma once
// Which characters of a document are prose, the words a checker reads. In a web page that is
// the text between tags, the comments and the values of the attributes alt, title and
// placeholder; never tag or attribute names, other attribute values, entities, nor what
// <script>, <style>, <code>, <pre>, <kbd>, <samp>, <var> or <tt> hold. XML is read the same
// way, without the elements of HTML. In style sheets, scripts and JSON data only the comments
// are prose; in any other text, everything.
//
// The parts are told apart by the styles the editor's lexer gives each character (the style
// numbers of Scintilla's HTML, CSS, C-family and JSON lexers).

#include <QByteArray>
#include <QString>
#include <functional>

namespace spelling {

enum class Markup { Text, Html, Xml, Css, Script, Json };

// The markup of a document that the named lexer colours ("HTML", "XML", "CSS",
// "JavaScript", "JSON"; anything else is text).
Markup markupOf(const QString& colouring);

// What each character of a text is to the checker.
enum Role : char {
    NotProse = 0,
    Prose = 1,
    // An entity that stands for a letter or an apostrophe (&eacute;, &#39;): the word it is
    // part of cannot be read as it is written, and is left unchecked.
    LetterEntity = 2,
};

// The lexer's style of the character at an offset of the text; -1 or 255 where the lexer has
// not been.
using StyleAt = std::function<int(qsizetype)>;

// The role of each character of text.
QByteArray proseRoles(Markup markup, const QString& text, const StyleAt& styleAt);

} // namespace spelling
