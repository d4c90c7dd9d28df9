#include "platform/richtext/OpenLimits.h"

#include <QFile>
#include <QLocale>

namespace richtext {

namespace {

QString sizeText(qint64 bytes) {
    const QLocale english(QLocale::English);
    return QStringLiteral("%1 (%2 bytes)")
        .arg(english.formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat),
             english.toString(bytes));
}

} // namespace

qint64 memoryToOpen(qint64 size, FileShape shape) {
    switch (shape) {
    case FileShape::Narrow:
        // The text, room for the rows of long lines, and the line index (four bytes a line,
        // taking lines of 32 bytes).
        return size + size / 8;
    case FileShape::Wide:
        // The file, its decoded text and the UTF-8 of that, beside the editor's copy.
        return 4 * size;
    case FileShape::Rich:
        return 6 * size;
    }
    return size;
}

qint64 availableMemory() {
    QFile info(QStringLiteral("/proc/meminfo"));
    if (!info.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : info.readAll().split('\n')) {
        if (!line.startsWith("MemAvailable:")) continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        bool ok = false;
        const qint64 kb = fields.value(1).toLongLong(&ok);
        return ok ? kb * 1024 : -1;
    }
    return -1;
}

QString refusalToOpen(qint64 size, FileShape shape, qint64 available) {
    if (size > MaxDocumentBytes)
        return QStringLiteral("The file is %1; a document holds at most %2.")
            .arg(sizeText(size), sizeText(MaxDocumentBytes));
    const qint64 needed = memoryToOpen(size, shape);
    if (available >= 0 && needed > available)
        return QStringLiteral("The file is %1; opening it needs about %2 of memory, and %3 is "
                              "free.")
            .arg(sizeText(size), sizeText(needed), sizeText(available));
    return {};
}

QString refusalOfLength(qint64 positions) {
    if (positions <= MaxDocumentBytes) return {};
    return QStringLiteral("The text is %1 characters long, counting each line break as two; a "
                          "document holds at most %2.")
        .arg(QLocale(QLocale::English).toString(positions),
             QLocale(QLocale::English).toString(MaxDocumentBytes));
}

} // namespace richtext
