#pragma once
// Searching one file: read it whole (large files are mapped), skip it when binary, find its
// encoding, look for matches, and for a file that matches note each matching line with its
// number and each match with its exact bytes in the file.

#include "rummager/FileText.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rummager {

class Matcher;
class MatchState;
class ReplaceTemplate;

struct MatchHit {
    int64_t rawStart = 0, rawEnd = 0; // the matched bytes of the file
    uint32_t line = 0;                // index of its line in FileResult::lines
    uint32_t start = 0, end = 0;      // within that line's text, in UTF-8 bytes
    uint32_t replacementOffset = 0, replacementLength = 0; // UTF-8, in FileResult::pool
};

struct LineHit {
    int64_t number = 0;                      // 1-based; LF, CR LF and CR each end a line
    uint32_t textOffset = 0, textLength = 0; // UTF-8, in FileResult::pool, no line break
    uint32_t firstMatch = 0, matchCount = 0;
    bool clippedBefore = false, clippedAfter = false; // a long line shown in part
};

struct FileResult {
    std::string path; // as reached from the folder searched
    FileEncoding encoding = FileEncoding::Utf8;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    uint64_t hash = 0; // of the bytes searched, when asked for
    std::vector<LineHit> lines;
    std::vector<MatchHit> matches;
    std::string pool;

    std::string_view lineText(const LineHit& line) const {
        return std::string_view(pool).substr(line.textOffset, line.textLength);
    }
    std::string_view replacement(const MatchHit& match) const {
        return std::string_view(pool).substr(match.replacementOffset, match.replacementLength);
    }
    void clear();
};

struct ScanOptions {
    // 0 keeps whole lines (the command line prints them). Otherwise a longer line is kept in
    // part around each of its matches, one LineHit per match.
    size_t maxLineBytes = 0;
    bool keepHash = false;                        // fill FileResult::hash
    const ReplaceTemplate* replacement = nullptr; // fill each match's replacement
};

enum class ScanOutcome { NoMatch, Matched, Binary, Failed };

class FileScanner {
public:
    FileScanner(const Matcher& matcher, const ScanOptions& options);
    ~FileScanner();
    FileScanner(const FileScanner&) = delete;
    FileScanner& operator=(const FileScanner&) = delete;

    // Reads and searches a file; on Failed, *problem says why. With a folder's descriptor,
    // the file is opened by its name in that folder (the path is still what is reported).
    ScanOutcome scan(const std::string& path, FileResult* out, std::string* problem,
                     int folder = -1, const char* name = nullptr);
    // Searches bytes already read.
    ScanOutcome scanBytes(std::string_view raw, FileResult* out, std::string* problem);
    // The bytes of the file last scanned, until the next scan.
    std::string_view raw() const { return bytes; }

private:
    bool read(const std::string& path, int folder, const char* name, FileResult* out,
              std::string* problem);
    void release();
    void collect(std::string_view text, FileResult* out);

    const Matcher& matcher;
    ScanOptions options;
    std::unique_ptr<MatchState> state;
    FileText fileText;
    char* buffer = nullptr;
    size_t capacity = 0;
    void* mapped = nullptr;
    size_t mappedSize = 0;
    std::string_view bytes;
    std::vector<std::pair<size_t, size_t>> found; // match ranges in the text
};

// The file's bytes with each chosen match replaced by its replacement in the file's
// encoding; everything else, line breaks and BOM included, stays as it was. chosen (null:
// all) tells which matches are replaced. False when a replacement has a character the
// encoding lacks.
bool replacedBytes(std::string_view raw, const FileResult& result, const std::vector<char>* chosen,
                   std::string* out, int* replaced);

} // namespace rummager
