#pragma once
// One Hunspell dictionary. Words are given and returned as QStrings; the dictionary's own
// encoding (UTF-8, or one of ISO-8859-x, KOI8-R, ... that older dictionaries use) is
// converted here. Answers are remembered, so a word seen again costs a lookup.

#include "spelling/Dictionaries.h"

#include <QHash>
#include <QStringConverter>
#include <QStringList>
#include <memory>

class Hunspell;

namespace spelling {

class Checker {
public:
    explicit Checker(const Dictionary& dictionary);
    ~Checker();
    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;

    const Dictionary& dictionary() const { return dict; }
    bool isLoaded() const { return hunspell != nullptr; }

    bool isCorrect(const QString& word);
    // Up to `count` replacements, the likeliest first.
    QStringList suggestions(const QString& word, int count = 5);
    // Takes the word as correct from now on (with the forms its capitals allow: "Ohm" also
    // as "OHM", "ohm" also as "Ohm").
    void accept(const QString& word);

private:
    bool encode(const QString& word, std::string& out);

    Dictionary dict;
    std::unique_ptr<Hunspell> hunspell;
    QStringEncoder encoder;
    QStringDecoder decoder;
    bool utf8 = true;
    QHash<QString, bool> known;
};

} // namespace spelling
