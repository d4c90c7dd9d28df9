#include "platform/richtext/Lexers.h"

#include "tagref/HtmlNames.h"

#include <QFileInfo>
#include <QFont>
#include <Qsci/qscilexerbash.h>
#include <Qsci/qscilexerbatch.h>
#include <Qsci/qscilexercmake.h>
#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexercsharp.h>
#include <Qsci/qscilexerdiff.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexerjson.h>
#include <Qsci/qscilexerlua.h>
#include <Qsci/qscilexermakefile.h>
#include <Qsci/qscilexermarkdown.h>
#include <Qsci/qscilexerperl.h>
#include <Qsci/qscilexerpo.h>
#include <Qsci/qscilexerproperties.h>
#include <Qsci/qscilexerpython.h>
#include <Qsci/qscilexerruby.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qscilexertex.h>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qscilexeryaml.h>
#include <cmath>

namespace richtext {

namespace {

// Reserved words and literals of today's JavaScript; words that are keywords only in some
// places (get, set, as) are left out, being common names of methods and variables.
constexpr char scriptKeywords[] =
    "async await break case catch class const continue debugger default delete do else enum "
    "export extends false finally for function if import in instanceof let new null of return "
    "static super switch this throw true try typeof undefined var void while with yield";

// The script file style that each style of a script in a page is drawn like.
int scriptFileStyle(int pageStyle) {
    switch (pageStyle) {
    case QsciLexerHTML::JavaScriptComment:
        return QsciLexerJavaScript::Comment;
    case QsciLexerHTML::JavaScriptCommentLine:
        return QsciLexerJavaScript::CommentLine;
    case QsciLexerHTML::JavaScriptCommentDoc:
        return QsciLexerJavaScript::CommentDoc;
    case QsciLexerHTML::JavaScriptNumber:
        return QsciLexerJavaScript::Number;
    case QsciLexerHTML::JavaScriptKeyword:
        return QsciLexerJavaScript::Keyword;
    case QsciLexerHTML::JavaScriptDoubleQuotedString:
    case QsciLexerHTML::JavaScriptUnclosedString:
        return QsciLexerJavaScript::DoubleQuotedString;
    case QsciLexerHTML::JavaScriptSingleQuotedString:
        return QsciLexerJavaScript::SingleQuotedString;
    case QsciLexerHTML::JavaScriptRegex:
        return QsciLexerJavaScript::Regex;
    case QsciLexerHTML::JavaScriptStart:
    case QsciLexerHTML::JavaScriptDefault:
    case QsciLexerHTML::JavaScriptWord:
    case QsciLexerHTML::JavaScriptSymbol:
        return QsciLexerJavaScript::Identifier;
    default:
        return -1;
    }
}

const QsciLexerJavaScript& scriptFileLook() {
    static const QsciLexerJavaScript look;
    return look;
}

using Maker = QsciLexer* (*)(QObject*);
template <typename Lexer> QsciLexer* make(QObject* parent) {
    return new Lexer(parent);
}
QsciLexer* makeScss(QObject* parent) {
    auto* css = new StyleSheetLexer(parent);
    css->setSCSSLanguage(true);
    return css;
}
QsciLexer* makeLess(QObject* parent) {
    auto* css = new StyleSheetLexer(parent);
    css->setLessLanguage(true);
    return css;
}

struct FileType {
    const char* suffixes; // lower case, separated by blanks
    Maker make;
};
const FileType fileTypes[] = {
    {"htm html shtml xhtml php asp", make<WebPageLexer>},
    {"css", make<StyleSheetLexer>},
    {"scss", makeScss},
    {"less", makeLess},
    {"js mjs cjs jsx ts mts tsx", make<ScriptLexer>},
    {"json jsonc geojson webmanifest", make<QsciLexerJSON>},
    {"xml xsl xslt xsd svg rss atom plist", make<QsciLexerXML>},
    {"sh bash zsh ksh", make<QsciLexerBash>},
    {"md markdown mkd", make<QsciLexerMarkdown>},
    {"py pyw pyi", make<QsciLexerPython>},
    {"yml yaml", make<QsciLexerYAML>},
    {"sql", make<QsciLexerSQL>},
    {"mk mak", make<QsciLexerMakefile>},
    {"diff patch", make<QsciLexerDiff>},
    {"c h cpp cc cxx hpp hh hxx ino", make<QsciLexerCPP>},
    {"java", make<QsciLexerJava>},
    {"cs", make<QsciLexerCSharp>},
    {"ini cfg conf properties toml desktop", make<QsciLexerProperties>},
    {"pl pm", make<QsciLexerPerl>},
    {"rb", make<QsciLexerRuby>},
    {"lua", make<QsciLexerLua>},
    {"bat cmd", make<QsciLexerBatch>},
    {"cmake", make<QsciLexerCMake>},
    {"tex sty cls", make<QsciLexerTeX>},
    {"po pot", make<QsciLexerPO>},
};
// Files known by their whole name.
const FileType fileNames[] = {
    {"makefile gnumakefile", make<QsciLexerMakefile>},
    {"cmakelists.txt", make<QsciLexerCMake>},
    {".bashrc .bash_profile .bash_aliases .profile .zshrc", make<QsciLexerBash>},
};

bool listed(const char* names, const QString& name) {
    if (name.isEmpty()) return false;
    for (const QByteArray& n : QByteArray(names).split(' '))
        if (name == QLatin1String(n)) return true;
    return false;
}

double luminance(const QColor& c) {
    auto linear = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

} // namespace

const char* WebPageLexer::keywords(int set) const {
    if (set == 2) return scriptKeywords;
    if (set != 1) return QsciLexerHTML::keywords(set);
    // The event handler attributes, which the table does not list one by one, and the XML
    // namespace attribute come from the lexer's own list.
    static const QByteArray names = [this] {
        QByteArray list = QByteArray(tagref::elementNames) + ' ' + tagref::attributeNames;
        for (const QByteArray& word : QByteArray(QsciLexerHTML::keywords(1)).split(' '))
            if (word.startsWith("on") || word == "xmlns") list += ' ' + word;
        return list;
    }();
    return names.constData();
}

const QList<QByteArray>& WebPageLexer::attributePrefixes() {
    static const QList<QByteArray> prefixes = [] {
        QList<QByteArray> list = QByteArray(tagref::attributePrefixes).split(' ');
        list.removeAll(QByteArray());
        return list;
    }();
    return prefixes;
}

QColor WebPageLexer::defaultColor(int style) const {
    const int script = scriptFileStyle(style);
    return script >= 0 ? scriptFileLook().defaultColor(script) : QsciLexerHTML::defaultColor(style);
}

QFont WebPageLexer::defaultFont(int style) const {
    const int script = scriptFileStyle(style);
    return script >= 0 ? scriptFileLook().defaultFont(script) : QsciLexerHTML::defaultFont(style);
}

QColor StyleSheetLexer::defaultColor(int style) const {
    switch (style) {
    case Default:
        return QsciLexerCSS::defaultColor(Operator);
    case CSS2Property:
    case CSS3Property:
    case UnknownProperty:
    case ExtendedCSSProperty:
        return QsciLexerCSS::defaultColor(CSS1Property);
    case UnknownPseudoClass:
    case PseudoElement:
    case ExtendedPseudoClass:
    case ExtendedPseudoElement:
        return QsciLexerCSS::defaultColor(PseudoClass);
    default:
        return QsciLexerCSS::defaultColor(style);
    }
}

const char* ScriptLexer::keywords(int set) const {
    return set == 1 ? scriptKeywords : QsciLexerJavaScript::keywords(set);
}

QsciLexer* lexerForFile(const QString& path, QObject* parent) {
    const QFileInfo info(path);
    const QString name = info.fileName().toLower();
    for (const FileType& type : fileNames)
        if (listed(type.suffixes, name)) return type.make(parent);
    const QString suffix = info.suffix().toLower();
    for (const FileType& type : fileTypes)
        if (listed(type.suffixes, suffix)) return type.make(parent);
    return nullptr;
}

QColor readableOn(const QColor& paper, const QColor& colour, const QColor& ownPaper) {
    constexpr double Readable = 1.6; // a contrast ratio; yellow on white is 1.07
    if (contrast(colour, paper) >= Readable) return colour;
    if (contrast(ownPaper, paper) >= Readable) return ownPaper;
    return contrast(Qt::black, paper) >= contrast(Qt::white, paper) ? QColor(Qt::black)
                                                                    : QColor(Qt::white);
}

void applyDocumentLook(QsciLexer* lexer, const QFont& font, const QColor& paper) {
    lexer->setDefaultFont(font);
    lexer->setFont(font, -1);
    lexer->setDefaultPaper(paper);
    lexer->setPaper(paper, -1);
    QFont bold = font;
    bold.setBold(true);
    for (int style = 0; style < 256; ++style) {
        if (lexer->description(style).isEmpty()) continue;
        if (lexer->defaultFont(style).bold()) lexer->setFont(bold, style);
        lexer->setColor(readableOn(paper, lexer->defaultColor(style), lexer->defaultPaper(style)),
                        style);
    }
}

} // namespace richtext
