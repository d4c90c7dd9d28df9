#pragma once
// Text colours laid over a document's own styles: indicators that draw the text they cover in
// their colour (INDIC_TEXTFORE), one for each colour used. They colour what a document without
// style bytes shows (ViewColouring), and what a lexer leaves plain (WebPageTints).

#include <QHash>
#include <QList>
#include <QRgb>

class QsciScintilla;

namespace richtext {

class TintLayer {
public:
    explicit TintLayer(QsciScintilla* editor) : editor(editor) {}
    ~TintLayer() { clear(); }
    TintLayer(const TintLayer&) = delete;
    TintLayer& operator=(const TintLayer&) = delete;

    struct Run {
        long from, to;
        int indicator;
        bool operator==(const Run& o) const {
            return from == o.from && to == o.to && indicator == o.indicator;
        }
    };

    int indicatorOf(QRgb colour); // -1 when every indicator is taken
    void fill(long from, long to, int indicator);
    void clear();                   // takes every tint off the document
    void clear(long from, long to); // off [from, to)
    void forget();                  // clears, and the colours are chosen anew
    // The tints on [from, to), cut to it, in order.
    QList<Run> runs(long from, long to) const;

    static constexpr int FirstIndicator = 8; // the indicators left to applications
    static constexpr int LastIndicator = 30; // 31 marks misspelled words (PlainMarks)

private:
    long send(unsigned msg, unsigned long w = 0, long l = 0) const;

    QsciScintilla* editor;
    QHash<QRgb, int> indicators;
};

} // namespace richtext
