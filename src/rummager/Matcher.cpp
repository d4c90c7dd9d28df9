#include "rummager/Matcher.h"

#include "rummager/ByteScan.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <QChar>
#include <cstring>

namespace rummager {

MatchState::MatchState(void* compiled) {
    auto* code = static_cast<pcre2_code*>(compiled);
    if (!code) return;
    data = pcre2_match_data_create_from_pattern(code, nullptr);
    auto* c = pcre2_match_context_create(nullptr);
    auto* s = pcre2_jit_stack_create(32 * 1024, 8 * 1024 * 1024, nullptr);
    pcre2_jit_stack_assign(c, nullptr, s);
    context = c;
    stack = s;
}

MatchState::~MatchState() {
    if (data) pcre2_match_data_free(static_cast<pcre2_match_data*>(data));
    if (context) pcre2_match_context_free(static_cast<pcre2_match_context*>(context));
    if (stack) pcre2_jit_stack_free(static_cast<pcre2_jit_stack*>(stack));
}

namespace {

inline pcre2_code* asCode(void* p) {
    return static_cast<pcre2_code*>(p);
}

inline unsigned char lowerAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? c | 0x20 : c;
}
inline unsigned char upperAscii(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? c & ~0x20 : c;
}

// How often a byte turns up in web pages, style sheets and scripts, roughly: the literal
// search looks for the needle's rarest byte with memchr and checks the rest around it.
int frequency(unsigned char c) {
    static const char common[] = " etaoinsrlhdcum\n<>\"=/pfgyw.b-v:,;k\t";
    if (const char* at = static_cast<const char*>(std::memchr(common, c, sizeof common - 1)))
        return 255 - int(at - common);
    if (c >= 'a' && c <= 'z') return 150;
    if (c >= '0' && c <= '9') return 140;
    if (std::strchr("(){}_#'", c) && c) return 130;
    if (c >= 'A' && c <= 'Z') return std::strchr("ETAOINSRCDLPM", c) ? 125 : 110;
    if (c >= 0x80) return 40;
    if (c < 0x20) return 10;
    return 60;
}

// The code point that ends just before `at` in valid UTF-8.
uint32_t codePointBefore(std::string_view t, size_t at) {
    size_t s = at - 1;
    while (s > 0 && at - s < 4 && (static_cast<unsigned char>(t[s]) & 0xC0) == 0x80)
        --s;
    const auto* p = reinterpret_cast<const unsigned char*>(t.data() + s);
    const size_t n = at - s;
    if (n == 1) return p[0];
    if (n == 2) return (p[0] & 0x1F) << 6 | (p[1] & 0x3F);
    if (n == 3) return (p[0] & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F);
    return (p[0] & 0x07) << 18 | (p[1] & 0x3F) << 12 | (p[2] & 0x3F) << 6 | (p[3] & 0x3F);
}

uint32_t codePointAt(std::string_view t, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(t.data() + at);
    const size_t left = t.size() - at;
    if (p[0] < 0x80 || left < 2) return p[0];
    if (p[0] < 0xE0) return (p[0] & 0x1F) << 6 | (p[1] & 0x3F);
    if (p[0] < 0xF0 || left < 4)
        return left < 3 ? 0xFFFD : (p[0] & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F);
    return (p[0] & 0x07) << 18 | (p[1] & 0x3F) << 12 | (p[2] & 0x3F) << 6 | (p[3] & 0x3F);
}

} // namespace

size_t nextCharacter(std::string_view text, size_t at) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        ++at;
    return at;
}

namespace {

bool isAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

std::string pcreError(int code) {
    PCRE2_UCHAR buffer[256];
    pcre2_get_error_message(code, buffer, sizeof buffer);
    return reinterpret_cast<const char*>(buffer);
}

} // namespace

bool isWordCodePoint(uint32_t c) {
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    // As PCRE2's \w with Unicode properties: letters, numbers and the underscore.
    return QChar::isLetterOrNumber(char32_t(c));
}

