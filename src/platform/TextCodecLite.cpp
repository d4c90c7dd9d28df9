/*
 * Offers the UTF-8 check and the narrow decoding on whole byte arrays, with validation and
 * Windows-1252 decoding passed on to textcodec.
 */
#include "platform/TextCodecLite.h"

#include "platform/TextCodec.h"

namespace TextCodecLite {

bool isValidUtf8(const QByteArray& data) {
    return textcodec::isValidUtf8(data.constData(), data.size());
}

QString decodeWindows1252(const QByteArray& data) {
    return textcodec::decode(data.constData(), data.size(), textcodec::Encoding::Windows1252);
}

QString decodeNarrow(const QByteArray& data) {
    QByteArray body = data;
    // Changes only the local copy; the caller's array keeps its mark.
    if (body.startsWith("\xEF\xBB\xBF")) body.remove(0, 3);
    return isValidUtf8(body) ? QString::fromUtf8(body) : decodeWindows1252(body);
}

} // namespace TextCodecLite
