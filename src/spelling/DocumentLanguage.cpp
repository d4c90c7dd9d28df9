#include "spelling/DocumentLanguage.h"

#include <QHash>
#include <QRegularExpression>
#include <cctype>

namespace spelling {

QString languageOfMarkup(const QString& head) {
    static const QRegularExpression htmlTag(
        QStringLiteral("<html\\b[^>]*?\\b(?:xml:)?lang\\s*=\\s*[\"']?\\s*([A-Za-z]{2,3}(?:[-_]["
                       "A-Za-z0-9]{1,8})*)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression xmlLang(
        QStringLiteral("\\bxml:lang\\s*=\\s*[\"']\\s*([A-Za-z]{2,3}(?:[-_][A-Za-z0-9]{1,8})*)"),
        QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch m = htmlTag.match(head);
    if (!m.hasMatch()) m = xmlLang.match(head);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString languageOfLcid(int lcid) {
    static const QHash<int, QString> full = {
        {1031, "de_DE"}, {2055, "de_CH"}, {3079, "de_AT"}, {4103, "de_LU"}, {5127, "de_LI"},
        {1033, "en_US"}, {2057, "en_GB"}, {3081, "en_AU"}, {4105, "en_CA"}, {5129, "en_NZ"},
        {6153, "en_IE"}, {7177, "en_ZA"}, {1036, "fr_FR"}, {2060, "fr_BE"}, {3084, "fr_CA"},
        {4108, "fr_CH"}, {1034, "es_ES"}, {3082, "es_ES"}, {2058, "es_MX"}, {1040, "it_IT"},
        {2064, "it_CH"}, {1043, "nl_NL"}, {2067, "nl_BE"}, {1046, "pt_BR"}, {2070, "pt_PT"},
        {1045, "pl_PL"}, {1049, "ru_RU"}, {1053, "sv_SE"}, {1030, "da_DK"}, {1044, "nb_NO"},
        {2068, "nn_NO"}, {1035, "fi_FI"}, {1029, "cs_CZ"}, {1038, "hu_HU"}, {1032, "el_GR"},
        {1055, "tr_TR"}, {1058, "uk_UA"}, {1051, "sk_SK"}, {1060, "sl_SI"}, {1050, "hr_HR"},
        {1048, "ro_RO"}, {1026, "bg_BG"}, {1061, "et_EE"}, {1062, "lv_LV"}, {1063, "lt_LT"},
        {1037, "he_IL"}, {1027, "ca_ES"}, {1069, "eu_ES"}, {1110, "gl_ES"}, {1039, "is_IS"},
        {1078, "af_ZA"},
    };
    static const QHash<int, QString> primary = {
        {0x07, "de"}, {0x09, "en"}, {0x0C, "fr"}, {0x0A, "es"}, {0x10, "it"}, {0x13, "nl"},
        {0x16, "pt"}, {0x15, "pl"}, {0x19, "ru"}, {0x1D, "sv"}, {0x06, "da"}, {0x14, "nb"},
        {0x0B, "fi"}, {0x05, "cs"}, {0x0E, "hu"}, {0x08, "el"}, {0x1F, "tr"}, {0x22, "uk"},
        {0x1B, "sk"}, {0x24, "sl"}, {0x1A, "hr"}, {0x18, "ro"}, {0x02, "bg"}, {0x25, "et"},
        {0x26, "lv"}, {0x27, "lt"}, {0x0D, "he"}, {0x03, "ca"}, {0x2D, "eu"}, {0x56, "gl"},
        {0x0F, "is"}, {0x36, "af"},
    };
    const auto it = full.constFind(lcid);
    if (it != full.cend()) return *it;
    return primary.value(lcid & 0x3FF);
}

QString languageOfRtf(const QByteArray& head) {
    QHash<int, int> counts;
    int best = -1;
    int defaultLanguage = -1;
    const qsizetype n = head.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (head.at(i) != '\\') continue;
        qsizetype k = i + 1;
        while (k < n && std::islower(static_cast<unsigned char>(head.at(k))))
            ++k;
        const QByteArray word = head.mid(i + 1, k - i - 1);
        if (word != "lang" && word != "langnp" && word != "deflang") {
            i = k - 1;
            continue;
        }
        qsizetype d = k;
        while (d < n && std::isdigit(static_cast<unsigned char>(head.at(d))))
            ++d;
        bool ok = false;
        const int lcid = head.mid(k, d - k).toInt(&ok);
        i = d - 1;
        // 1024 means "no language", and a neutral one names none either.
        if (!ok || (lcid & 0x3FF) == 0 || languageOfLcid(lcid).isEmpty()) continue;
        if (word == "deflang") {
            defaultLanguage = lcid;
            continue;
        }
        const int count = ++counts[lcid];
        if (best < 0 || count > counts.value(best)) best = lcid;
    }
    if (best >= 0) return languageOfLcid(best);
    return defaultLanguage >= 0 ? languageOfLcid(defaultLanguage) : QString();
}

} // namespace spelling
