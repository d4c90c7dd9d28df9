#pragma once
// What is looked for, compiled once and shared by every search thread: literal text (found
// with memchr on its rarest byte) or a Perl-compatible regular expression (PCRE2 with its
// JIT), with or without case, whole words only, within a line or across lines.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace rummager {

struct SearchQuery {
    std::string pattern; // UTF-8
    bool ignoreCase = false;
    bool wholeWord = false;
    bool regex = false;
    bool multiLine = false; // matches may span line breaks (regular expressions only)
};

// What one search thread needs of its own to run a compiled pattern.
class MatchState {
public:
    ~MatchState();
    MatchState(const MatchState&) = delete;
    MatchState& operator=(const MatchState&) = delete;
    int error = 0; // the last error of a regular expression on a text, 0 if none

private:
    friend class Matcher;
    explicit MatchState(void* code);
    void* data = nullptr;    // pcre2_match_data_8
    void* context = nullptr; // pcre2_match_context_8
    void* stack = nullptr;   // pcre2_jit_stack_8
};

class Matcher {
public:
    // Null, with the reason in *error, when the pattern cannot be used.
    static std::unique_ptr<Matcher> compile(const SearchQuery& query, std::string* error);
    ~Matcher();
    Matcher(const Matcher&) = delete;
    Matcher& operator=(const Matcher&) = delete;

    std::unique_ptr<MatchState> newState() const;

    const SearchQuery& query() const { return q; }

    // On the raw bytes of a file in an ASCII-compatible encoding: false when no match can be
    // there, whichever of UTF-8 or Windows-1252 the bytes are.
    bool mayMatch(const char* data, size_t size) const;
    // True when mayMatch finds exactly the matches of an ASCII pattern: a file with no raw
    // match needs no decoding.
    bool rawSearchIsExact() const { return rawExact; }

    // The leftmost match that starts at or after `from` in valid UTF-8 text. A match never
    // spans a line break unless the query is multi-line. Returns false when there is none, or
    // when the regular expression gave up on this text (state.failed() then tells why).
    bool find(MatchState& state, std::string_view text, size_t from, size_t* start,
              size_t* end) const;

    // Capturing groups of the last match found with `state` (regular expressions only).
    int groupCount() const { return groups; }
    // False when the group took no part in the match.
    bool group(const MatchState& state, int number, size_t* start, size_t* end) const;
    // The number of a named group, or -1.
    int groupNumber(const std::string& name) const;

private:
    Matcher() = default;
    bool findLiteral(std::string_view text, size_t from, size_t* start, size_t* end) const;
    bool findRaw(const char* data, size_t size, size_t from, size_t* start) const;
    bool findPcre(MatchState& state, std::string_view text, size_t from, size_t* start,
                  size_t* end) const;
    bool pcreAt(MatchState& state, std::string_view text, size_t length, size_t from, size_t* start,
                size_t* end) const;
    bool wordBoundsOk(std::string_view text, size_t start, size_t end) const;

    SearchQuery q;
    // Literal search: the needle, lower-cased for a case-free ASCII search, and the byte it
    // is found by (the rarest), with its other case.
    std::string needle;
    bool foldAscii = false;
    size_t rareIndex = 0;
    unsigned char rareA = 0, rareB = 0;
    bool rawExact = false;
    // Prefilter for the other cases: an ASCII byte every match holds (either case), if any.
    bool hasRequired = false;
    unsigned char requiredA = 0, requiredB = 0;
    // PCRE2 (regular expressions and case-free non-ASCII text).
    void* code = nullptr; // pcre2_code_8
    bool jit = false;
    bool checkWords = false; // word bounds checked by hand (literal text)
    int groups = 0;
};

// The character classes whole-word search uses, for UTF-8 text.
bool isWordCodePoint(uint32_t c);
// The start of the character after the one at `at` in valid UTF-8.
size_t nextCharacter(std::string_view text, size_t at);

} // namespace rummager
