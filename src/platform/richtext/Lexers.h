#pragma once
// The lexers of the file types a plain document is coloured as, chosen by the file's name, and
// the look every style of them gets: the document's font (bold where the lexer makes a style
// bold) on the document's paper, in the lexer's colour unless that colour hardly shows on the
// paper.

#include <QColor>
#include <QString>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjavascript.h>

class QFont;
class QObject;

namespace richtext {

// A web page: the elements and attributes of the tag reference, today's script keywords, and
// the scripts in the colours of a script file.
class WebPageLexer : public QsciLexerHTML {
public:
    explicit WebPageLexer(QObject* parent = nullptr) : QsciLexerHTML(parent) {}
    const char* keywords(int set) const override;
    QColor defaultColor(int style) const override;
    QFont defaultFont(int style) const override;
    // Prefixes of attribute names the language leaves open ("data-").
    static const QList<QByteArray>& attributePrefixes();
};

// A script file, with today's keywords.
class ScriptLexer : public QsciLexerJavaScript {
public:
    explicit ScriptLexer(QObject* parent = nullptr) : QsciLexerJavaScript(parent) {}
    const char* keywords(int set) const override;
};

// A style sheet: every property in one colour, whichever edition of CSS brought it (the
// lexer's lists of them are old: a property it does not know is no error).
class StyleSheetLexer : public QsciLexerCSS {
public:
    explicit StyleSheetLexer(QObject* parent = nullptr) : QsciLexerCSS(parent) {}
    QColor defaultColor(int style) const override;
};

// The lexer for a file of this name, made with that parent; none for text that is not coloured.
QsciLexer* lexerForFile(const QString& path, QObject* parent);

// Gives every style of the lexer the document's font and paper.
void applyDocumentLook(QsciLexer* lexer, const QFont& font, const QColor& paper);

// A style's colour as drawn on the paper: its own; where that hardly shows there (white text
// meant for a red background, on white paper), the background it was meant for; else black or
// white.
QColor readableOn(const QColor& paper, const QColor& colour, const QColor& ownPaper);

} // namespace richtext
