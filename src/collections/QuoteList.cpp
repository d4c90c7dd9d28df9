#include "collections/QuoteList.h"

#include "collections/TextFileRead.h"

#include <QStringMatcher>

namespace quotes {

QStringList split(const QString& text, int* dropped) {
    QStringList lines;
    int left = 0;
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    qsizetype start = 0;
    auto take = [&](qsizetype end) {
        const qsizetype length = end - start;
        if (length == 0) return;
        if (length > MaxQuoteLength || lines.size() >= MaxQuotes)
            ++left;
        else
            lines << QString(p + start, length);
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = p[i];
        if (c != u'\r' && c != u'\n') continue;
        take(i);
        if (c == u'\r' && i + 1 < n && p[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    take(n);
    if (dropped) *dropped = left;
    return lines;
}

LoadResult load(const QString& path) {
    LoadResult result;
    const collections::TextFileRead read = collections::readTextFile(path, MaxFileBytes);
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
    int at = position >= n - 1 ? 0 : position + 1;
    if (at < 0) at = 0;
    const QStringMatcher matcher(search, Qt::CaseInsensitive);
    for (; at < n; ++at)
        if (matcher.indexIn(quotes.at(at)) >= 0) return at;
    return n;
}

} // namespace quotes
