#pragma once
// Colours a document too big to keep a style byte for each of its bytes: the rows around what
// is shown are coloured by the file type's lexer in a small editor of its own, and laid over
// the document as runs of text-colour indicators. One such window is coloured at a time, so
// the colours take the memory of a few screens, whatever the file's size. Lexing starts from
// the lexer's state at a checkpoint above the window (LexerCheckpoints, sought while the
// program is idle, only down to the window: a file read at its top costs none); where none is
// known yet, a stretch above the window, and the window is coloured again once the checkpoints
// get there.

#include "platform/richtext/LexerCheckpoints.h"
#include "platform/richtext/WebPageTints.h"

#include <QByteArray>
#include <QColor>
#include <QTimer>
#include <memory>

class QsciLexer;
class QsciScintilla;

namespace richtext {

class TintLayer;

class ViewColouring {
public:
    // Takes the two lexers of the file's type (made without a parent): one colours the window,
    // the other finds the checkpoints.
    ViewColouring(QsciScintilla* shown, QsciLexer* lexer, QsciLexer* checkpointLexer,
                  TintLayer& tints);
    ~ViewColouring();

    void edited(long bytePos, long inserted, long deleted); // before the text changes
    void textLoaded();                                      // all the text is new
    void setPaper(const QColor& paper);
    void colourShown(); // before the document is painted
    // The lexer's style of each byte of [from, to) of the document, 255 for those outside the
    // stretch last lexed or when the text changed since.
    QByteArray styles(long from, long to) const;
    const QsciLexer* documentLexer() const { return lexer; }
    const LexerCheckpoints& lexerCheckpoints() const { return checkpoints; }

    static constexpr long LeadLines = 200;       // lexed above the window without a checkpoint,
    static constexpr long LeadBytes = 32 * 1024; // or less on long rows
    // A checkpoint further above the window than this is not waited for.
    static constexpr long CheckpointReach = 4 * LexerCheckpoints::Spacing;
    static constexpr int IdleDelay =
        300; // ms after a load or an edit before checkpoints are sought

private:
    long send(unsigned msg, unsigned long w = 0, long l = 0) const;
    void chooseIndicators();
    void scanWhenIdle(int delay);
    void scanSlice();
    QByteArray windowIndicators(long from, long to);

    QsciScintilla* shown;
    std::unique_ptr<QsciScintilla> lexing;
    QsciLexer* lexer;
    LexerCheckpoints checkpoints;
    TintLayer& tints;
    std::unique_ptr<WebPageTints> pageTints; // for a web page
    QColor paper = Qt::white;
    int indicatorOfStyle[256]; // -1: the default colour
    bool valid = false;
    bool unsure = false; // the window was lexed from no checkpoint, or one not checked
    QTimer idle;
    long windowFirst = 0, windowLast = 0; // rows coloured
    long windowFrom = 0;                  // their first byte
    long lexedFrom = 0, lexedTo = 0;      // the bytes of the document in `lexing`
    long lexedAt = 0;                     // where lexedFrom is in `lexing`
    long scanTarget = 0; // checkpoints are sought down to here: the window's first byte
};

} // namespace richtext
