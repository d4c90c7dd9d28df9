#include "platform/rtf/Rtf.h"

namespace rtf {

bool looksLikeRtf(const QByteArray& data) {
    int i = 0;
    while (i < data.size() &&
           (data[i] == ' ' || data[i] == '\r' || data[i] == '\n' || data[i] == '\t'))
        ++i;
    return data.mid(i, 5) == "{\\rtf";
}

QByteArray keptRtf(const QTextFormat& format, int property) {
    return format.stringProperty(property).toLatin1();
}

void setKeptRtf(QTextFormat& format, const QByteArray& bytes, int property) {
    format.setProperty(property, QString::fromLatin1(bytes));
}

} // namespace rtf
