#include "platform/richtext/ViewColouring.h"

#include <QByteArray>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

namespace richtext {

using Sci = QsciScintillaBase;

ViewColouring::ViewColouring(QsciScintilla* shown, QsciLexer* lexer)
    : shown(shown), lexing(std::make_unique<QsciScintilla>()), lexer(lexer) {
    lexing->setUtf8(true);
    lexer->setParent(lexing.get());
    lexing->setLexer(lexer);
    // One indicator for each colour the lexer gives other than its default.
    QHash<QRgb, int> indicatorOfColour;
    const QRgb plain = lexer->defaultColor().rgb();
    for (int style = 0; style < 256; ++style) {
        indicatorOfStyle[style] = -1;
        if (style >= Sci::STYLE_DEFAULT && style <= Sci::STYLE_LASTPREDEFINED) continue;
        const QRgb colour = lexer->color(style).rgb();
        if (colour == plain) continue;
        auto it = indicatorOfColour.find(colour);
        if (it == indicatorOfColour.end()) {
            if (FirstIndicator + indicatorsUsed > LastIndicator) continue;
            const int indicator = FirstIndicator + indicatorsUsed++;
            send(Sci::SCI_INDICSETSTYLE, indicator, Sci::INDIC_TEXTFORE);
            send(Sci::SCI_INDICSETFORE, indicator,
                 long(qRed(colour) | qGreen(colour) << 8 | qBlue(colour) << 16));
            it = indicatorOfColour.insert(colour, indicator);
        }
        indicatorOfStyle[style] = *it;
    }
}

ViewColouring::~ViewColouring() {
    clear();
}

long ViewColouring::send(unsigned msg, unsigned long w, long l) const {
    return shown->SendScintilla(msg, w, l);
}

void ViewColouring::clear() {
    const long length = send(Sci::SCI_GETLENGTH);
    for (int k = 0; k < indicatorsUsed; ++k) {
        send(Sci::SCI_SETINDICATORCURRENT, FirstIndicator + k);
        send(Sci::SCI_INDICATORCLEARRANGE, 0, length);
    }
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
    const long leadLine =
        qMax(send(Sci::SCI_LINEFROMPOSITION, qMax(0L, from - LeadBytes)), windowFirst - LeadLines);
    const long lexFrom = send(Sci::SCI_POSITIONFROMLINE, qMax(0L, leadLine));
    const long to =
        windowLast >= rows ? send(Sci::SCI_GETLENGTH) : send(Sci::SCI_POSITIONFROMLINE, windowLast);
    const auto* text =
        reinterpret_cast<const char*>(send(Sci::SCI_GETRANGEPOINTER, lexFrom, to - lexFrom));
    lexing->SendScintilla(Sci::SCI_CLEARALL);
    lexing->SendScintilla(Sci::SCI_APPENDTEXT, uintptr_t(to - lexFrom), text);
    lexing->SendScintilla(Sci::SCI_COLOURISE, 0L, -1L);
    lexedFrom = lexFrom;
    lexedTo = to;
    clear();
    // Runs of one indicator, laid over the window.
    int runIndicator = -1;
    long runStart = 0;
    auto endRun = [&](long at) {
        if (runIndicator >= 0 && at > runStart) {
            send(Sci::SCI_SETINDICATORCURRENT, runIndicator);
            send(Sci::SCI_INDICATORFILLRANGE, runStart, at - runStart);
        }
    };
    // The window's styles in one call: each character followed by its style byte.
    struct {
        struct {
            long cpMin, cpMax;
        } chrg;
        char* text;
    } range{{from - lexFrom, to - lexFrom}, nullptr};
    QByteArray styled(2 * (to - from) + 2, '\0');
    range.text = styled.data();
    lexing->SendScintilla(Sci::SCI_GETSTYLEDTEXT, 0UL, static_cast<void*>(&range));
    for (long at = from; at < to; ++at) {
        const int style = static_cast<unsigned char>(styled.at(qsizetype(2 * (at - from) + 1)));
        const int indicator = indicatorOfStyle[style];
        if (indicator == runIndicator) continue;
        endRun(at);
        runIndicator = indicator;
        runStart = at;
    }
    endRun(to);
}

QByteArray ViewColouring::styles(long from, long to) const {
    QByteArray out(qMax(0L, to - from), char(255));
    const long a = qMax(from, lexedFrom);
    const long b = qMin(to, lexedTo);
    if (!valid || b <= a) return out;
    struct {
        struct {
            long cpMin, cpMax;
        } chrg;
        char* text;
    } range{{a - lexedFrom, b - lexedFrom}, nullptr};
    QByteArray styled(2 * (b - a) + 2, '\0');
    range.text = styled.data();
    lexing->SendScintilla(Sci::SCI_GETSTYLEDTEXT, 0UL, static_cast<void*>(&range));
    for (long at = a; at < b; ++at)
        out[qsizetype(at - from)] = styled.at(qsizetype(2 * (at - a) + 1));
    return out;
}

} // namespace richtext
