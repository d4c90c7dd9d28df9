#pragma once
// The user's own dictionary: words added with "Add to dictionary", kept in a plain text file
// of one word a line (words.txt in the user's data folder), read at start and appended to
// on each addition, so two running programs do not lose each other's words.

#include <QSet>
#include <QString>
#include <QStringList>

namespace spelling {

class PersonalWords {
public:
    // The file in the user's data folder.
    static QString defaultFile();

    explicit PersonalWords(const QString& file = defaultFile());

    const QStringList& words() const { return list; }
    bool contains(const QString& word) const { return set.contains(word); }
    // False when the file cannot be written (the word is still taken for this run).
    bool add(const QString& word);
    QString file() const { return path; }

private:
    QString path;
    QStringList list;
    QSet<QString> set;
};

} // namespace spelling
