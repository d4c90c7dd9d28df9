#pragma once
// What spelling shares over a run of the program: the installed dictionaries and the checker
// of each one in use (loaded when first needed), the user's own words, and the words ignored
// until the program ends.

#include "spelling/Checker.h"
#include "spelling/Dictionaries.h"
#include "spelling/PersonalWords.h"

#include <QObject>
#include <QSet>
#include <map>
#include <memory>

namespace spelling {

class Session : public QObject {
    Q_OBJECT
public:
    explicit Session(QList<Dictionary> dictionaries = Dictionaries::installed(),
                     const QString& personalFile = PersonalWords::defaultFile(),
                     QObject* parent = nullptr);
    ~Session() override;

    const QList<Dictionary>& dictionaries() const { return installed; }
    // The dictionary chosen in the Defaults (a name such as en_GB); empty: the user's language.
    QString preferred() const { return preferredName; }
    void setPreferred(const QString& name);
    // The dictionary for a document: that of its own language when one is installed, else the
    // preferred one, else that of the user's language; an empty name when there is none.
    Dictionary dictionaryFor(const QString& documentLanguage = QString()) const;

    bool isCorrect(const QString& word, const QString& dictionary);
    QStringList suggestions(const QString& word, const QString& dictionary, int count = 5);
    // Into the user's word list (false when its file cannot be written; the word is taken
    // for this run all the same).
    bool addToDictionary(const QString& word);
    void ignoreAll(const QString& word);
    const PersonalWords& personalWords() const { return personal; }

signals:
    // A word was added or ignored, or the preferred dictionary changed: what is marked is
    // checked again.
    void wordsChanged();

private:
    Checker* checker(const QString& name);

    QList<Dictionary> installed;
    QString preferredName;
    PersonalWords personal;
    QSet<QString> ignored;
    std::map<QString, std::unique_ptr<Checker>> checkers;
};

} // namespace spelling
