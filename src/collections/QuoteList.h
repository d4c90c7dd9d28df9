#pragma once
// The quotes file and the searches over its quotes, without widgets.
// A quotes file holds one quote per line; empty lines are skipped, quotes are kept exactly as
// written. A line ends with CR LF, CR or LF.

#include <QString>
#include <QStringList>

namespace quotes {

// What a list shows at most: longer lines and lines past the count are left out, a larger
// file is read only this far (one message says so).
constexpr int MaxQuotes = 1000000;
constexpr int MaxQuoteLength = 4096;
constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;

struct LoadResult {
    QStringList lines;      // the quotes, then the error line when reading failed
    bool opened = false;    // false: the file could not be opened; lines holds the error line
    int droppedLines = 0;   // lines left out by the caps
    bool truncated = false; // the file was larger than MaxFileBytes
};

LoadResult load(const QString& path);
QStringList split(const QString& text, int* dropped = nullptr);

// The message about the caps, or "" when nothing was left out.
QString cappedMessage(const QString& path, const LoadResult& result);

// Find next: starts one after position (at 0 when position is at the last quote or beyond)
// and returns the first quote from there holding search, ignoring case. Without a match it
// returns the number of quotes, so the next search starts again at the top.
int findNext(const QStringList& quotes, const QString& search, int position);

} // namespace quotes
