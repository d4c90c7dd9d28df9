#include "app/SpellingSwitch.h"

#include "app/CommandState.h"
#include "app/SettingsCatalogue.h"
#include "app/frmMyMDI.h"
#include "editor/DocumentSpelling.h"
#include "editor/frmText.h"
#include "platform/Dialogs.h"
#include "spelling/Session.h"

namespace {
const QString OnKey = QStringLiteral("SpellCheckAsYouType");
const QString LanguageKey = QStringLiteral("SpellingLanguage");
} // namespace

SpellingSwitch::SpellingSwitch(frmMyMDI& main)
    : QObject(&main), main(main), shared(std::make_unique<spelling::Session>()) {
    const settings::Reader read(main.store());
    shared->setPreferred(read.text(LanguageKey));
    on = read.boolean(OnKey, !shared->dictionaryFor().name.isEmpty()) &&
         !shared->dictionaries().isEmpty();
}

SpellingSwitch::~SpellingSwitch() = default;

bool SpellingSwitch::hasDictionaries() const {
    return !shared->dictionaries().isEmpty();
}

QString SpellingSwitch::missingDictionaryText() const {
    QString tag = shared->preferred();
    if (tag.isEmpty()) tag = spelling::Dictionaries::userLanguage();
    return noDictionaryText(tag);
}

void SpellingSwitch::mnuSpellCheckToggle_Click() {
    if (!hasDictionaries()) {
        Dialogs::message(&main, missingDictionaryText(), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Information);
        main.commandState().refreshCommands(); // the click ticked it
        return;
    }
    on = !on;
    settings::write(main.store(), OnKey, settings::boolText(on));
    apply();
    main.commandState().refreshCommands();
}

void SpellingSwitch::apply() {
    for (frmText* doc : main.loadedDocuments())
        if (DocumentSpelling* spelling = doc->spelling()) spelling->setOn(on);
}

QString SpellingSwitch::language() const {
    return shared->preferred();
}

void SpellingSwitch::setLanguage(const QString& name) {
    shared->setPreferred(name); // what is shown is checked again
}

QList<QPair<QString, QString>> SpellingSwitch::languages() const {
    QList<QPair<QString, QString>> out;
    for (const spelling::Dictionary& d : shared->dictionaries())
        out.append({d.name, d.displayName()});
    return out;
}
