#pragma once
// The text of a searched file as UTF-8, whatever its encoding, with the way back from every
// position of that text to the file's own bytes, so a match can be replaced byte-exactly.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rummager {

enum class FileEncoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Windows1252 };

const char* encodingName(FileEncoding encoding);

// The encoding a byte order mark at the start shows; false when there is none (or it is
// UTF-8's: then *bomLength is 3 and *encoding Utf8Bom, and true is returned too).
bool encodingFromBom(const char* data, size_t size, FileEncoding* encoding, size_t* bomLength);

// A file's text in UTF-8. For UTF-8 files it is a view of the bytes after the BOM; files in
// other encodings are decoded into a buffer of the object's own, with a map back.
class FileText {
public:
    // Decodes raw as `encoding`; for UTF-8 only the view is set.
    void assign(const char* raw, size_t size, FileEncoding encoding);

    std::string_view text() const { return view; }
    FileEncoding encoding() const { return enc; }
    // The offset in the file of the text's position `offset` (0 .. text().size()).
    int64_t rawOffset(size_t offset) const {
        return mapped ? int64_t(rawAt[offset]) : int64_t(offset + bom);
    }

private:
    void decodeWindows1252(const unsigned char* raw, size_t size);
    void decodeUtf16(const unsigned char* raw, size_t size, bool littleEndian);
    void append(uint32_t codePoint, uint64_t rawStart);

    FileEncoding enc = FileEncoding::Utf8;
    std::string_view view;
    size_t bom = 0;
    bool mapped = false;
    std::string decoded;
    std::vector<uint64_t> rawAt; // one entry per byte of `decoded`, and one for its end
};

// Appends the UTF-8 form of a code point.
void appendUtf8(std::string& out, uint32_t codePoint);

// Encodes UTF-8 text into a file's encoding. False when a character has no place in it
// (only Windows-1252 lacks characters); *out is then incomplete.
bool encodeText(std::string_view utf8, FileEncoding encoding, std::string* out);

} // namespace rummager
