#include "rummager/FileScan.h"

#include "platform/TextCodec.h"
#include "rummager/ByteScan.h"
#include "rummager/Matcher.h"
#include "rummager/ReplaceTemplate.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rummager {

namespace {

// Bytes looked at for NULs before anything else: a binary file is passed over at once.
constexpr size_t BinaryProbe = 64 * 1024;
// Files from this size on are mapped rather than read.
constexpr size_t MapFrom = 32 * 1024 * 1024;
// What a clipped long line keeps before its match.
constexpr size_t ContextBefore = 120;

inline bool isBreak(char c) {
    return c == '\n' || c == '\r';
}

// Back to the start of a UTF-8 character.
size_t charStart(std::string_view t, size_t at) {
    while (at > 0 && at < t.size() && (static_cast<unsigned char>(t[at]) & 0xC0) == 0x80)
        --at;
    return at;
}

} // namespace

void FileResult::clear() {
    path.clear();
    lines.clear();
    matches.clear();
    pool.clear();
    size = modifiedNs = 0;
    hash = 0;
    encoding = FileEncoding::Utf8;
}

FileScanner::FileScanner(const Matcher& matcher, const ScanOptions& options)
    : matcher(matcher), options(options), state(matcher.newState()) {}

FileScanner::~FileScanner() {
    release();
    std::free(buffer);
}

void FileScanner::release() {
    if (mapped) munmap(mapped, mappedSize);
    mapped = nullptr;
    mappedSize = 0;
    bytes = std::string_view();
}

bool FileScanner::read(const std::string& path, int folder, const char* name, FileResult* out,
                       std::string* problem) {
    release();
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY;
    const int fd = name ? ::openat(folder, name, flags) : ::open(path.c_str(), flags);
    if (fd < 0) {
        *problem = std::strerror(errno);
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        *problem = std::strerror(errno);
        ::close(fd);
        return false;
    }
    out->size = st.st_size;
    out->modifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    size_t size = size_t(st.st_size);
    if (size >= MapFrom) {
        void* p = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) {
            ::close(fd);
            mapped = p;
            mappedSize = size;
            bytes = std::string_view(static_cast<const char*>(p), size);
            return true;
        }
    }
    // One byte more than the size says, to notice a file that grew since.
    size_t used = 0;
    for (;;) {
        if (used + 1 >= capacity || capacity < size + 1) {
            const size_t want = std::max({capacity * 2, size + 1, size_t(64 * 1024)});
            char* grown = static_cast<char*>(std::realloc(buffer, want));
            if (!grown) {
                *problem = std::strerror(ENOMEM);
                ::close(fd);
                return false;
            }
            buffer = grown;
            capacity = want;
        }
        const size_t room = capacity - used;
        const ssize_t n = ::read(fd, buffer + used, room);
        if (n < 0) {
            if (errno == EINTR) continue;
            *problem = std::strerror(errno);
            ::close(fd);
            return false;
        }
        used += size_t(n);
        // A regular file reads short only at its end: no read is needed to see the end.
        if (n == 0 || (size_t(n) < room && used >= size)) break;
    }
    ::close(fd);
    out->size = int64_t(used);
    bytes = std::string_view(buffer, used);
    return true;
}

ScanOutcome FileScanner::scan(const std::string& path, FileResult* out, std::string* problem,
                              int folder, const char* name) {
    if (!read(path, folder, name, out, problem)) return ScanOutcome::Failed;
    const int64_t size = out->size, modified = out->modifiedNs;
    const ScanOutcome outcome = scanBytes(bytes, out, problem);
    out->size = size;
    out->modifiedNs = modified;
    return outcome;
}

