#include "platform/richtext/ViewColouring.h"

#include "platform/richtext/Lexers.h"
#include "platform/richtext/TintLayer.h"

#include <QByteArray>
#include <QFont>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

namespace richtext {

using Sci = QsciScintillaBase;

namespace {

// The style bytes of [from, to) of an editor's text.
QByteArray stylesOf(QsciScintilla* editor, long from, long to) {
    struct {
        struct {
            long cpMin, cpMax;
        } chrg;
        char* text;
    } range{{from, to}, nullptr};
    QByteArray styled(2 * qMax(0L, to - from) + 2, '\0');
    range.text = styled.data();
    editor->SendScintilla(Sci::SCI_GETSTYLEDTEXT, 0UL, static_cast<void*>(&range));
    QByteArray out(qMax(0L, to - from), '\0');
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = styled.at(2 * i + 1);
    return out;
}

} // namespace

ViewColouring::ViewColouring(QsciScintilla* shown, QsciLexer* lexer, QsciLexer* checkpointLexer,
                             TintLayer& tints)
    : shown(shown), lexing(std::make_unique<QsciScintilla>()), lexer(lexer),
      checkpoints(shown, checkpointLexer), tints(tints) {
    lexing->setUtf8(true);
    lexer->setParent(lexing.get());
    lexing->setLexer(lexer);
    if (dynamic_cast<WebPageLexer*>(lexer)) pageTints = std::make_unique<WebPageTints>();
    chooseIndicators();
    idle.setSingleShot(true);
    QObject::connect(&idle, &QTimer::timeout, lexing.get(), [this] { scanSlice(); });
}

ViewColouring::~ViewColouring() {
    tints.clear();
}

long ViewColouring::send(unsigned msg, unsigned long w, long l) const {
    return shown->SendScintilla(msg, w, l);
}

// One indicator for each colour the lexer gives other than its default.
void ViewColouring::chooseIndicators() {
    tints.forget();
    applyDocumentLook(lexer, QFont(), paper);
    if (pageTints) pageTints->setLook(*lexer, paper);
    const QRgb plain = lexer->defaultColor().rgb();
    for (int style = 0; style < 256; ++style) {
        indicatorOfStyle[style] = -1;
        if (style >= Sci::STYLE_DEFAULT && style <= Sci::STYLE_LASTPREDEFINED) continue;
        const QRgb colour = lexer->color(style).rgb();
        if (colour != plain) indicatorOfStyle[style] = tints.indicatorOf(colour);
    }
}

void ViewColouring::setPaper(const QColor& p) {
    paper = p;
    chooseIndicators();
    valid = false;
}

void ViewColouring::edited(long bytePos, long inserted, long deleted) {
    checkpoints.edited(bytePos, inserted, deleted);
    valid = false;
    // An edit below the window changes nothing the window starts from.
    if (bytePos < scanTarget) scanWhenIdle(IdleDelay);
}

void ViewColouring::textLoaded() {
    checkpoints.restart();
    valid = false;
}

void ViewColouring::scanWhenIdle(int delay) {
    if (!checkpoints.reached(scanTarget)) idle.start(delay);
}

void ViewColouring::scanSlice() {
    if (!checkpoints.reached(scanTarget)) checkpoints.scanSlice();
    if (!valid || unsure) {
        // Coloured from a guess, or the text changed (maybe out of sight, above): coloured
        // again once a checked checkpoint is near enough above.
        bool checked = false;
        const long at = checkpoints.before(windowFrom, &checked).pos;
        if (checked && windowFrom - at <= CheckpointReach) {
            valid = false;
            shown->viewport()->update();
        }
    }
    scanWhenIdle(0);
}

void ViewColouring::colourShown() {
    const long rows = send(Sci::SCI_GETLINECOUNT);
    const long first = send(Sci::SCI_GETFIRSTVISIBLELINE);
    const long screen = send(Sci::SCI_LINESONSCREEN) + 1;
    if (valid && first >= windowFirst && qMin(rows, first + screen) <= windowLast) return;
    // A screen above and below what is shown, so that scrolling recolours once a screen.
    windowFirst = qMax(0L, first - screen);
    windowLast = qMin(rows, first + 2 * screen);
    valid = true;
    const long from = send(Sci::SCI_POSITIONFROMLINE, windowFirst);
    windowFrom = from;
    scanTarget = from;
    scanWhenIdle(IdleDelay);
    const long to =
        windowLast >= rows ? send(Sci::SCI_GETLENGTH) : send(Sci::SCI_POSITIONFROMLINE, windowLast);
    bool checked = false;
    const LexerCheckpoints::Point& point = checkpoints.before(from, &checked);
    long lexFrom;
    const LexerCheckpoints::State* state = nullptr;
    if (from - point.pos <= CheckpointReach) {
        lexFrom = point.pos;
        if (point.pos > 0) state = &point.state;
        unsure = !checked;
    } else {
        const long leadLine = qMax(send(Sci::SCI_LINEFROMPOSITION, qMax(0L, from - LeadBytes)),
                                   windowFirst - LeadLines);
        lexFrom = send(Sci::SCI_POSITIONFROMLINE, qMax(0L, leadLine));
        unsure = true;
    }
    const auto* text =
        reinterpret_cast<const char*>(send(Sci::SCI_GETRANGEPOINTER, lexFrom, to - lexFrom));
    lexedAt = LexerCheckpoints::lex(lexing.get(), state, text, to - lexFrom);
    lexedFrom = lexFrom;
    lexedTo = to;
    const QByteArray indicators = windowIndicators(from, to);
    tints.clear();
    // Runs of one indicator, laid over the window.
    for (long at = from; at < to;) {
        const int indicator = indicators.at(qsizetype(at - from));
        long end = at + 1;
        while (end < to && indicators.at(qsizetype(end - from)) == indicator)
            ++end;
        tints.fill(at, end, indicator);
        at = end;
    }
}

// The indicator of each byte of the window: its style's, or its tint's on a web page.
QByteArray ViewColouring::windowIndicators(long from, long to) {
    const long lookFrom =
        pageTints ? send(Sci::SCI_POSITIONFROMLINE,
                         send(Sci::SCI_LINEFROMPOSITION, qMax(0L, from - WebPageTints::LookBack)))
                  : from;
    const long stylesFrom = qMax(lookFrom, lexedFrom);
    const QByteArray lexed =
        stylesOf(lexing.get(), stylesFrom - lexedFrom + lexedAt, to - lexedFrom + lexedAt);
    QByteArray out(to - from, char(-1));
    for (long at = from; at < to; ++at)
        out[qsizetype(at - from)] = char(
            indicatorOfStyle[static_cast<unsigned char>(lexed.at(qsizetype(at - stylesFrom)))]);
    if (!pageTints) return out;
    // Styles before the lexed stretch are not known.
    QByteArray styles(to - lookFrom, char(255));
    styles.replace(qsizetype(stylesFrom - lookFrom), lexed.size(), lexed);
    const auto* text =
        reinterpret_cast<const char*>(send(Sci::SCI_GETRANGEPOINTER, lookFrom, to - lookFrom));
    for (const Tint& t :
         pageTints->tints(text, reinterpret_cast<const unsigned char*>(styles.constData()),
                          to - lookFrom, from - lookFrom, to - lookFrom, lookFrom == 0)) {
        const int indicator = tints.indicatorOf(t.colour);
        for (long k = t.from; k < t.to; ++k)
            out[qsizetype(k + lookFrom - from)] = char(indicator);
    }
    return out;
}

QByteArray ViewColouring::styles(long from, long to) const {
    QByteArray out(qMax(0L, to - from), char(255));
    const long a = qMax(from, lexedFrom);
    const long b = qMin(to, lexedTo);
    if (!valid || b <= a) return out;
    const QByteArray lexed =
        stylesOf(lexing.get(), a - lexedFrom + lexedAt, b - lexedFrom + lexedAt);
    out.replace(qsizetype(a - from), lexed.size(), lexed);
    return out;
}

} // namespace richtext
