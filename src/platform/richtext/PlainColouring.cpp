#include "platform/richtext/PlainColouring.h"

#include "platform/richtext/Lexers.h"

#include <QByteArray>
#include <Qsci/qsciscintilla.h>
#include <cctype>
#include <cstring>

namespace richtext {

namespace {

// A lexer styles from the last styled position up to what is shown, so a jump to the end of
// a long file would lex all of it first.
constexpr long FarAhead = 256 * 1024; // about 20 ms of lexing
constexpr long LeadLines = 200;       // lines styled above what is shown

} // namespace

PlainColouring::PlainColouring(QsciScintilla* editor) : editor(editor), tints(editor) {}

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
    pageTints.reset();
    tints.forget();
    tintsValid = false;
    QsciLexer* chosen = styled ? lexerForFile(path, editor) : nullptr;
    language = chosen ? QString::fromLatin1(chosen->language()) : QString();
    if (!styled)
        if (QsciLexer* shownOnly = lexerForFile(path, nullptr)) {
            language = QString::fromLatin1(shownOnly->language());
            viewColours = std::make_unique<ViewColouring>(editor, shownOnly,
                                                          lexerForFile(path, nullptr), tints);
        }
    if (dynamic_cast<WebPageLexer*>(chosen)) pageTints = std::make_unique<WebPageTints>();
    QsciLexer* old = lexer;
    lexer = chosen;
    if (lexer) applyAppearance();
    editor->setLexer(lexer);
    delete old;
    if (!lexer) applyAppearance();
}

void PlainColouring::forget() {
    viewColours.reset();
    pageTints.reset();
    tints.forget();
    tintsValid = false;
    skipped.clear();
}

void PlainColouring::textChanged(int type, long bytePos, long length) {
    tintsValid = false;
    if (!viewColours) return;
    if (type & QsciScintillaBase::SC_MOD_BEFOREINSERT) viewColours->edited(bytePos, length, 0);
    if (type & QsciScintillaBase::SC_MOD_BEFOREDELETE) viewColours->edited(bytePos, 0, length);
}

void PlainColouring::textLoaded() {
    if (viewColours) viewColours->textLoaded();
}

void PlainColouring::setAppearance(const QFont& f, const QColor& p) {
    font = f;
    paper = p;
    applyAppearance();
}

void PlainColouring::applyAppearance() {
    if (lexer) {
        applyDocumentLook(lexer, font, paper);
        if (pageTints) pageTints->setLook(*lexer, paper);
        tintsValid = false;
    } else {
        editor->setFont(font);
        editor->setPaper(paper);
    }
    if (viewColours) viewColours->setPaper(paper);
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
    const long screen = send(QsciScintillaBase::SCI_LINESONSCREEN) + 1;
    styleWindow(first, first + screen);
    if (pageTints) tintShown(first, screen);
}

// A screen above and below what is shown is tinted, so that scrolling tints once a screen.
void PlainColouring::tintShown(long first, long screen) {
    const long rows = send(QsciScintillaBase::SCI_GETLINECOUNT);
    if (tintsValid && first >= tintedFirst && qMin(rows, first + screen) <= tintedLast) return;
    tintedFirst = qMax(0L, first - screen);
    tintedLast = qMin(rows, first + 2 * screen);
    tintsValid = true;
    const long length = send(QsciScintillaBase::SCI_GETLENGTH);
    const long from = send(QsciScintillaBase::SCI_POSITIONFROMLINE, tintedFirst);
    const long to =
        tintedLast >= rows ? length : send(QsciScintillaBase::SCI_POSITIONFROMLINE, tintedLast);
    const long styled = send(QsciScintillaBase::SCI_GETENDSTYLED);
    if (styled < to && to - styled <= FarAhead) send(QsciScintillaBase::SCI_COLOURISE, styled, to);
    const long lookFrom = send(
        QsciScintillaBase::SCI_POSITIONFROMLINE,
        send(QsciScintillaBase::SCI_LINEFROMPOSITION, qMax(0L, from - WebPageTints::LookBack)));
    // The text and its styles in one copy: each byte followed by its style.
    const long n = to - lookFrom;
    struct {
        struct {
            long cpMin, cpMax;
        } chrg;
        char* text;
    } range{{lookFrom, to}, nullptr};
    QByteArray pairs(2 * n + 2, '\0');
    range.text = pairs.data();
    send(QsciScintillaBase::SCI_GETSTYLEDTEXT, 0, reinterpret_cast<long>(&range));
    QByteArray text(n, '\0'), styles(n, '\0');
    for (long i = 0; i < n; ++i) {
        text[qsizetype(i)] = pairs.at(qsizetype(2 * i));
        styles[qsizetype(i)] = pairs.at(qsizetype(2 * i + 1));
    }
    QList<TintLayer::Run> wanted;
    for (const Tint& t : pageTints->tints(
             text.constData(), reinterpret_cast<const unsigned char*>(styles.constData()), n,
             from - lookFrom, to - lookFrom, lookFrom == 0))
        if (const int indicator = tints.indicatorOf(t.colour); indicator >= 0)
            wanted.append({lookFrom + t.from, lookFrom + t.to, indicator});
    // A change of indicators has the whole view painted again: only when the tints differ.
    if (tints.runs(from, to) == wanted) return;
    tints.clear(from, to);
    for (const TintLayer::Run& run : wanted)
        tints.fill(run.from, run.to, run.indicator);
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
