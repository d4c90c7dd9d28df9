#pragma once
// The colours of a plain document: the lexer of its file type. A document with a style byte
// for each byte is lexed where it is shown, a window above what is shown after a jump far
// ahead (the skipped stretch is lexed when it comes into view); one without style bytes is
// coloured where shown by ViewColouring. What the HTML lexer leaves plain (CSS) is tinted
// where shown (WebPageTints).

#include "platform/richtext/TintLayer.h"
#include "platform/richtext/ViewColouring.h"
#include "platform/richtext/WebPageTints.h"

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
    explicit PlainColouring(QsciScintilla* editor);
    ~PlainColouring();

    // Colours the document as the type of `path` (none for an unknown type); `styled` tells
    // whether the document keeps style bytes.
    void choose(const QString& path, bool styled);
    void setAppearance(const QFont& font, const QColor& paper); // the text's, every style's
    void forget(); // a new document: no lexer, nothing coloured
    // Before text is inserted or deleted (the type of Scintilla's notice) at bytePos.
    void textChanged(int type, long bytePos, long length);
    void textLoaded(); // the text is all there, taken in without notices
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
    void tintShown(long firstShown, long screen);

    QsciScintilla* editor;
    TintLayer tints;
    QsciLexer* lexer = nullptr;
    QString language; // of the file type's lexer, also when only what is shown is coloured
    std::unique_ptr<ViewColouring> viewColours; // for a document without style bytes
    QList<QPair<long, long>> skipped;           // stretches a jump left unstyled
    std::unique_ptr<WebPageTints> pageTints;    // a web page with style bytes
    bool tintsValid = false;
    long tintedFirst = 0, tintedLast = 0; // the rows tinted
    QFont font;
    QColor paper;
};

} // namespace richtext
