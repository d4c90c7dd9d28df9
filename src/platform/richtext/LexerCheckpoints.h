#pragma once
// The lexer's state at line starts every few tens of kilobytes through a document too big to
// keep its styles, found by lexing it a slice at a time while the program is idle, down to
// where it is shown.
// Colouring what is shown starts from the nearest checkpoint above it, so that a comment or a
// script that began far above is known to go on. After an edit the checkpoints below it are
// lexed again, from the one above the edit down to the first that comes out as it was.

#include <memory>
#include <vector>

class QsciLexer;
class QsciScintilla;

namespace richtext {

class LexerCheckpoints {
public:
    // What a lexer starts from at a line start: the style of the byte before it and the line
    // state of the line before.
    struct State {
        int style = 0;
        int lineState = 0;
        bool operator==(const State& o) const {
            return style == o.style && lineState == o.lineState;
        }
    };
    struct Point {
        long pos = 0;
        State state;
    };

    // Reads the document's text; takes the lexer, made without a parent.
    LexerCheckpoints(QsciScintilla* document, QsciLexer* lexer);
    ~LexerCheckpoints();

    // The last checkpoint at or before bytePos (the start of the document at least), and
    // whether it was checked since the last edits above it.
    const Point& before(long bytePos, bool* checked) const;
    long checkedTo() const { return frontier; } // every checkpoint up to here holds
    bool done() const;
    bool reached(long bytePos) const; // the checkpoint before bytePos holds
    void edited(long bytePos, long inserted, long deleted);
    void restart();   // all of the text is new
    void scanSlice(); // lexes the next slice of the document

    // Puts text[0, n), the document from a line start, into `lexing` and lexes it from the
    // state there (none: the lexer's first). Returns where the text starts in `lexing`.
    static long lex(QsciScintilla* lexing, const State* state, const char* text, long n);
    // The state at a line start of `lexing`.
    static State stateAt(QsciScintilla* lexing, long pos);

    static constexpr long Spacing = 64 * 1024;     // between checkpoints
    static constexpr long SliceBytes = 128 * 1024; // lexed at a time, about 5 ms

private:
    long send(unsigned msg, unsigned long w = 0, long l = 0) const;
    bool restartsCleanly(const State& state) const;
    long lineStartAtOrAfter(long pos, long length) const;
    void addSpaced(long from, long to, long lexedFrom, long offset);
    bool skipPlainSlice(const Point& start, long end, long length);

    QsciScintilla* document;
    std::unique_ptr<QsciScintilla> lexing;
    bool hypertext;            // the HTML family of lexers: a line start inside a tag is read again
    std::vector<Point> points; // in order; the first at the start of the document
    long frontier = 0;         // checkpoints up to here hold
    long scannedTo = 0;        // checkpoints of earlier scans reach here
    std::vector<long> dirty;   // edits not yet shown to leave the states below as they were
};

} // namespace richtext
