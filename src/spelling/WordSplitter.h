#pragma once
// The words of prose that a dictionary is asked about. Letters of any script make words, with
// apostrophes inside them (don't, l'homme); hyphens and other punctuation part them. Left
// out: words with digits or underscores, words of one letter, all-capital words (NASA),
// words with a capital after a small letter (camelCase), and whatever stands in a URL, an
// e-mail address, a path or a file or domain name (www.example.org, readme.txt).

#include <QByteArray>
#include <QList>
#include <QString>

namespace spelling {

struct Word {
    qsizetype from = 0; // offsets in the text
    qsizetype to = 0;
    QString text; // as the dictionary is asked: apostrophes as ', marks of objects left out
};

// The words to check that start in [from, to) of text; roles as proseRoles() gives them.
QList<Word> wordsToCheck(const QString& text, const QByteArray& roles, qsizetype from,
                         qsizetype to);

// The same for a text that is prose throughout.
QList<Word> wordsToCheck(const QString& text);

} // namespace spelling
