#pragma once
// The tab-stop table built from the "Tabs" setting: comma-separated positions in twips.

#include <QString>
#include <QVector>

namespace TabStops {

// Reads a number the lenient way: blanks anywhere are skipped, reading stops at the first
// character that cannot continue the number, and text that does not begin with one is 0.
double lenientNumber(const QString& text);

// Empty text gives an empty table; otherwise one entry per comma-separated piece, each
// rounded to the nearest integer (halves to even).
QVector<int> CreateTabStops(const QString& text);

} // namespace TabStops
