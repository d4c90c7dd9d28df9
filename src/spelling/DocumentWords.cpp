#include "spelling/DocumentWords.h"

#include "spelling/ProseRules.h"
#include "spelling/Session.h"
#include "spelling/WordSplitter.h"

namespace spelling {

using richtext::Span;
using richtext::StyledText;

namespace {

constexpr int MarkupLead = 8192; // read before a stretch of markup, for its tags
constexpr int Tail = 128;        // read after a stretch, for the word it ends in
constexpr int Stretch = 32768;   // read at a time when walking through a document

bool isMarkup(Markup markup) {
    return markup == Markup::Html || markup == Markup::Xml;
}

// Calls visit with the words of [from, to), a stretch at a time, until it returns false.
template <class Visit> void walk(const richtext::TextMarks& marks, int from, int to, Visit visit) {
    for (int at = from; at < to;) {
        const StretchWords stretch = wordsAround(marks, {at, qMin(to, at + Stretch)});
        for (const PlacedWord& w : stretch.words) {
            if (w.at.from >= to) return;
            if (w.at.to > from && !visit(w)) return;
        }
        // The text ends before the stretch asked for when the stretch does not grow.
        if (stretch.span.to <= at) return;
        at = stretch.span.to;
    }
}

} // namespace

StretchWords wordsAround(const richtext::TextMarks& marks, Span span) {
    const Markup markup = markupOf(marks.colouring());
    const int lead = isMarkup(markup) ? MarkupLead : Tail;
    const StyledText context = marks.read({qMax(0, span.from - lead), span.to + Tail});
    const QString& text = context.text;
    const QByteArray& styles = context.styles;
    const QByteArray roles = proseRoles(markup, text, [&](qsizetype i) {
        if (styles.isEmpty()) return -1;
        const int style = static_cast<unsigned char>(styles.at(i));
        return style == 255 ? -1 : style;
    });
    // The stretch begins and ends between words.
    qsizetype from = qBound(qsizetype(0), qsizetype(span.from - context.from), text.size());
    qsizetype to = qBound(from, qsizetype(span.to - context.from), text.size());
    while (from > 0 && !text.at(from - 1).isSpace())
        --from;
    while (to < text.size() && !text.at(to).isSpace())
        ++to;
    StretchWords out;
    out.span = {context.from + int(from), context.from + int(to)};
    for (const Word& w : wordsToCheck(text, roles, from, to))
        out.words.append({{context.from + int(w.from), context.from + int(w.to)}, w.text});
    return out;
}

std::optional<PlacedWord> nextMisspelling(const richtext::TextMarks& marks, Session& session,
                                          const QString& dictionary, int from, int to) {
    std::optional<PlacedWord> found;
    walk(marks, from, to, [&](const PlacedWord& w) {
        if (session.isCorrect(w.text, dictionary)) return true;
        found = w;
        return false;
    });
    return found;
}

QList<Span> placesOf(const richtext::TextMarks& marks, const QString& word, int from, int to) {
    QList<Span> out;
    walk(marks, from, to, [&](const PlacedWord& w) {
        if (w.text == word && w.at.from >= from) out.append(w.at);
        return true;
    });
    return out;
}

} // namespace spelling
