#pragma once
// Colours a document too big to keep a style byte for each of its bytes: the rows around what
// is shown are coloured by the file type's lexer in a small editor of its own, and laid over
// the document as runs of text-colour indicators. One such window is coloured at a time, so
// the colours take the memory of a few screens, whatever the file's size. Lexing starts a
// stretch above the window, as a jump far ahead does in a styled document.

#include <QByteArray>
#include <QHash>
#include <QRgb>
#include <memory>

class QsciLexer;
class QsciScintilla;

namespace richtext {

class ViewColouring {
public:
    // Takes the lexer, made without a parent.
    ViewColouring(QsciScintilla* shown, QsciLexer* lexer);
    ~ViewColouring(); // takes the colours off the document

    void invalidate() { valid = false; } // the text changed
    void colourShown();                  // before the document is painted
    // The lexer's style of each byte of [from, to) of the document, 255 for those outside the
    // stretch last lexed or when the text changed since.
    QByteArray styles(long from, long to) const;
    const QsciLexer* documentLexer() const { return lexer; }

    static constexpr long LeadLines = 200;       // lexed above the window,
    static constexpr long LeadBytes = 32 * 1024; // or less on long rows
    static constexpr int FirstIndicator = 8;     // the indicators left to applications
    static constexpr int LastIndicator = 30;     // 31 marks misspelled words (PlainMarks)

private:
    long send(unsigned msg, unsigned long w = 0, long l = 0) const;
    void clear();

    QsciScintilla* shown;
    std::unique_ptr<QsciScintilla> lexing;
    QsciLexer* lexer;
    int indicatorOfStyle[256]; // -1: the default colour
    int indicatorsUsed = 0;
    bool valid = false;
    long windowFirst = 0, windowLast = 0; // rows coloured
    long lexedFrom = 0, lexedTo = 0;      // the bytes of the document in `lexing`
};

} // namespace richtext
