#include "spelling/Dictionaries.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <algorithm>

namespace spelling {

namespace {

// "de-at" and "DE_AT" as "de" and "AT".
std::pair<QString, QString> splitTag(const QString& tag) {
    QString t = tag.trimmed();
    t.replace(QLatin1Char('-'), QLatin1Char('_'));
    const QString language = t.section(QLatin1Char('_'), 0, 0).toLower();
    const QString region = t.section(QLatin1Char('_'), 1, 1).toUpper();
    return {language, region};
}

// The region of a language's main dictionary where it is not the language's own code.
QString mainRegion(const QString& language) {
    static const QHash<QString, QString> regions = {
        {QStringLiteral("en"), QStringLiteral("US")}, {QStringLiteral("pt"), QStringLiteral("BR")},
        {QStringLiteral("da"), QStringLiteral("DK")}, {QStringLiteral("sv"), QStringLiteral("SE")},
        {QStringLiteral("cs"), QStringLiteral("CZ")}, {QStringLiteral("el"), QStringLiteral("GR")},
        {QStringLiteral("uk"), QStringLiteral("UA")}, {QStringLiteral("nb"), QStringLiteral("NO")},
        {QStringLiteral("nn"), QStringLiteral("NO")}, {QStringLiteral("ca"), QStringLiteral("ES")},
        {QStringLiteral("sl"), QStringLiteral("SI")}, {QStringLiteral("et"), QStringLiteral("EE")},
        {QStringLiteral("he"), QStringLiteral("IL")}, {QStringLiteral("ko"), QStringLiteral("KR")},
        {QStringLiteral("vi"), QStringLiteral("VN")}, {QStringLiteral("ga"), QStringLiteral("IE")},
    };
    return regions.value(language, language.toUpper());
}

} // namespace

QString Dictionary::displayName() const {
    const QLocale locale(name);
    if (locale.language() == QLocale::C) return name;
    QString text = QLocale::languageToString(locale.language());
    if (name.contains(QLatin1Char('_')))
        text += QStringLiteral(" (") + QLocale::territoryToString(locale.territory()) +
                QLatin1Char(')');
    return text;
}

QStringList Dictionaries::folders() {
    QStringList out;
    for (const QString& data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        out << data + QStringLiteral("/hunspell");
    out.removeDuplicates();
    return out;
}

QList<Dictionary> Dictionaries::installed(const QStringList& folders) {
    QList<Dictionary> out;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        for (const QFileInfo& aff : dir.entryInfoList({QStringLiteral("*.aff")}, QDir::Files)) {
            const QString name = aff.completeBaseName();
            const QFileInfo dic(dir.filePath(name + QStringLiteral(".dic")));
            if (!dic.isFile() || !aff.isReadable() || !dic.isReadable()) continue;
            if (std::any_of(out.cbegin(), out.cend(),
                            [&](const Dictionary& d) { return d.name == name; }))
                continue;
            out.append({name, aff.filePath(), dic.filePath()});
        }
    }
    std::sort(out.begin(), out.end(),
              [](const Dictionary& a, const Dictionary& b) { return a.name < b.name; });
    return out;
}

Dictionary Dictionaries::bestFor(const QString& languageTag, const QList<Dictionary>& among) {
    const auto [language, region] = splitTag(languageTag);
    if (language.isEmpty()) return {};
    const Dictionary* first = nullptr;
    const Dictionary* main = nullptr;
    for (const Dictionary& d : among) {
        const auto [dl, dr] = splitTag(d.name);
        if (dl != language) continue;
        if (!region.isEmpty() && dr == region) return d;
        if (!first) first = &d;
        if (!main && (dr == mainRegion(language) || dr.isEmpty())) main = &d;
    }
    if (main) return *main;
    return first ? *first : Dictionary{};
}

QString Dictionaries::userLanguage() {
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C) return QStringLiteral("en_US");
    return system.name();
}

QString Dictionaries::packageFor(const QString& languageTag) {
    const auto [language, region] = splitTag(languageTag);
    const QString r = region.isEmpty() ? mainRegion(language) : region;
    return QStringLiteral("hunspell-") + language + QLatin1Char('-') + r.toLower();
}

} // namespace spelling
