#pragma once
// The colours of a plain document: the lexer of its file type. A document with a style byte
// for each byte is lexed where it is shown, a window above what is shown after a jump far
// ahead (the skipped stretch is lexed when it comes into view); one without style bytes is
// coloured where shown by ViewColouring.

#include "platform/richtext/ViewColouring.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

class QsciLexer;
class QsciScintilla;

namespace richtext {

class PlainColouring {
public:
    explicit PlainColouring(QsciScintilla* editor) : editor(editor) {}
    ~PlainColouring();

    // Colours the document as the type of `path` (none for an unknown type); `styled` tells
    // whether the document keeps style bytes.
    void choose(const QString& path, bool styled);
    void setAppearance(const QFont& font, const QColor& paper); // the text's, every style's
    void forget(); // a new document: no lexer, nothing coloured
    void textChanged() {
        if (viewColours) viewColours->invalidate();
    }
    void beforePaint();
    void around(long bytePos); // before the caret jumps there
    // The lexer of a document with style bytes, and the colouring of one without.
    const QsciLexer* documentLexer() const { return lexer; }
    const ViewColouring* shownColouring() const { return viewColours.get(); }
    // False where a "<" at bytePos opens no tag (see RichTextBox::tagCanStartAt).
    bool tagCanStartAt(long bytePos);

private:
    long send(unsigned msg, unsigned long w = 0, long l = 0) const;
    void applyAppearance();
    void styleWindow(long firstLine, long lastLine);
    void dropStaleSkips();
    bool insideStyleElement(long bytePos) const;

    QsciScintilla* editor;
    QsciLexer* lexer = nullptr;
    QString language; // of the file type's lexer, also when only what is shown is coloured
    std::unique_ptr<ViewColouring> viewColours; // for a document without style bytes
    QList<QPair<long, long>> skipped;           // stretches a jump left unstyled
    QFont font;
    QColor paper;
};

} // namespace richtext
