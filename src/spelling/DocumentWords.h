#pragma once
// The words of a document control's text that a checker reads, found in the control through
// its marks' reading side (TextMarks): those of a stretch, the next misspelled one from a
// position on, and every place a word stands. A stretch is read with what its markup needs
// before it (the tags it is inside) and widened to the blanks around it, so no word is cut.

#include "platform/TextMarks.h"

#include <QList>
#include <QString>
#include <optional>

namespace spelling {

class Session;

struct PlacedWord {
    richtext::Span at; // in the control's positions
    QString text;      // as the dictionary is asked
};

struct StretchWords {
    richtext::Span span; // the stretch asked for, widened to the blanks around it
    QList<PlacedWord> words;
};

// The words to check that start in span, widened.
StretchWords wordsAround(const richtext::TextMarks& marks, richtext::Span span);

// The first word that ends after `from` and starts before `to` which the dictionary does not
// know; nothing when there is none.
std::optional<PlacedWord> nextMisspelling(const richtext::TextMarks& marks, Session& session,
                                          const QString& dictionary, int from, int to);

// Where word stands as a word to check in [from, to), in order.
QList<richtext::Span> placesOf(const richtext::TextMarks& marks, const QString& word, int from,
                               int to);

} // namespace spelling
