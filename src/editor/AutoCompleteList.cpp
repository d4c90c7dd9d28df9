#include "editor/AutoCompleteList.h"

#include "platform/CheckedRead.h"
#include "platform/TextCodec.h"

void AutoCompleteList::setNotLoaded() {
    list = QStringList{QString(QChar(0))};
}

// An empty list counts as loaded: a file of nothing but "#" lines is not the same as no file.
bool AutoCompleteList::isLoaded() const {
    return !(list.size() == 1 && list.first() == QString(QChar(0)));
}

QStringList AutoCompleteList::parse(const QString& text, bool* overflow) {
    QStringList out;
    if (overflow) *overflow = false;
    qsizetype at = 0;
    const qsizetype n = text.size();
    while (at < n) {
        qsizetype stop = at;
        while (stop < n && text.at(stop) != QLatin1Char('\r') && text.at(stop) != QLatin1Char('\n'))
            ++stop;
        const QStringView line = QStringView(text).mid(at, stop - at);
        // CR LF ends a line; so do a lone LF or CR, as other editors write them.
        at = stop;
        if (at < n && text.at(at) == QLatin1Char('\r')) ++at;
        if (at < n && text.at(at) == QLatin1Char('\n')) ++at;
        if (line.isEmpty() || line.front() == QLatin1Char('#')) continue;
        // Tested only once a line has proved to be an entry, so 999 entries followed by blank or
        // "#" lines are not an overflow; a 1000th entry is.
        if (out.size() == MaxEntries) {
            if (overflow) *overflow = true;
            break;
        }
        out.append(line.toString());
    }
    return out;
}

QString AutoCompleteList::load(const QString& path) {
    // A pipe or device named here cannot hang or flood the start: only a regular file is read,
    // and only so far.
    const checkedread::Result read = checkedread::readFile(path, MaxFileBytes);
    if (!read.ok) {
        list = QStringList{QStringLiteral("Error: ") + path + QStringLiteral(" : ") +
                           read.failure.description};
        return QString();
    }
    bool overflow = false;
    QByteArray bytes = read.data;
    // A line cut by the limit is no entry.
    if (read.truncated) bytes.truncate(qMax(bytes.lastIndexOf('\n'), bytes.lastIndexOf('\r')) + 1);
    list = parse(textcodec::decodeNarrow(bytes), &overflow);
    // No blank padding: a drop-down of empty lines helps nobody.
    if (overflow)
        return path + QStringLiteral("\r\nError: ") +
               QStringLiteral("The file holds more than %1 entries; only the first %1 were "
                              "loaded.")
                   .arg(MaxEntries);
    if (read.truncated)
        return path + QStringLiteral("\r\nError: ") +
               QStringLiteral("Only the first %1 of the file were read.")
                   .arg(checkedread::sizeText(MaxFileBytes));
    return QString();
}
