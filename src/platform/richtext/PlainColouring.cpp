#include "platform/richtext/PlainColouring.h"

#include <QByteArray>
#include <QFileInfo>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qsciscintilla.h>
#include <cctype>
#include <cstring>

namespace richtext {

namespace {

// A lexer styles from the last styled position up to what is shown, so a jump to the end of
// a long file would lex all of it first.
constexpr long FarAhead = 256 * 1024; // about 20 ms of lexing
constexpr long LeadLines = 200;       // lines styled above what is shown

QsciLexer* lexerFor(const QString& path, QObject* parent) {
    const QString ext = QFileInfo(path).suffix().toLower();
    static const QStringList html = {"htm", "html", "shtml", "xhtml", "php", "asp"};
    static const QStringList js = {"js", "mjs", "json"};
    static const QStringList xml = {"xml", "xsl", "xslt", "svg", "rss"};
    if (html.contains(ext)) return new QsciLexerHTML(parent);
    if (ext == QLatin1String("css")) return new QsciLexerCSS(parent);
    if (js.contains(ext)) return new QsciLexerJavaScript(parent);
    if (xml.contains(ext)) return new QsciLexerXML(parent);
    return nullptr;
}

} // namespace

PlainColouring::~PlainColouring() {
    viewColours.reset();
    editor->setLexer(nullptr);
    delete lexer;
}

long PlainColouring::send(unsigned msg, unsigned long w, long l) const {
    return editor->SendScintilla(msg, w, l);
}

void PlainColouring::choose(const QString& path, bool styled) {
    viewColours.reset();
    QsciLexer* chosen = styled ? lexerFor(path, editor) : nullptr;
    language = chosen ? QString::fromLatin1(chosen->language()) : QString();
    if (!styled)
        if (QsciLexer* shownOnly = lexerFor(path, nullptr)) {
            language = QString::fromLatin1(shownOnly->language());
            viewColours = std::make_unique<ViewColouring>(editor, shownOnly);
        }
    QsciLexer* old = lexer;
    lexer = chosen;
    if (lexer) applyAppearance();
    editor->setLexer(lexer);
    delete old;
    if (!lexer) applyAppearance();
}

void PlainColouring::forget() {
    viewColours.reset();
    skipped.clear();
}

void PlainColouring::setAppearance(const QFont& f, const QColor& p) {
    font = f;
    paper = p;
    applyAppearance();
}

void PlainColouring::applyAppearance() {
    if (lexer) {
        lexer->setDefaultFont(font);
        lexer->setFont(font, -1);
        lexer->setDefaultPaper(paper);
        lexer->setPaper(paper, -1);
    } else {
        editor->setFont(font);
        editor->setPaper(paper);
    }
}

void PlainColouring::dropStaleSkips() {
    // Stretches at or after the styled end are Scintilla's again.
    const long styled = send(QsciScintillaBase::SCI_GETENDSTYLED);
    for (auto it = skipped.begin(); it != skipped.end();) {
        if (it->first >= styled) {
            it = skipped.erase(it);
            continue;
        }
        it->second = qMin(it->second, styled);
        ++it;
    }
}

void PlainColouring::styleWindow(long firstLine, long lastLine) {
    const long lineCount = send(QsciScintillaBase::SCI_GETLINECOUNT);
    lastLine = qBound(0L, lastLine, lineCount - 1);
    const long top = send(QsciScintillaBase::SCI_POSITIONFROMLINE, firstLine);
    const long bottom = send(QsciScintillaBase::SCI_GETLINEENDPOSITION, lastLine);
    const long restart =
        send(QsciScintillaBase::SCI_POSITIONFROMLINE, qMax(0L, firstLine - LeadLines));
    dropStaleSkips();
    const long styled = send(QsciScintillaBase::SCI_GETENDSTYLED);
    if (top - styled > FarAhead) {
        skipped.append({styled, restart});
        send(QsciScintillaBase::SCI_COLOURISE, restart, bottom);
        return;
    }
    for (qsizetype i = 0; i < skipped.size(); ++i) {
        const auto gap = skipped.at(i);
        if (gap.first >= bottom || gap.second <= top) continue;
        const long from = qMax(gap.first, restart);
        skipped.removeAt(i);
        if (from > gap.first) skipped.append({gap.first, from});
        send(QsciScintillaBase::SCI_COLOURISE, from, bottom);
        dropStaleSkips();
        return;
    }
}

void PlainColouring::beforePaint() {
    if (viewColours) viewColours->colourShown();
    if (!lexer) return;
    const long first = send(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
                            send(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE));
    styleWindow(first, first + send(QsciScintillaBase::SCI_LINESONSCREEN) + 1);
}

void PlainColouring::around(long bytePos) {
    if (!lexer) return;
    const long line = send(QsciScintillaBase::SCI_LINEFROMPOSITION, bytePos);
    const long screen = send(QsciScintillaBase::SCI_LINESONSCREEN) + 1;
    styleWindow(qMax(0L, line - screen), line + screen);
}

namespace {

// The styles of the HTML and XML lexers in which a "<" is text of some other kind: inside a
// tag (an attribute, a value), a comment or CDATA, and every embedded script language.
bool isOutsideMarkup(long style) {
    switch (style) {
    case QsciLexerHTML::Attribute:
    case QsciLexerHTML::UnknownAttribute:
    case QsciLexerHTML::HTMLNumber:
    case QsciLexerHTML::HTMLDoubleQuotedString:
    case QsciLexerHTML::HTMLSingleQuotedString:
    case QsciLexerHTML::OtherInTag:
    case QsciLexerHTML::HTMLValue:
    case QsciLexerHTML::HTMLComment:
    case QsciLexerHTML::CDATA:
    case QsciLexerHTML::ASPXCComment:
    case QsciLexerHTML::SGMLComment:
    case QsciLexerHTML::SGMLParameterComment:
        return true;
    default:
        return style >= QsciLexerHTML::JavaScriptStart;
    }
}

} // namespace

bool PlainColouring::tagCanStartAt(long bytePos) {
    if (language.isEmpty()) return true;                    // no colouring tells otherwise
    if (language == QLatin1String("Markdown")) return true; // tags may be written in it
    if (language != QLatin1String("HTML") && language != QLatin1String("XML")) return false;
    if (!lexer) return true; // coloured only where shown: the type alone decides
    around(bytePos);
    const long styled = send(QsciScintillaBase::SCI_GETENDSTYLED);
    if (styled <= bytePos) {
        // From the start of a line: the lexer keeps its state (in a script or not) per line.
        const long line = send(QsciScintillaBase::SCI_LINEFROMPOSITION, styled);
        send(QsciScintillaBase::SCI_COLOURISE, send(QsciScintillaBase::SCI_POSITIONFROMLINE, line),
             bytePos + 1);
    }
    if (isOutsideMarkup(send(QsciScintillaBase::SCI_GETSTYLEAT, bytePos))) return false;
    return !insideStyleElement(bytePos);
}

// The HTML lexer colours a style sheet as plain text: the nearest "<style" or "</style" tag
// before the position tells whether it is inside one. The text before the caret is one piece
// (the editor's gap is at the caret), so it is read where it lies.
bool PlainColouring::insideStyleElement(long bytePos) const {
    const auto* text =
        reinterpret_cast<const char*>(send(QsciScintillaBase::SCI_GETRANGEPOINTER, 0, bytePos));
    if (!text) return false;
    static constexpr char name[] = "style";
    constexpr long nameLength = sizeof(name) - 1;
    for (long end = bytePos; end > 0;) {
        const void* found = memrchr(text, '<', size_t(end));
        if (!found) return false;
        const long at = static_cast<const char*>(found) - text;
        end = at;
        const bool closing = at + 1 < bytePos && text[at + 1] == '/';
        const long p = at + 1 + (closing ? 1 : 0);
        if (p + nameLength >= bytePos || qstrnicmp(text + p, name, nameLength) != 0) continue;
        const char after = text[p + nameLength];
        if (after != '>' && after != '/' && !std::isspace(static_cast<unsigned char>(after)))
            continue;
        // Not in a comment or a script; an unstyled stretch (after a jump) counts as a tag.
        const long style = send(QsciScintillaBase::SCI_GETSTYLEAT, at);
        if (style != QsciLexerHTML::Tag && style != QsciLexerHTML::Default) continue;
        return !closing;
    }
    return false;
}

} // namespace richtext
