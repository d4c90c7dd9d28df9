/*
 * Turns the comma-separated tab text into integers without rejecting any input: CreateTabStops()
 * splits the text and lenientNumber() reads each piece, giving 0 for one it cannot read.
 */
#include "options/TabStops.h"

#include <cmath>
#include <limits>

namespace TabStops {

// "7 20x" loses its blank and stops at the "x", giving 720.
double lenientNumber(const QString& text) {
    QString compact;
    for (QChar c : text)
        if (c != ' ' && c != '\t') compact += c;
    int i = 0;
    const int n = int(compact.size());
    QString number;
    if (i < n && (compact[i] == '+' || compact[i] == '-')) number += compact[i++];
    bool digits = false;
    while (i < n && compact[i].isDigit()) {
        number += compact[i++];
        digits = true;
    }
    if (i < n && compact[i] == '.') {
        number += compact[i++];
        while (i < n && compact[i].isDigit()) {
            number += compact[i++];
            digits = true;
        }
    }
    if (!digits) return 0;
    // An exponent counts only when it has digits: "1e3" is 1000, while "12e+" stays 12.
    if (i < n && (compact[i] == 'e' || compact[i] == 'E')) {
        QString exponent = QStringLiteral("e");
        int j = i + 1;
        if (j < n && (compact[j] == '+' || compact[j] == '-')) exponent += compact[j++];
        bool expDigits = false;
        while (j < n && compact[j].isDigit()) {
            exponent += compact[j++];
            expDigits = true;
        }
        if (expDigits) number += exponent;
    }
    bool ok = false;
    const double v = number.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

QVector<int> CreateTabStops(const QString& text) {
    QVector<int> table;
    // split() would turn empty text into one empty piece and so into a single 0. "720,,1440" does
    // give 720, 0, 1440.
    if (text.isEmpty()) return table;
    for (const QString& piece : text.split(',')) {
        double v = std::nearbyint(lenientNumber(piece)); // default rounding: halves to even
        // Clamped first, because converting a double outside the int range is undefined.
        v = qBound(double(std::numeric_limits<int>::min()), v,
                   double(std::numeric_limits<int>::max()));
        table.append(int(v));
    }
    return table;
}

} // namespace TabStops
