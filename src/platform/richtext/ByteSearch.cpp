#include "platform/richtext/ByteSearch.h"

#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SCRIVLET_X86 1
#endif

namespace richtext {

namespace {

constexpr unsigned char asciiLower(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? c | 0x20 : c;
}
constexpr bool isLetter(unsigned char c) {
    return asciiLower(c) >= 'a' && asciiLower(c) <= 'z';
}
constexpr bool isWordByte(unsigned char c) {
    return isLetter(c) || (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}

// One needle byte as the scan compares it: (hay byte | fold) == value. A letter is folded
// when case is ignored, so that both of its cases give the lower one.
struct Probe {
    unsigned char fold;
    unsigned char value;
};
Probe probeFor(unsigned char c, bool matchCase) {
    if (matchCase || !isLetter(c)) return {0, c};
    return {0x20, asciiLower(c)};
}

class Matcher {
public:
    Matcher(const char* hay, qsizetype size, const ByteNeedle& needle)
        : h(reinterpret_cast<const unsigned char*>(hay)), size(size),
          w(reinterpret_cast<const unsigned char*>(needle.data)), n(needle.size),
          matchCase(needle.matchCase), wholeWord(needle.wholeWord),
          first(probeFor(w[0], matchCase)), last(probeFor(w[n - 1], matchCase)) {}

    // Whether the needle is at `at`, its first and last bytes already seen to fit.
    bool matchesAt(qsizetype at) const {
        if (n > 2) {
            const unsigned char* p = h + at + 1;
            if (matchCase) {
                if (std::memcmp(p, w + 1, size_t(n - 2)) != 0) return false;
            } else {
                for (qsizetype k = 0; k < n - 2; ++k)
                    if (asciiLower(p[k]) != asciiLower(w[k + 1])) return false;
            }
        }
        if (!wholeWord) return true;
        return (at == 0 || !isWordByte(h[at - 1])) && (at + n >= size || !isWordByte(h[at + n]));
    }

    bool probesFit(qsizetype at) const {
        return (h[at] | first.fold) == first.value && (h[at + n - 1] | last.fold) == last.value;
    }

    // Places [from, end) one by one.
    qsizetype scalar(qsizetype from, qsizetype end) const {
        for (qsizetype at = from; at < end; ++at)
            if (probesFit(at) && matchesAt(at)) return at;
        return -1;
    }

#ifdef SCRIVLET_X86
    // The places from `from` on, blocks at a time, while a whole block fits before `end`;
    // *next gets where the blocks stopped.
    __attribute__((target("avx2"))) qsizetype wide(qsizetype from, qsizetype end,
                                                   qsizetype* next) const {
        const __m256i firstFold = _mm256_set1_epi8(char(first.fold));
        const __m256i firstValue = _mm256_set1_epi8(char(first.value));
        const __m256i lastFold = _mm256_set1_epi8(char(last.fold));
        const __m256i lastValue = _mm256_set1_epi8(char(last.value));
        qsizetype at = from;
        for (; at + 32 <= end; at += 32) {
            const __m256i a = _mm256_or_si256(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + at)), firstFold);
            const __m256i b = _mm256_or_si256(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + at + n - 1)), lastFold);
            unsigned mask = unsigned(_mm256_movemask_epi8(_mm256_and_si256(
                _mm256_cmpeq_epi8(a, firstValue), _mm256_cmpeq_epi8(b, lastValue))));
            for (; mask; mask &= mask - 1) {
                const qsizetype candidate = at + __builtin_ctz(mask);
                if (matchesAt(candidate)) return candidate;
            }
        }
        *next = at;
        return -1;
    }

    qsizetype narrow(qsizetype from, qsizetype end, qsizetype* next) const {
        const __m128i firstFold = _mm_set1_epi8(char(first.fold));
        const __m128i firstValue = _mm_set1_epi8(char(first.value));
        const __m128i lastFold = _mm_set1_epi8(char(last.fold));
        const __m128i lastValue = _mm_set1_epi8(char(last.value));
        qsizetype at = from;
        for (; at + 16 <= end; at += 16) {
            const __m128i a =
                _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h + at)), firstFold);
            const __m128i b = _mm_or_si128(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + at + n - 1)), lastFold);
            unsigned mask = unsigned(_mm_movemask_epi8(
                _mm_and_si128(_mm_cmpeq_epi8(a, firstValue), _mm_cmpeq_epi8(b, lastValue))));
            for (; mask; mask &= mask - 1) {
                const qsizetype candidate = at + __builtin_ctz(mask);
                if (matchesAt(candidate)) return candidate;
            }
        }
        *next = at;
        return -1;
    }
#endif

private:
    const unsigned char* h;
    qsizetype size;
    const unsigned char* w;
    qsizetype n;
    bool matchCase;
    bool wholeWord;
    Probe first, last;
};

} // namespace

qsizetype findBytes(const char* hay, qsizetype size, qsizetype from, qsizetype to,
                    const ByteNeedle& needle) {
    const qsizetype n = needle.size;
    from = qMax<qsizetype>(0, from);
    to = qMin(to, size);
    if (n <= 0 || to - from < n) return -1;
    const Matcher matcher(hay, size, needle);
    // A match may start anywhere in [from, end): its last byte is then before `to`.
    const qsizetype end = to - n + 1;
    qsizetype at = from;
#ifdef SCRIVLET_X86
    static const bool avx2 = __builtin_cpu_supports("avx2");
    const qsizetype found = avx2 ? matcher.wide(from, end, &at) : matcher.narrow(from, end, &at);
    if (found >= 0) return found;
#endif
    return matcher.scalar(at, end);
}

} // namespace richtext