ScanOutcome FileScanner::scanBytes(std::string_view raw, FileResult* out, std::string* problem) {
    out->lines.clear();
    out->matches.clear();
    out->pool.clear();
    state->error = 0;
    if (raw.empty()) return ScanOutcome::NoMatch;
    FileEncoding encoding = FileEncoding::Utf8;
    size_t bom = 0;
    const bool marked = encodingFromBom(raw.data(), raw.size(), &encoding, &bom);
    const bool utf16 = encoding == FileEncoding::Utf16LE || encoding == FileEncoding::Utf16BE;
    if (!utf16 && hasNul(raw.data(), std::min(raw.size(), BinaryProbe))) return ScanOutcome::Binary;
    if (!utf16) {
        if (!matcher.mayMatch(raw.data(), raw.size())) return ScanOutcome::NoMatch;
        if (!marked && !isUtf8(raw.data(), raw.size())) encoding = FileEncoding::Windows1252;
        if (marked && !isUtf8(raw.data() + bom, raw.size() - bom))
            encoding = FileEncoding::Windows1252; // a BOM before bytes that are not UTF-8
    }
    fileText.assign(raw.data(), raw.size(), encoding);
    const std::string_view text = fileText.text();

    found.clear();
    std::string_view lineBreak;
    size_t pos = 0, s, e;
    while (pos <= text.size() && matcher.find(*state, text, pos, &s, &e)) {
        // The empty end after a final line break is no line.
        if (s == text.size() && (s == 0 || isBreak(text[s - 1]))) break;
        found.emplace_back(s, e);
        if (options.replacement) {
            // Made now, while the groups of this match are known.
            if (options.replacement->usesLineBreak() && lineBreak.empty()) {
                textcodec::LineEndingScanner scanner;
                scanner.feed(text.data(), qsizetype(text.size()));
                scanner.finish();
                lineBreak = textcodec::lineBreak(scanner.convention());
            }
            MatchHit hit;
            hit.replacementOffset = uint32_t(out->pool.size());
            options.replacement->expand(matcher, *state, text, lineBreak, &out->pool);
            hit.replacementLength = uint32_t(out->pool.size() - hit.replacementOffset);
            out->matches.push_back(hit);
        }
        if (e == s && s >= text.size()) break;
        pos = e > s ? e : nextCharacter(text, s);
    }
    if (state->error && found.empty()) {
        *problem = "the regular expression gave up on this file (error " +
                   std::to_string(state->error) + ")";
        return ScanOutcome::Failed;
    }
    if (found.empty()) return ScanOutcome::NoMatch;
    if (!utf16 && raw.size() > BinaryProbe &&
        hasNul(raw.data() + BinaryProbe, raw.size() - BinaryProbe)) {
        out->matches.clear();
        out->pool.clear();
        return ScanOutcome::Binary;
    }
    out->encoding = encoding;
    if (options.keepHash) out->hash = contentHash(raw.data(), raw.size());
    collect(text, out);
    return ScanOutcome::Matched;
}

void FileScanner::collect(std::string_view text, FileResult* out) {
    const bool replacing = options.replacement != nullptr;
    if (!replacing) out->matches.resize(found.size());
    int64_t lineNumber = 1;
    size_t counted = 0;
    size_t lineStart = 0, lineEnd = 0; // of the current LineHit's text in `text`
    bool haveLine = false, longLine = false;
    const bool crToo = std::memchr(text.data(), '\r', text.size()) != nullptr;
    for (size_t i = 0; i < found.size(); ++i) {
        const size_t s = found[i].first, e = found[i].second;
        MatchHit& hit = out->matches[i];
        hit.rawStart = fileText.rawOffset(s);
        hit.rawEnd = fileText.rawOffset(e);
        if (!haveLine || longLine || s > lineEnd) {
            lineNumber += countLineBreaks(text.data(), text.size(), counted, s, crToo);
            counted = s;
            size_t ls = s;
            while (ls > 0 && !isBreak(text[ls - 1]))
                --ls;
            const size_t last = e > s ? e - 1 : s;
            const char* br = last < text.size()
                                 ? findEither(text.data() + last, text.size() - last, '\n', '\r')
                                 : nullptr;
            size_t le = br ? size_t(br - text.data()) : text.size();
            longLine = options.maxLineBytes && le - ls > options.maxLineBytes;
            LineHit line;
            line.number = lineNumber;
            if (longLine) {
                const size_t from =
                    charStart(text, s > ls + ContextBefore ? s - ContextBefore : ls);
                size_t to = std::min(le, from + options.maxLineBytes);
                if (to < le) to = charStart(text, to);
                line.clippedBefore = from > ls;
                line.clippedAfter = to < le;
                ls = from;
                le = to;
            }
            // A line's text goes into the pool after the replacements made while searching.
            line.textOffset = uint32_t(out->pool.size());
            out->pool.append(text.substr(ls, le - ls));
            line.textLength = uint32_t(le - ls);
            line.firstMatch = uint32_t(i);
            out->lines.push_back(line);
            lineStart = ls;
            lineEnd = le;
            haveLine = true;
        }
        LineHit& line = out->lines.back();
        ++line.matchCount;
        hit.line = uint32_t(out->lines.size() - 1);
        hit.start = uint32_t(std::min(s, lineEnd) - lineStart);
        hit.end = uint32_t(std::clamp(e, std::min(s, lineEnd), lineEnd) - lineStart);
    }
}

bool replacedBytes(std::string_view raw, const FileResult& result, const std::vector<char>* chosen,
                   std::string* out, int* replaced) {
    out->clear();
    out->reserve(raw.size() + raw.size() / 16);
    std::string encoded;
    int64_t copied = 0;
    *replaced = 0;
    for (size_t i = 0; i < result.matches.size(); ++i) {
        if (chosen && !(*chosen)[i]) continue;
        const MatchHit& m = result.matches[i];
        if (!encodeText(result.replacement(m), result.encoding, &encoded)) return false;
        out->append(raw.substr(size_t(copied), size_t(m.rawStart - copied)));
        out->append(encoded);
        copied = m.rawEnd;
        ++*replaced;
    }
    out->append(raw.substr(size_t(copied)));
    return true;
}

} // namespace rummager
