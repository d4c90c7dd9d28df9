#include "platform/rtf/Rtf.h"

namespace rtf {

bool looksLikeRtf(const QByteArray& data) {
    int i = 0;
    while (i < data.size() &&
           (data[i] == ' ' || data[i] == '\r' || data[i] == '\n' || data[i] == '\t'))
        ++i;
    return data.mid(i, 5) == "{\\rtf";
}

} // namespace rtf
