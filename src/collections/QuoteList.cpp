/*
 * Reads a quotes file into a capped list, words the notice about what the caps left out, and
 * searches the list. Reading and splitting are handed to shared helpers; a failed read gives a
 * single error line in place of quotes.
 */
#include "collections/QuoteList.h"

#include "collections/TextFileRead.h"
#include "platform/TextCodec.h"

#include <QStringMatcher>

namespace quotes {

QStringList split(const QString& text, int* dropped) {
    return textcodec::listLines(text, MaxQuoteLength, MaxQuotes, dropped);
}

LoadResult load(const QString& path) {
    LoadResult result;
    const collections::TextFileRead read = collections::readTextFile(path, MaxFileBytes);
    // Taken over before the failure check, so a caller can tell a file that never opened from one
    // that failed while being read.
    result.opened = read.opened;
    if (!read.ok) {
        result.lines << QStringLiteral("Error: ") + path + QStringLiteral(" : ") + read.error;
        return result;
    }
    result.truncated = read.truncated;
    result.lines = split(read.text, &result.droppedLines);
    return result;
}

QString cappedMessage(const QString& path, const LoadResult& result) {
    if (result.droppedLines == 0 && !result.truncated) return {};
    QString text = QStringLiteral("Quotes ") + path;
    if (result.droppedLines > 0)
        text += QStringLiteral("\r\n%1 line(s) were left out: a quotes list holds at most %2 "
                               "quotes of at most %3 characters each.")
                    .arg(result.droppedLines)
                    .arg(MaxQuotes)
                    .arg(MaxQuoteLength);
    if (result.truncated) text += QStringLiteral("\r\n") + collections::truncatedNote(MaxFileBytes);
    return text;
}

int findNext(const QStringList& quotes, const QString& search, int position) {
    const int n = int(quotes.size());
    // With 5 quotes, position 2 starts at 3, while 4 or 5 (the result without a match) starts at
    // 0. An empty list also starts at 0 and returns 0, its size.
    int at = position >= n - 1 ? 0 : position + 1;
    if (at < 0) at = 0;
    const QStringMatcher matcher(search, Qt::CaseInsensitive);
    for (; at < n; ++at)
        if (matcher.indexIn(quotes.at(at)) >= 0) return at;
    return n;
}

} // namespace quotes
