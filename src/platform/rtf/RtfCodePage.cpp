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

// The Symbol font's characters by byte (bytes without one go to U+F0xx, as Windows does).
const char16_t kSymbol[256] = {
    0xF000, 0xF001, 0xF002, 0xF003, 0xF004, 0xF005, 0xF006, 0xF007, 0xF008, 0xF009, 0xF00A, 0xF00B,
    0xF00C, 0xF00D, 0xF00E, 0xF00F, 0xF010, 0xF011, 0xF012, 0xF013, 0xF014, 0xF015, 0xF016, 0xF017,
    0xF018, 0xF019, 0xF01A, 0xF01B, 0xF01C, 0xF01D, 0xF01E, 0xF01F, 0x0020, 0x0021, 0x2200, 0x0023,
    0x2203, 0x0025, 0x0026, 0x220B, 0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393,
    0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F, 0x03A0, 0x0398, 0x03A1, 0x03A3,
    0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F,
    0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, 0x03B7, 0x03B9, 0x03D5, 0x03BA,
    0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9,
    0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0xF07F, 0xF080, 0xF081, 0xF082, 0xF083,
    0xF084, 0xF085, 0xF086, 0xF087, 0xF088, 0xF089, 0xF08A, 0xF08B, 0xF08C, 0xF08D, 0xF08E, 0xF08F,
    0xF090, 0xF091, 0xF092, 0xF093, 0xF094, 0xF095, 0xF096, 0xF097, 0xF098, 0xF099, 0xF09A, 0xF09B,
    0xF09C, 0xF09D, 0xF09E, 0xF09F, 0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663,
    0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193, 0x00B0, 0x00B1, 0x2033, 0x2265,
    0x00D7, 0x221D, 0x2202, 0x2022, 0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5,
    0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229, 0x222A, 0x2283, 0x2287, 0x2284,
    0x2282, 0x2286, 0x2208, 0x2209, 0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5,
    0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3, 0x25CA, 0x2329, 0x00AE, 0x00A9,
    0x2122, 0x2211, 0x239B, 0x239C, 0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA,
    0xF0F0, 0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F, 0x23A0, 0x23A4, 0x23A5, 0x23A6,
    0x23AB, 0x23AC, 0x23AD, 0xF0FF,
};

// The converter name of a code page (Qt's, which are ICU's here), and whether it has
// characters of two bytes. Pages no converter knows read as cp1252.
struct PageName {
    int cp;
    const char* name;
    bool doubleByte;
};

constexpr PageName kPages[] = {
    {437, "IBM437", false},
    {708, "ISO-8859-6", false},
    {737, "ibm-737", false},
    {775, "ibm-775", false},
    {850, "IBM850", false},
    {852, "IBM852", false},
    {855, "ibm-855", false},
    {857, "ibm-857", false},
    {860, "ibm-860", false},
    {861, "ibm-861", false},
    {862, "IBM862", false},
    {863, "ibm-863", false},
    {864, "ibm-864", false},
    {865, "ibm-865", false},
    {866, "IBM866", false},
    {869, "ibm-869", false},
    {874, "windows-874", false},
    {932, "windows-31j", true},
    {936, "GBK", true},
    {949, "windows-949", true},
    {950, "windows-950", true},
    {10000, "macintosh", false},
    {10001, "Shift_JIS", true}, // Mac Japanese: Shift_JIS but for a few symbols
    {10002, "Big5", true},      // Mac Traditional Chinese
    {10003, "EUC-KR", true},    // Mac Korean
    {10006, "x-mac-greek", false},
    {10007, "x-mac-cyrillic", false},
    {10008, "GB2312", true},          // Mac Simplified Chinese
    {10017, "x-mac-cyrillic", false}, // Mac Ukrainian: Mac Cyrillic but for two letters
    {10029, "x-mac-centraleurroman", false},
    {10079, "macintosh", false}, // Mac Icelandic: Mac Roman but for six letters
    {10081, "x-mac-turkish", false},
    {20866, "KOI8-R", false},
    {21866, "KOI8-U", false},
    {28591, "ISO-8859-1", false},
    {28592, "ISO-8859-2", false},
    {28595, "ISO-8859-5", false},
    {28597, "ISO-8859-7", false},
    {28605, "ISO-8859-15", false},
    {65001, "UTF-8", true},
};

