#pragma once
// The Hunspell dictionaries installed on the system: a pair NAME.aff and NAME.dic in a
// "hunspell" folder of the user's data folder ($XDG_DATA_HOME) or of one of the system's
// ($XDG_DATA_DIRS, /usr/share by default), NAME a locale such as en_US or de_DE. The first
// folder that has a name wins, so the user's own copy of a dictionary hides the system's.

#include <QList>
#include <QString>
#include <QStringList>

namespace spelling {

struct Dictionary {
    QString name; // en_US, de_DE, ...: language, then region
    QString affixFile;
    QString wordsFile;
    QString language() const { return name.section(QLatin1Char('_'), 0, 0); }
    // "English (United States)"
    QString displayName() const;
};

class Dictionaries {
public:
    // The folders searched, in order.
    static QStringList folders();
    // Those found, sorted by name.
    static QList<Dictionary> installed(const QStringList& folders = Dictionaries::folders());

    // The dictionary for a language tag ("de", "de-AT", "en_GB", "EN-us"): the same language
    // and region if there is one, else the language's main one (de_DE for de, en_US for en),
    // else the first of that language; an empty name when none is installed.
    static Dictionary bestFor(const QString& languageTag, const QList<Dictionary>& among);

    // The language of the user's locale ("de_DE"; "en_US" for the C locale).
    static QString userLanguage();
    // The Debian package that brings a language's dictionary: hunspell-de-de.
    static QString packageFor(const QString& languageTag);
};

} // namespace spelling
