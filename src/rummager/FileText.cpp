#include "rummager/FileText.h"

#include "platform/TextCodec.h"

#include <QString>
#include <array>
#include <cstring>

namespace rummager {

namespace {

// The code point of each Windows-1252 byte, taken from the editor's own codec so a file
// reads the same in both programs.
const std::array<uint32_t, 256>& windows1252Table() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const char c = char(b);
            const QString s = textcodec::decode(&c, 1, textcodec::Encoding::Windows1252);
            t[b] = s.isEmpty() ? uint32_t(b) : s.at(0).unicode();
        }
        return t;
    }();
    return table;
}

textcodec::Encoding codecEncoding(FileEncoding encoding) {
    switch (encoding) {
    case FileEncoding::Utf16LE:
        return textcodec::Encoding::Utf16LENoBom;
    case FileEncoding::Utf16BE:
        return textcodec::Encoding::Utf16BENoBom;
    case FileEncoding::Windows1252:
        return textcodec::Encoding::Windows1252;
    case FileEncoding::Utf8:
    case FileEncoding::Utf8Bom:
        break;
    }
    return textcodec::Encoding::Utf8;
}

} // namespace

const char* encodingName(FileEncoding encoding) {
    switch (encoding) {
    case FileEncoding::Utf8:
        return "UTF-8";
    case FileEncoding::Utf8Bom:
        return "UTF-8 with BOM";
    case FileEncoding::Utf16LE:
        return "UTF-16 LE";
    case FileEncoding::Utf16BE:
        return "UTF-16 BE";
    case FileEncoding::Windows1252:
        return "Windows-1252";
    }
    return "";
}

bool encodingFromBom(const char* data, size_t size, FileEncoding* encoding, size_t* bomLength) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    if (size >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
        *encoding = FileEncoding::Utf8Bom;
        *bomLength = 3;
        return true;
    }
    if (size >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        *encoding = FileEncoding::Utf16LE;
        *bomLength = 2;
        return true;
    }
    if (size >= 2 && p[0] == 0xFE && p[1] == 0xFF) {
        *encoding = FileEncoding::Utf16BE;
        *bomLength = 2;
        return true;
    }
    return false;
}

void appendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

void FileText::assign(const char* raw, size_t size, FileEncoding encoding) {
    enc = encoding;
    const auto* bytes = reinterpret_cast<const unsigned char*>(raw);
    switch (encoding) {
    case FileEncoding::Utf8:
    case FileEncoding::Utf8Bom:
        bom = encoding == FileEncoding::Utf8Bom ? 3 : 0;
        mapped = false;
        view = std::string_view(raw + bom, size - bom);
        return;
    case FileEncoding::Windows1252:
        bom = 0;
        decodeWindows1252(bytes, size);
        break;
    case FileEncoding::Utf16LE:
    case FileEncoding::Utf16BE:
        bom = 2;
        decodeUtf16(bytes, size, encoding == FileEncoding::Utf16LE);
        break;
    }
    mapped = true;
    view = decoded;
}

void FileText::append(uint32_t codePoint, uint64_t rawStart) {
    appendUtf8(decoded, codePoint);
    rawAt.resize(decoded.size(), rawStart);
}

void FileText::decodeWindows1252(const unsigned char* raw, size_t size) {
    const auto& table = windows1252Table();
    decoded.clear();
    rawAt.clear();
    decoded.reserve(size + size / 8);
    rawAt.reserve(size + size / 8 + 1);
    for (size_t i = 0; i < size; ++i) {
        if (raw[i] < 0x80) {
            decoded += char(raw[i]);
            rawAt.push_back(i);
        } else {
            append(table[raw[i]], i);
        }
    }
    rawAt.push_back(size);
}

void FileText::decodeUtf16(const unsigned char* raw, size_t size, bool littleEndian) {
    decoded.clear();
    rawAt.clear();
    decoded.reserve(size / 2 + 16);
    rawAt.reserve(size / 2 + 17);
    auto unitAt = [&](size_t i) {
        return littleEndian ? uint32_t(raw[i]) | uint32_t(raw[i + 1]) << 8
                            : uint32_t(raw[i]) << 8 | uint32_t(raw[i + 1]);
    };
    size_t i = 2;
    for (; i + 1 < size; i += 2) {
        uint32_t c = unitAt(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < size) {
            const uint32_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                append(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00), i);
                i += 2;
                continue;
            }
        }
        if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD; // a lone half of a pair
        append(c, i);
    }
    // An odd byte at the end belongs to no character; it stays where it is.
    rawAt.push_back(i < size ? i : size);
}

bool encodeText(std::string_view utf8, FileEncoding encoding, std::string* out) {
    out->clear();
    if (encoding == FileEncoding::Utf8 || encoding == FileEncoding::Utf8Bom) {
        out->assign(utf8);
        return true;
    }
    const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    bool lossless = true;
    const QByteArray bytes = textcodec::encode(text, codecEncoding(encoding), &lossless);
    out->assign(bytes.constData(), size_t(bytes.size()));
    return lossless;
}

} // namespace rummager
