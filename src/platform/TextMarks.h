#pragma once
// Marks laid over the text of a document control without being part of it, such as the red
// wavy underline of a misspelled word: a plain document shows them as a Scintilla indicator,
// a rich one as extra selections of its QTextEdit. The files written, the undo history and the
// document's own formats never hold them, and edits carry them along with their text.
//
// Also what a checker of the text reads: the rows around what is shown, and a stretch of text
// with the lexer's style of each character. Positions are the control's (RichTextBox.h).

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace richtext {

struct Span {
    int from = 0;
    int to = 0;
    bool isEmpty() const { return to <= from; }
    bool contains(const Span& other) const { return from <= other.from && other.to <= to; }
    bool operator==(const Span& other) const { return from == other.from && to == other.to; }
    bool operator!=(const Span& other) const { return !(*this == other); }
};

// A stretch of the text, with the lexer's style of each of its characters.
struct StyledText {
    static constexpr char NotColoured = char(255); // the lexer has not reached it
    int from = 0;                                  // the position of text's first character
    QString text;                                  // line breaks as CR LF
    QByteArray styles; // one per character of text; empty when no lexer colours the document
};

class MarkSurface; // the side of the editor in use

class TextMarks : public QObject {
    Q_OBJECT
public:
    explicit TextMarks(QObject* parent = nullptr);
    ~TextMarks() override;

    // The rows shown, with a screen's worth above and below, in order; of a row of many
    // thousands of characters, the part shown with a screen's width either side (and nothing
    // of such a row outside the view).
    QList<Span> aroundShown() const;
    // A bound between the CR and the LF of a line break reads as if before the break.
    StyledText read(Span span) const;
    // The lexer colouring a plain document: "HTML", "XML", "CSS", "JavaScript"; "" without
    // one (and for rich text).
    QString colouring() const;

    // The marks inside span become `marks` (sorted, inside span); those outside it stay.
    void setMarks(Span span, const QList<Span>& marks);
    QList<Span> marks(Span span) const; // those that meet span
    void clear();

    // Where the text was edited since the last call, in positions as they are now; nothing
    // when it was not.
    std::optional<Span> takeEdited();

    // Used by the control when it changes editors: nullptr before the old one goes.
    void attach(std::unique_ptr<MarkSurface> surface);

signals:
    void shownMoved(); // scrolled, resized, or shown a new document
    void edited();     // the text changed: takeEdited() says where
    void replaced();   // another editor took over (a change of kind): nothing is marked

private:
    std::unique_ptr<MarkSurface> surface;
    bool attachedBefore = false;
};

} // namespace richtext
