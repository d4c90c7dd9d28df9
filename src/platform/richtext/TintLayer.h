#pragma once
// Text colours laid over a document's own styles: indicators that draw the text they cover in
// their colour (INDIC_TEXTFORE), one for each colour used. They colour what a document without
// style bytes shows (ViewColouring), and what a lexer leaves plain (WebPageTints).

#include <QHash>
#include <QRgb>

class QsciScintilla;

namespace richtext {

class TintLayer {
public:
    explicit TintLayer(QsciScintilla* editor) : editor(editor) {}
    ~TintLayer() { clear(); }
    TintLayer(const TintLayer&) = delete;
    TintLayer& operator=(const TintLayer&) = delete;

    int indicatorOf(QRgb colour); // -1 when every indicator is taken
    void fill(long from, long to, int indicator);
    void clear();  // takes every tint off the document
    void forget(); // clears, and the colours are chosen anew

    static constexpr int FirstIndicator = 8; // the indicators left to applications
    static constexpr int LastIndicator = 30; // 31 marks misspelled words (PlainMarks)

private:
    long send(unsigned msg, unsigned long w = 0, long l = 0) const;

    QsciScintilla* editor;
    QHash<QRgb, int> indicators;
};

} // namespace richtext
