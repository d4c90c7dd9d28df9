#include "editor/SpellingWalk.h"

#include "platform/RichTextBox.h"
#include "spelling/Session.h"

#include <algorithm>

using richtext::Span;

SpellingWalk::SpellingWalk(richtext::RichTextBox& box, spelling::Session& session,
                           QString dictionary)
    : box(box), session(session), dictionary(std::move(dictionary)), position(box.selStart()),
      origin(position) {}

bool SpellingWalk::next() {
    word.reset();
    for (;;) {
        const int end = wrapped ? origin : box.textLength();
        std::optional<spelling::PlacedWord> found =
            spelling::nextMisspelling(*box.marks(), session, dictionary, position, end);
        // Past the start, a word reaching over where the walk began was shown before it.
        if (found && wrapped && found->at.to > origin) found.reset();
        if (found) {
            word = found;
            box.setSelStart(found->at.from);
            box.setSelLength(found->at.to - found->at.from);
            return true;
        }
        if (wrapped || origin == 0) return false;
        wrapped = true;
        position = 0;
    }
}

QStringList SpellingWalk::suggestions(int count) const {
    return word ? session.suggestions(word->text, dictionary, count) : QStringList();
}

bool SpellingWalk::ignore() {
    if (word) position = word->at.to;
    return next();
}

bool SpellingWalk::ignoreAll() {
    if (word) session.ignoreAll(word->text);
    return ignore();
}

bool SpellingWalk::add() {
    return ignore();
}

bool SpellingWalk::changeable(Span at) {
    if (box.isReadOnly()) return false;
    box.setSelStart(at.from);
    box.setSelLength(at.to - at.from);
    return box.selectionEditable();
}

// Positions after a replaced stretch move with the text.
void SpellingWalk::shiftFor(Span replaced, int delta) {
    if (replaced.to <= position) position += delta;
    if (replaced.to <= origin) origin += delta;
}

bool SpellingWalk::change(const QString& with) {
    if (!word) return false;
    const Span at = word->at;
    if (!changeable(at)) return false;
    box.setSelText(with);
    shiftFor(at, int(with.size()) - (at.to - at.from));
    position = at.from + int(with.size());
    return next();
}

int SpellingWalk::changeAll(const QString& with) {
    if (!word) return 0;
    const Span shown = word->at;
    const QList<Span> places = spelling::placesOf(*box.marks(), word->text, 0, box.textLength());
    int changed = 0;
    int shift = 0; // of the word shown, by the places before it
    box.beginUndoGroup();
    // From the last place to the first, so the places before stay where they were found.
    for (auto it = places.crbegin(); it != places.crend(); ++it) {
        if (!changeable(*it)) continue;
        box.setSelText(with);
        const int delta = int(with.size()) - (it->to - it->from);
        shiftFor(*it, delta);
        if (it->to <= shown.from) shift += delta;
        ++changed;
    }
    box.endUndoGroup();
    position = std::max(position, shown.from + shift + int(with.size()));
    next();
    return changed;
}
