#include "platform/richtext/TintLayer.h"

#include <Qsci/qsciscintilla.h>
#include <algorithm>

namespace richtext {

using Sci = QsciScintillaBase;

long TintLayer::send(unsigned msg, unsigned long w, long l) const {
    return editor->SendScintilla(msg, w, l);
}

int TintLayer::indicatorOf(QRgb colour) {
    colour |= 0xff000000;
    if (auto it = indicators.constFind(colour); it != indicators.constEnd()) return *it;
    const int indicator = FirstIndicator + int(indicators.size());
    if (indicator > LastIndicator) return -1;
    send(Sci::SCI_INDICSETSTYLE, indicator, Sci::INDIC_TEXTFORE);
    send(Sci::SCI_INDICSETFORE, indicator,
         long(qRed(colour) | qGreen(colour) << 8 | qBlue(colour) << 16));
    indicators.insert(colour, indicator);
    return indicator;
}

void TintLayer::fill(long from, long to, int indicator) {
    if (indicator < 0 || to <= from) return;
    send(Sci::SCI_SETINDICATORCURRENT, indicator);
    send(Sci::SCI_INDICATORFILLRANGE, from, to - from);
}

void TintLayer::clear() {
    clear(0, send(Sci::SCI_GETLENGTH));
}

void TintLayer::clear(long from, long to) {
    for (int indicator : std::as_const(indicators)) {
        send(Sci::SCI_SETINDICATORCURRENT, indicator);
        send(Sci::SCI_INDICATORCLEARRANGE, from, to - from);
    }
}

QList<TintLayer::Run> TintLayer::runs(long from, long to) const {
    QList<Run> out;
    for (int indicator : std::as_const(indicators))
        for (long at = from; at < to;) {
            const long end = qMin(to, send(Sci::SCI_INDICATOREND, indicator, at));
            if (end <= at) break;
            if (send(Sci::SCI_INDICATORVALUEAT, indicator, at)) out.append({at, end, indicator});
            at = end;
        }
    std::sort(out.begin(), out.end(), [](const Run& a, const Run& b) { return a.from < b.from; });
    return out;
}

void TintLayer::forget() {
    clear();
    indicators.clear();
}

} // namespace richtext
