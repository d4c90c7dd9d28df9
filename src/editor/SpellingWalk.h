#pragma once
// Steps through a document's misspelled words as the Spelling dialog shows them: from the
// caret to the end of the text, then from its start back to where the walk began. Each word
// found is selected in the document; one changed, ignored or added is not shown again.

#include "spelling/DocumentWords.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace richtext {
class RichTextBox;
}
namespace spelling {
class Session;
}

class SpellingWalk {
public:
    SpellingWalk(richtext::RichTextBox& box, spelling::Session& session, QString dictionary);

    // Finds and selects the next misspelled word; false when there is none left.
    bool next();
    // The word shown now; nothing once the walk is done.
    const std::optional<spelling::PlacedWord>& current() const { return word; }
    QStringList suggestions(int count = 8) const;

    // Each of these goes on to the next word.
    bool ignore();
    bool ignoreAll();
    bool add(); // the caller has put the word into the user's dictionary
    // Replaces the word shown; false when it cannot be changed (protected or read-only text),
    // and the walk stays on it.
    bool change(const QString& with);
    // Replaces the word everywhere in the document (one undo step); the number of places.
    int changeAll(const QString& with);

private:
    bool changeable(richtext::Span at);
    void shiftFor(richtext::Span replaced, int delta);

    richtext::RichTextBox& box;
    spelling::Session& session;
    QString dictionary;
    int position; // where the search goes on
    int origin;   // where the walk began
    bool wrapped = false;
    std::optional<spelling::PlacedWord> word;
};
