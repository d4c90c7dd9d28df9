#include "platform/richtext/WebPageTints.h"

#include "platform/richtext/Lexers.h"

#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace richtext {

using Sci = QsciScintillaBase;
using Html = QsciLexerHTML;

namespace {

constexpr unsigned char NotLexed = 255;

bool isBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' ||
           c == ':';
}

// Whether the "<" at i opens a tag named style (or "</" closes one).
bool styleTagAt(const char* text, long length, long i, bool& closing) {
    long p = i + 1;
    closing = p < length && text[p] == '/';
    if (closing) ++p;
    constexpr long name = 5;
    if (p + name >= length || qstrnicmp(text + p, "style", name) != 0) return false;
    const char after = text[p + name];
    return after == '>' || after == '/' || isBlank(after);
}

// Just after the ">" that ends the tag starting at i, outside quoted values; length if none.
long afterTag(const char* text, long length, long i) {
    char quote = 0;
    for (long k = i + 1; k < length; ++k) {
        const char c = text[k];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return k + 1;
        }
    }
    return length;
}

long runEnd(const unsigned char* styles, long length, long i) {
    long end = i + 1;
    while (end < length && styles[end] == styles[i])
        ++end;
    return end;
}

} // namespace

QList<CssStretch> cssStretches(const char* text, const unsigned char* styles, long length,
                               long from, long to, bool startsDocument) {
    QList<CssStretch> out;
    to = qMin(to, length);
    auto add = [&](long a, long b, bool declarations) {
        b = qMin(b, to);
        if (a < b && b > from) out.append({a, b, declarations});
    };
    // Style sheets: from a <style> tag (as the lexer saw it, or not lexed) to the first
    // "</style" after it, wherever that is: the sheet is raw text to a browser.
    long sheet = -1;
    bool seen = startsDocument;
    for (long i = 0; i < to; ++i) {
        const void* lt = std::memchr(text + i, '<', size_t(to - i));
        if (!lt) break;
        i = static_cast<const char*>(lt) - text;
        bool closing = false;
        if (!styleTagAt(text, length, i, closing)) continue;
        const bool asTag = styles[i] == Html::Tag || styles[i] == NotLexed;
        if (closing && (sheet >= 0 || (asTag && !seen))) {
            add(sheet >= 0 ? sheet : 0, i, false);
            sheet = -1;
            seen = true;
        } else if (!closing && sheet < 0 && asTag) {
            sheet = afterTag(text, length, i);
            i = sheet - 1;
            seen = true;
        } else if (asTag) {
            seen = true;
        }
    }
    if (sheet >= 0) add(sheet, to, false);
    // The values of style attributes: "style", then blanks and "=", then the value.
    for (long i = from; i < to;) {
        const long end = runEnd(styles, length, i);
        const bool attribute = styles[i] == Html::Attribute || styles[i] == Html::UnknownAttribute;
        if (attribute && end - i == 5 && qstrnicmp(text + i, "style", 5) == 0) {
            long v = end;
            while (v < length && styles[v] == Html::OtherInTag)
                ++v;
            const bool quoted = v < length && (styles[v] == Html::HTMLDoubleQuotedString ||
                                               styles[v] == Html::HTMLSingleQuotedString);
            if (v < length && (quoted || styles[v] == Html::HTMLValue)) {
                const long valueEnd = runEnd(styles, length, v);
                long a = v, b = valueEnd;
                if (quoted) {
                    ++a;
                    if (b > a && text[b - 1] == text[v]) --b;
                }
                add(a, b, true);
            }
        }
        i = end;
    }
    std::sort(out.begin(), out.end(),
              [](const CssStretch& a, const CssStretch& b) { return a.from < b.from; });
    return out;
}

WebPageTints::WebPageTints() = default;
WebPageTints::~WebPageTints() = default;

void WebPageTints::setLook(const QsciLexer& page, const QColor& paper) {
    const StyleSheetLexer sheet;
    for (int style = 0; style < 32; ++style)
        cssColours[style] =
            readableOn(paper, sheet.defaultColor(style), sheet.defaultPaper(style)).rgb();
    tagColour = page.color(Html::Tag).rgb();
    attributeColour = page.color(Html::Attribute).rgb();
}

QByteArray WebPageTints::cssStyles(const char* text, long length, bool declarations) {
    if (!cssEditor) {
        cssEditor = std::make_unique<QsciScintilla>();
        cssEditor->setLexer(new StyleSheetLexer(cssEditor.get()));
    }
    // Declarations alone read as a rule's body.
    const long lead = declarations ? 2 : 0;
    cssEditor->SendScintilla(Sci::SCI_CLEARALL);
    if (declarations) cssEditor->SendScintilla(Sci::SCI_APPENDTEXT, 2UL, "*{");
    cssEditor->SendScintilla(Sci::SCI_APPENDTEXT, uintptr_t(length), text);
    cssEditor->SendScintilla(Sci::SCI_COLOURISE, 0L, -1L);
    struct {
        struct {
            long cpMin, cpMax;
        } chrg;
        char* text;
    } range{{lead, lead + length}, nullptr};
    QByteArray pairs(2 * length + 2, '\0');
    range.text = pairs.data();
    cssEditor->SendScintilla(Sci::SCI_GETSTYLEDTEXT, 0UL, static_cast<void*>(&range));
    QByteArray styles(length, '\0');
    for (long i = 0; i < length; ++i)
        styles[qsizetype(i)] = pairs.at(qsizetype(2 * i + 1));
    return styles;
}

QList<Tint> WebPageTints::tints(const char* text, const unsigned char* styles, long length,
                                long from, long to, bool startsDocument) {
    to = qMin(to, length);
    if (to <= from) return {};
    std::vector<QRgb> colours(size_t(to - from), 0); // 0: the lexer's own colour
    auto paint = [&](long a, long b, QRgb colour) {
        for (long k = qMax(a, from); k < qMin(b, to); ++k)
            colours[size_t(k - from)] = colour;
    };
    for (long i = from; i < to;) {
        const long end = runEnd(styles, length, i);
        if (styles[i] == Html::UnknownTag) {
            long n = i;
            while (n < end && (text[n] == '<' || text[n] == '/'))
                ++n;
            const long nameFrom = n;
            while (n < end && isNameChar(text[n]))
                ++n;
            if (std::memchr(text + nameFrom, '-', size_t(n - nameFrom))) paint(i, end, tagColour);
        } else if (styles[i] == Html::UnknownAttribute) {
            for (const QByteArray& prefix : WebPageLexer::attributePrefixes())
                if (end - i > prefix.size() &&
                    qstrnicmp(text + i, prefix.constData(), prefix.size()) == 0)
                    paint(i, end, attributeColour);
        }
        i = end;
    }
    for (const CssStretch& css : cssStretches(text, styles, length, from, to, startsDocument)) {
        const QByteArray cssStyle = cssStyles(text + css.from, css.to - css.from, css.declarations);
        for (long k = qMax(css.from, from); k < css.to; ++k) {
            const int style = static_cast<unsigned char>(cssStyle.at(qsizetype(k - css.from)));
            if (style != QsciLexerCSS::Default && style < 32 && !isBlank(text[k]))
                colours[size_t(k - from)] = cssColours[style];
        }
    }
    QList<Tint> out;
    for (long k = from; k < to;) {
        const QRgb colour = colours[size_t(k - from)];
        long end = k + 1;
        while (end < to && colours[size_t(end - from)] == colour)
            ++end;
        if (colour) out.append({k, end, colour});
        k = end;
    }
    return out;
}

} // namespace richtext