const PageName* pageName(int cp) {
    for (const PageName& p : kPages)
        if (p.cp == cp) return &p;
    return nullptr;
}

QByteArray icuName(int cp) {
    if (const PageName* p = pageName(cp)) return p->name;
    return "windows-" + QByteArray::number(cp); // 1250 to 1258
}

} // namespace

int codePageForCharset(int charset) {
    switch (charset) {
    case 77:
        return 10000;
    case 78:
        return 10001;
    case 79:
        return 10003;
    case 80:
        return 10008;
    case 81:
        return 10002;
    case 85:
        return 10006;
    case 86:
        return 10081;
    case 88:
        return 10029;
    case 89:
        return 10007;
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
    if (cp == kSymbolPage || cp == kPrivateSymbolPage) {
        for (int b = 0; b < 256; ++b)
            table_[b] = cp == kSymbolPage ? kSymbol[b] : char16_t(0xF000 + b);
        symbol_ = true;
        return;
    }
    for (int b = 0; b < 256; ++b)
        table_[b] = (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : char16_t(b);
    if (cp == 1252 || cp <= 0) return;
    const PageName* name = pageName(cp);
    dbcs_ = name && name->doubleByte;
    rtl_ = dbcs_; // double-byte text goes character by character anyway
    if (dbcs_) return;
    QStringDecoder dec(icuName(cp).constData());
    if (!dec.isValid()) return; // unknown pages read as cp1252
    for (int b = 0x80; b < 256; ++b) {
        const char byte = char(b);
        dec.resetState();
        const QString s = dec.decode(QByteArrayView(&byte, 1));
        if (s.size() == 1) table_[b] = s.at(0).unicode();
        rtl_ = rtl_ || (table_[b] >= 0x0590 && table_[b] < 0x0900) ||
               (table_[b] >= 0xFB1D && table_[b] < 0xFF00);
    }
}

// Appends to out. The decoder lives for one call, so a double-byte character split between two
// calls would not be joined.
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
    // The lock also covers building a page, so two threads cannot fill one slot. Pages are not
    // removed, and the map holds pointers, so a returned reference stays valid while others are
    // added.
    std::lock_guard<std::mutex> lock(mutex);
    auto& slot = pages[cp];
    if (!slot) slot = std::make_unique<CodePage>(cp);
    return *slot;
}

int symbolPageOf(const QString& fontName, int charset) {
    const QString name = fontName.trimmed();
    // Names are tested before the charset, since these fonts may carry charset 2 too and would
    // then get the Symbol table. Prefixes also catch "Wingdings 2", whereas "Symbol" must be the
    // whole name.
    if (name.startsWith(QLatin1String("Wingdings"), Qt::CaseInsensitive) ||
        name.startsWith(QLatin1String("Webdings"), Qt::CaseInsensitive) ||
        name.startsWith(QLatin1String("Marlett"), Qt::CaseInsensitive) ||
        name.startsWith(QLatin1String("MT Extra"), Qt::CaseInsensitive))
        return kPrivateSymbolPage;
    if (name.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0 || charset == 2)
        return kSymbolPage;
    return 0;
}

int symbolByte(int page, char16_t c) {
    // Private use characters carry their byte in either page: U+F0B7 gives 0xB7.
    if (c >= 0xF000 && c <= 0xF0FF) return c - 0xF000;
    if (page != kSymbolPage) return -1;
    // The first match wins where a character stands twice: U+00AE is at 0xD2 and 0xE2 and gives
    // 0xD2.
    for (int b = 0x20; b < 256; ++b)
        if (kSymbol[b] == c) return b;
    return -1;
}

unsigned char toCp1252(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return uchar(c);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == c && c > 0xFF) return uchar(0x80 + i);
    return 0;
}

} // namespace rtf