std::unique_ptr<Matcher> Matcher::compile(const SearchQuery& query, std::string* error) {
    std::unique_ptr<Matcher> m(new Matcher);
    m->q = query;
    if (query.pattern.empty()) {
        *error = "There is nothing to find.";
        return nullptr;
    }
    const bool ascii = isAscii(query.pattern);
    const bool literalOwn = !query.regex && (ascii || !query.ignoreCase);

    if (literalOwn) {
        m->foldAscii = query.ignoreCase;
        m->needle = query.pattern;
        if (m->foldAscii)
            for (char& c : m->needle)
                c = char(lowerAscii(static_cast<unsigned char>(c)));
        int best = 1 << 30;
        for (size_t i = 0; i < m->needle.size(); ++i) {
            const auto c = static_cast<unsigned char>(m->needle[i]);
            // A letter is looked for in both cases: it turns up as often as both.
            const int f = m->foldAscii && upperAscii(c) != c
                              ? frequency(c) + frequency(upperAscii(c)) / 2
                              : frequency(c);
            if (f < best) {
                best = f;
                m->rareIndex = i;
            }
        }
        m->rareA = static_cast<unsigned char>(m->needle[m->rareIndex]);
        m->rareB = m->foldAscii ? upperAscii(m->rareA) : m->rareA;
        m->rawExact = ascii;
        m->checkWords = query.wholeWord;
    }

    // Any ASCII byte of a literal holds in every ASCII-compatible encoding.
    if (!query.regex && !ascii) {
        int best = 1 << 30;
        for (char ch : query.pattern) {
            const auto c = static_cast<unsigned char>(ch);
            if (c >= 0x80 || (query.ignoreCase && std::strchr("kKsS", c))) continue;
            if (frequency(c) < best) {
                best = frequency(c);
                m->hasRequired = true;
                m->requiredA = query.ignoreCase ? lowerAscii(c) : c;
                m->requiredB = query.ignoreCase ? upperAscii(c) : c;
            }
        }
    }
    if (literalOwn) return m;

    // Literal text takes no other options; UTF-8 mode alone folds case beyond ASCII.
    uint32_t options =
        query.regex ? PCRE2_UTF | PCRE2_UCP | PCRE2_MULTILINE : PCRE2_UTF | PCRE2_LITERAL;
    if (query.ignoreCase) options |= PCRE2_CASELESS;
    std::string pattern = query.pattern;
    if (!query.regex) {
        m->checkWords = query.wholeWord;
    } else if (query.wholeWord) {
        // Not preceded and not followed by a word character, as grep -w.
        pattern = "(?<!\\w)(?:" + pattern + ")(?!\\w)";
    }
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(context, PCRE2_NEWLINE_ANYCRLF);
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()),
                                         pattern.size(), options, &code, &offset, context);
    pcre2_compile_context_free(context);
    if (!compiled) {
        *error = "The regular expression is not valid: " + pcreError(code);
        if (query.regex && !query.wholeWord)
            *error += " (at character " + std::to_string(offset + 1) + ")";
        return nullptr;
    }
    m->code = compiled;
    m->jit = pcre2_jit_compile(compiled, PCRE2_JIT_COMPLETE) == 0;
    uint32_t count = 0;
    pcre2_pattern_info(compiled, PCRE2_INFO_CAPTURECOUNT, &count);
    m->groups = int(count);

    if (query.regex) {
        // A byte every match must hold, from what PCRE2 learnt of the pattern.
        for (uint32_t what : {PCRE2_INFO_LASTCODETYPE, PCRE2_INFO_FIRSTCODETYPE}) {
            uint32_t type = 0, unit = 0;
            pcre2_pattern_info(compiled, what, &type);
            if (type != 1) continue;
            pcre2_pattern_info(compiled,
                               what == PCRE2_INFO_LASTCODETYPE ? PCRE2_INFO_LASTCODEUNIT
                                                               : PCRE2_INFO_FIRSTCODEUNIT,
                               &unit);
            // k and s have case partners beyond ASCII (the Kelvin sign, the long s).
            if (unit >= 0x80 || std::strchr("kKsS", int(unit))) continue;
            // Either case: an inline (?i) is not reported.
            m->hasRequired = true;
            m->requiredA = lowerAscii(static_cast<unsigned char>(unit));
            m->requiredB = upperAscii(static_cast<unsigned char>(unit));
            break;
        }
    }
    return m;
}

Matcher::~Matcher() {
    if (code) pcre2_code_free(asCode(code));
}

std::unique_ptr<MatchState> Matcher::newState() const {
    return std::unique_ptr<MatchState>(new MatchState(code));
}

bool Matcher::mayMatch(const char* data, size_t size) const {
    if (rawExact) {
        size_t start;
        return findRaw(data, size, 0, &start);
    }
    if (hasRequired) return findEither(data, size, requiredA, requiredB) != nullptr;
    return true;
}

