#pragma once
// Spelling over the whole program: the session every document shares (the installed
// dictionaries, the user's own words, the words ignored), the switch "Check spelling as you
// type" and the language chosen in the Defaults. The switch is remembered; it starts on where
// a dictionary of the user's language (or of the one chosen) is installed.

#include <QList>
#include <QObject>
#include <QPair>
#include <memory>

class frmMyMDI;
namespace spelling {
class Session;
}

class SpellingSwitch : public QObject {
    Q_OBJECT
public:
    explicit SpellingSwitch(frmMyMDI& main); // reads its settings
    ~SpellingSwitch() override;

    spelling::Session& session() const { return *shared; }
    bool isOn() const { return on; }
    bool hasDictionaries() const;
    // With no dictionary installed, what the command says.
    QString missingDictionaryText() const;

    void mnuSpellCheckToggle_Click();

    // The dictionary chosen in the Defaults (en_GB); empty for the user's language.
    QString language() const;
    void setLanguage(const QString& name);
    // The installed dictionaries: each one's name and the language it checks.
    QList<QPair<QString, QString>> languages() const;

private:
    void apply();

    frmMyMDI& main;
    std::unique_ptr<spelling::Session> shared;
    bool on = false;
};
