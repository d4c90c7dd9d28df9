/*
 * Turns a text file into the list of entries and reports trouble in two ways: a file that does not
 * open leaves its error as the list's single entry, while later trouble comes back as a message
 * and leaves what was parsed in place.
 */
#include "editor/AutoCompleteList.h"

#include "platform/TextCodec.h"

#include <QFile>
#include <cerrno>
#include <cstring>

namespace {
QString systemError(int err, const QString& fallback) {
    const QString text = err ? QString::fromLocal8Bit(std::strerror(err)) : QString();
    return text.isEmpty() ? fallback : text;
}
} // namespace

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
    QFile file(path);
    // Cleared first because a successful call need not reset errno, and an old value would then be
    // reported as the reason.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        list = QStringList{QStringLiteral("Error: ") + path + QStringLiteral(" : ") +
                           systemError(errno, file.errorString())};
        return QString();
    }
    errno = 0;
    const QByteArray bytes = file.readAll();
    const bool readFailed = file.error() != QFileDevice::NoError;
    // Kept before the decoding and parsing below, which may change errno.
    const int readErrno = errno;
    bool overflow = false;
    list = parse(textcodec::decodeNarrow(bytes), &overflow);
    // No blank padding: a drop-down of empty lines helps nobody.
    if (readFailed)
        return path + QStringLiteral("\r\nError: ") + systemError(readErrno, file.errorString());
    if (overflow)
        return path + QStringLiteral("\r\nError: ") +
               QStringLiteral("The file holds more than %1 entries; only the first %1 were "
                              "loaded.")
                   .arg(MaxEntries);
    return QString();
}
