#include "platform/rtf/RtfCodePage.h"

#include <QStringDecoder>
#include <map>
#include <memory>
#include <mutex>

namespace rtf {

namespace {

// cp1252 at 0x80..0x9F; the rest of the page is Latin-1. Undefined bytes keep their value,
// as Windows does.
const char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QByteArray icuName(int cp) {
    switch (cp) {
    case 437:
        return "IBM437";
    case 850:
        return "IBM850";
    case 852:
        return "IBM852";
    case 866:
        return "IBM866";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 10000:
        return "macintosh";
    default:
        return "windows-" + QByteArray::number(cp);
    }
}

} // namespace

int codePageForCharset(int charset) {
    switch (charset) {
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 0;
    }
}

CodePage::CodePage(int cp) : cp_(cp) {
    for (int b = 0; b < 256; ++b)
        table_[b] = (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : char16_t(b);
    if (cp == 1252 || cp <= 0) return;
    dbcs_ = cp == 932 || cp == 936 || cp == 949 || cp == 950;
    if (dbcs_) return;
    QStringDecoder dec(icuName(cp).constData());
    if (!dec.isValid()) return; // unknown pages read as cp1252
    for (int b = 0x80; b < 256; ++b) {
        const char byte = char(b);
        dec.resetState();
        const QString s = dec.decode(QByteArrayView(&byte, 1));
        if (s.size() == 1) table_[b] = s.at(0).unicode();
    }
}

void CodePage::decode(const QByteArray& bytes, QString& out) const {
    if (dbcs_) {
        QStringDecoder dec(icuName(cp_).constData());
        if (dec.isValid()) {
            out += dec.decode(bytes);
            return;
        }
    }
    for (char c : bytes)
        out += QChar(table_[uchar(c)]);
}

const CodePage& codePage(int cp) {
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<CodePage>> pages;
    std::lock_guard<std::mutex> lock(mutex);
    auto& slot = pages[cp];
    if (!slot) slot = std::make_unique<CodePage>(cp);
    return *slot;
}

unsigned char toCp1252(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return uchar(c);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == c && c > 0xFF) return uchar(0x80 + i);
    return 0;
}

} // namespace rtf
