#include "spelling/ProseRules.h"

#include <QRegularExpression>
#include <QSet>

namespace spelling {

namespace {

// Styles of Scintilla's HTML lexer (used for XML too).
enum HtmlStyle {
    HtmlText = 0,
    HtmlTag = 1,
    HtmlUnknownTag = 2,
    HtmlAttribute = 3,
    HtmlUnknownAttribute = 4,
    HtmlDoubleString = 6,
    HtmlSingleString = 7,
    HtmlInTag = 8, // blanks and "=" between a tag's parts
    HtmlComment = 9,
    HtmlEntity = 10,
    HtmlBareValue = 19,
};
// Scintilla's CSS lexer.
constexpr int CssComment = 9;
// Scintilla's C-family lexer, as it colours JavaScript.
constexpr int ScriptComment = 1;
constexpr int ScriptLineComment = 2;
constexpr int ScriptDocComment = 3;
constexpr int ScriptLineDocComment = 15;
// Scintilla's JSON lexer.
constexpr int JsonLineComment = 6;
constexpr int JsonBlockComment = 7;

// Elements whose content is no prose.
const QSet<QString>& codeElements() {
    static const QSet<QString> names = {
        QStringLiteral("script"), QStringLiteral("style"), QStringLiteral("code"),
        QStringLiteral("pre"),    QStringLiteral("kbd"),   QStringLiteral("samp"),
        QStringLiteral("var"),    QStringLiteral("tt"),
    };
    return names;
}

// Attributes whose value is prose.
bool proseAttribute(const QString& name) {
    const QString n = name.toLower();
    return n == QLatin1String("alt") || n == QLatin1String("title") ||
           n == QLatin1String("placeholder");
}

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char(':') ||
           c == QLatin1Char('_') || c == QLatin1Char('.');
}

// Whether the entity stands for a letter or an apostrophe.
bool letterEntity(QStringView entity) {
    if (entity.startsWith(QLatin1Char('&'))) entity = entity.mid(1);
    if (entity.endsWith(QLatin1Char(';'))) entity.chop(1);
    if (entity.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const bool hex = entity.size() > 1 &&
                         (entity.at(1) == QLatin1Char('x') || entity.at(1) == QLatin1Char('X'));
        const uint code = hex ? entity.mid(2).toUInt(&ok, 16) : entity.mid(1).toUInt(&ok, 10);
        if (!ok) return false;
        return code == '\'' || code == 0x2019 || QChar::isLetter(char32_t(code)) ||
               QChar::isMark(char32_t(code));
    }
    static const QRegularExpression accented(QStringLiteral(
        "^[A-Za-z](acute|grave|circ|tilde|uml|ring|cedil|slash|caron|macr|breve|ogon|dot|"
        "dblac|strok)$"));
    static const QSet<QString> others = {
        QStringLiteral("szlig"), QStringLiteral("eth"),   QStringLiteral("ETH"),
        QStringLiteral("thorn"), QStringLiteral("THORN"), QStringLiteral("AElig"),
        QStringLiteral("aelig"), QStringLiteral("OElig"), QStringLiteral("oelig"),
        QStringLiteral("apos"),  QStringLiteral("rsquo"), QStringLiteral("shy"),
    };
    const QString name = entity.toString();
    return others.contains(name) || accented.match(name).hasMatch();
}

class HtmlReader {
public:
    HtmlReader(bool html, const QString& text, const StyleAt& styleAt)
        : html(html), text(text), styleAt(styleAt), roles(text.size(), NotProse) {}

    QByteArray read() {
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n;) {
            const int style = styleAt(i);
            qsizetype end = i + 1;
            while (end < n && styleAt(end) == style)
                ++end;
            readRun(style, i, end);
            i = end;
        }
        return roles;
    }

private:
    void readRun(int style, qsizetype from, qsizetype to) {
        switch (style) {
        case HtmlText:
            if (inCode == 0) fill(from, to, Prose);
            break;
        case HtmlComment:
            fill(from, to, Prose);
            break;
        case HtmlTag:
        case HtmlUnknownTag:
            if (html) readTags(from, to);
            break;
        case HtmlDoubleString:
        case HtmlSingleString:
        case HtmlBareValue:
            if (proseAttribute(attributeBefore(from))) fill(from, to, Prose);
            break;
        case HtmlEntity:
            if (letterEntity(QStringView(text).mid(from, to - from))) fill(from, to, LetterEntity);
            break;
        default:
            break;
        }
    }

    void fill(qsizetype from, qsizetype to, Role role) {
        for (qsizetype i = from; i < to; ++i)
            roles[i] = role;
    }

    // The tags of a run: opening and closing ones of code elements count.
    void readTags(qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            if (text.at(i) != QLatin1Char('<')) continue;
            qsizetype k = i + 1;
            const bool closing = k < to && text.at(k) == QLatin1Char('/');
            if (closing) ++k;
            const qsizetype nameFrom = k;
            while (k < text.size() && isNameChar(text.at(k)))
                ++k;
            const QString name = text.mid(nameFrom, k - nameFrom).toLower();
            if (!codeElements().contains(name)) continue;
            if (closing)
                inCode = qMax(0, inCode - 1);
            else
                ++inCode;
        }
    }

    // The name of the attribute whose value starts at the offset.
    QString attributeBefore(qsizetype valueFrom) const {
        qsizetype i = valueFrom - 1;
        while (i >= 0 && styleAt(i) == HtmlInTag)
            --i;
        const qsizetype nameTo = i + 1;
        while (i >= 0 && (styleAt(i) == HtmlAttribute || styleAt(i) == HtmlUnknownAttribute))
            --i;
        return text.mid(i + 1, nameTo - (i + 1)).trimmed();
    }

    bool html;
    const QString& text;
    const StyleAt& styleAt;
    QByteArray roles;
    int inCode = 0; // open code elements
};

QByteArray commentsOnly(const QString& text, const StyleAt& styleAt,
                        std::initializer_list<int> comments) {
    QByteArray roles(text.size(), NotProse);
    for (qsizetype i = 0; i < text.size(); ++i)
        for (int style : comments)
            if (styleAt(i) == style) roles[i] = Prose;
    return roles;
}

} // namespace

Markup markupOf(const QString& colouring) {
    if (colouring == QLatin1String("HTML")) return Markup::Html;
    if (colouring == QLatin1String("XML")) return Markup::Xml;
    if (colouring == QLatin1String("CSS")) return Markup::Css;
    if (colouring == QLatin1String("JavaScript")) return Markup::Script;
    if (colouring == QLatin1String("JSON")) return Markup::Json;
    return Markup::Text;
}

QByteArray proseRoles(Markup markup, const QString& text, const StyleAt& styleAt) {
    switch (markup) {
    case Markup::Text:
        return QByteArray(text.size(), Prose);
    case Markup::Html:
    case Markup::Xml:
        return HtmlReader(markup == Markup::Html, text, styleAt).read();
    case Markup::Css:
        return commentsOnly(text, styleAt, {CssComment});
    case Markup::Script:
        return commentsOnly(
            text, styleAt,
            {ScriptComment, ScriptLineComment, ScriptDocComment, ScriptLineDocComment});
    case Markup::Json:
        return commentsOnly(text, styleAt, {JsonLineComment, JsonBlockComment});
    }
    return QByteArray(text.size(), NotProse);
}

} // namespace spelling
