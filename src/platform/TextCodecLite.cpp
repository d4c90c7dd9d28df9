#include "platform/TextCodecLite.h"

#include <QStringDecoder>

namespace TextCodecLite {

bool isValidUtf8(const QByteArray& data) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(data);
    return !decoder.hasError();
}

QString decodeWindows1252(const QByteArray& data) {
    // 0x80..0x9F differ from Latin-1; undefined codes map to themselves.
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString out(data.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < data.size(); ++i) {
        const uchar b = uchar(data[i]);
        dst[i] = (b >= 0x80 && b <= 0x9F) ? QChar(high[b - 0x80]) : QChar(b);
    }
    return out;
}

QString decodeNarrow(const QByteArray& data) {
    QByteArray body = data;
    if (body.startsWith("\xEF\xBB\xBF")) body.remove(0, 3);
    return isValidUtf8(body) ? QString::fromUtf8(body) : decodeWindows1252(body);
}

} // namespace TextCodecLite
