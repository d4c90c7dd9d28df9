#include "spelling/Session.h"

namespace spelling {

Session::Session(QList<Dictionary> dictionaries, const QString& personalFile, QObject* parent)
    : QObject(parent), installed(std::move(dictionaries)), personal(personalFile) {}

Session::~Session() = default;

void Session::setPreferred(const QString& name) {
    if (name == preferredName) return;
    preferredName = name;
    emit wordsChanged();
}

Dictionary Session::dictionaryFor(const QString& documentLanguage) const {
    for (const QString& tag : {documentLanguage, preferredName, Dictionaries::userLanguage()}) {
        if (tag.isEmpty()) continue;
        const Dictionary d = Dictionaries::bestFor(tag, installed);
        if (!d.name.isEmpty()) return d;
    }
    return {};
}

Checker* Session::checker(const QString& name) {
    const auto it = checkers.find(name);
    if (it != checkers.end()) return it->second.get();
    for (const Dictionary& d : installed) {
        if (d.name != name) continue;
        auto made = std::make_unique<Checker>(d);
        for (const QString& word : personal.words())
            made->accept(word);
        return checkers.emplace(name, std::move(made)).first->second.get();
    }
    return nullptr;
}

bool Session::isCorrect(const QString& word, const QString& dictionary) {
    if (ignored.contains(word)) return true;
    Checker* c = checker(dictionary);
    return !c || c->isCorrect(word);
}

QStringList Session::suggestions(const QString& word, const QString& dictionary, int count) {
    Checker* c = checker(dictionary);
    return c ? c->suggestions(word, count) : QStringList();
}

bool Session::addToDictionary(const QString& word) {
    const bool saved = personal.add(word);
    for (auto& [name, c] : checkers)
        c->accept(word);
    emit wordsChanged();
    return saved;
}

void Session::ignoreAll(const QString& word) {
    ignored.insert(word);
    emit wordsChanged();
}

} // namespace spelling