bool Matcher::findRaw(const char* data, size_t size, size_t from, size_t* start) const {
    const size_t n = needle.size();
    if (size < n) return false;
    const size_t last = size - n; // the last possible start
    size_t pos = from;
    while (pos <= last) {
        const char* hit = findEither(data + pos + rareIndex, last - pos + 1, rareA, rareB);
        if (!hit) return false;
        const size_t candidate = size_t(hit - data) - rareIndex;
        bool same;
        if (!foldAscii) {
            same = std::memcmp(data + candidate, needle.data(), n) == 0;
        } else {
            same = true;
            for (size_t i = 0; i < n && same; ++i)
                same = lowerAscii(static_cast<unsigned char>(data[candidate + i])) ==
                       static_cast<unsigned char>(needle[i]);
        }
        if (same) {
            *start = candidate;
            return true;
        }
        pos = candidate + 1;
    }
    return false;
}

bool Matcher::wordBoundsOk(std::string_view text, size_t start, size_t end) const {
    if (start > 0 && isWordCodePoint(codePointBefore(text, start))) return false;
    if (end < text.size() && isWordCodePoint(codePointAt(text, end))) return false;
    return true;
}

bool Matcher::findLiteral(std::string_view text, size_t from, size_t* start, size_t* end) const {
    size_t pos = from;
    while (findRaw(text.data(), text.size(), pos, start)) {
        *end = *start + needle.size();
        if (!checkWords || wordBoundsOk(text, *start, *end)) return true;
        pos = *start + 1;
    }
    return false;
}

bool Matcher::pcreAt(MatchState& state, std::string_view text, size_t length, size_t from,
                     size_t* start, size_t* end) const {
    const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
    const int rc = jit ? pcre2_jit_match(asCode(code), subject, length, from, 0,
                                         static_cast<pcre2_match_data*>(state.data),
                                         static_cast<pcre2_match_context*>(state.context))
                       : pcre2_match(asCode(code), subject, length, from, PCRE2_NO_UTF_CHECK,
                                     static_cast<pcre2_match_data*>(state.data),
                                     static_cast<pcre2_match_context*>(state.context));
    if (rc < 0) {
        if (rc != PCRE2_ERROR_NOMATCH) state.error = rc;
        return false;
    }
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(static_cast<pcre2_match_data*>(state.data));
    *start = ov[0];
    *end = ov[1];
    // \K can put the start after the end; such a match counts as empty.
    if (*end < *start) *end = *start;
    return true;
}

bool Matcher::findPcre(MatchState& state, std::string_view text, size_t from, size_t* start,
                       size_t* end) const {
    size_t pos = from;
    while (pos <= text.size()) {
        if (!pcreAt(state, text, text.size(), pos, start, end)) return false;
        const bool spans =
            *end > *start && findEither(text.data() + *start, *end - *start, '\n', '\r');
        if (checkWords && !spans && !wordBoundsOk(text, *start, *end)) {
            pos = nextCharacter(text, *start);
            continue;
        }
        if (q.multiLine || !spans) return true;
        // Within one line only: search again with the line as the whole text.
        const char* br = findEither(text.data() + *start, text.size() - *start, '\n', '\r');
        const size_t lineEnd = size_t(br - text.data());
        if (lineEnd > *start && pcreAt(state, text, lineEnd, *start, start, end) &&
            (!checkWords || wordBoundsOk(text, *start, *end)))
            return true;
        if (state.error) return false;
        pos = lineEnd +
              (text[lineEnd] == '\r' && lineEnd + 1 < text.size() && text[lineEnd + 1] == '\n' ? 2
                                                                                               : 1);
    }
    return false;
}

bool Matcher::find(MatchState& state, std::string_view text, size_t from, size_t* start,
                   size_t* end) const {
    if (!code) return findLiteral(text, from, start, end);
    return findPcre(state, text, from, start, end);
}

bool Matcher::group(const MatchState& state, int number, size_t* start, size_t* end) const {
    if (!code || number < 0 || number > groups) return false;
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(static_cast<pcre2_match_data*>(state.data));
    if (ov[2 * number] == PCRE2_UNSET) return false;
    *start = ov[2 * number];
    *end = ov[2 * number + 1];
    return true;
}

int Matcher::groupNumber(const std::string& name) const {
    if (!code) return -1;
    const int n =
        pcre2_substring_number_from_name(asCode(code), reinterpret_cast<PCRE2_SPTR>(name.c_str()));
    return n < 0 ? -1 : n;
}

} // namespace rummager
