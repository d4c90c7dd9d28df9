#include "rummager/ByteScan.h"

#include <functional>
#include <string_view>

#if defined(__x86_64__)
#include <immintrin.h>
#define RUMMAGER_X86 1
#endif

namespace rummager {

namespace {

#if RUMMAGER_X86
// Processors with AVX2 take 32 bytes at a time; the others SSE2's 16 (the x86-64 baseline).
const bool haveAvx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");

__attribute__((target("avx2"))) const char*
findEitherAvx2(const char* data, size_t size, unsigned char a, unsigned char b, size_t* done) {
    const __m256i va = _mm256_set1_epi8(char(a));
    const __m256i vb = _mm256_set1_epi8(char(b));
    size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
        const unsigned mask = unsigned(_mm256_movemask_epi8(
            _mm256_or_si256(_mm256_cmpeq_epi8(chunk, va), _mm256_cmpeq_epi8(chunk, vb))));
        if (mask) return data + i + __builtin_ctz(mask);
    }
    *done = i;
    return nullptr;
}

// Line feeds, and with crToo carriage returns not followed by a line feed, in [from, to);
// the loads look one byte past a chunk, so the loop stops a byte short of the text's end.
__attribute__((target("avx2,popcnt"))) int64_t countAvx2(const char* text, size_t size, size_t from,
                                                         size_t to, bool crToo, size_t* done) {
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i cr = _mm256_set1_epi8('\r');
    int64_t count = 0;
    size_t i = from;
    if (!crToo) {
        for (; i + 32 <= to; i += 32) {
            const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i));
            count += _mm_popcnt_u32(unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(here, lf))));
        }
    } else {
        for (; i + 32 <= to && i + 33 <= size; i += 32) {
            const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i));
            const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i + 1));
            const unsigned lfs = unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(here, lf)));
            const unsigned crs = unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(here, cr)));
            const unsigned nextLf = unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(next, lf)));
            count += _mm_popcnt_u32(lfs) + _mm_popcnt_u32(crs & ~nextLf);
        }
    }
    *done = i;
    return count;
}

// How far from `at` the bytes are all ASCII, 64 at a time.
__attribute__((target("avx2"))) size_t asciiRunAvx2(const unsigned char* p, size_t size,
                                                    size_t at) {
    while (at + 64 <= size) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at + 32));
        if (_mm256_movemask_epi8(_mm256_or_si256(a, b))) break;
        at += 64;
    }
    return at;
}
#endif

// Counts set bits without the processor's instruction (baseline x86-64 lacks it).
inline int bits(unsigned v) {
    v = v - ((v >> 1) & 0x55555555u);
    v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
    return int((((v + (v >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}

} // namespace

const char* findEither(const char* data, size_t size, unsigned char a, unsigned char b) {
    if (a == b) return static_cast<const char*>(std::memchr(data, a, size));
    size_t i = 0;
#if RUMMAGER_X86
    if (haveAvx2) {
        if (const char* hit = findEitherAvx2(data, size, a, b, &i)) return hit;
    } else {
        const __m128i va = _mm_set1_epi8(char(a));
        const __m128i vb = _mm_set1_epi8(char(b));
        for (; i + 16 <= size; i += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            const int mask = _mm_movemask_epi8(
                _mm_or_si128(_mm_cmpeq_epi8(chunk, va), _mm_cmpeq_epi8(chunk, vb)));
            if (mask) return data + i + __builtin_ctz(unsigned(mask));
        }
    }
#endif
    for (; i < size; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c == a || c == b) return data + i;
    }
    return nullptr;
}

int64_t countLineBreaks(const char* text, size_t size, size_t from, size_t to, bool crToo) {
    int64_t count = 0;
    size_t i = from;
#if RUMMAGER_X86
    if (haveAvx2) {
        count = countAvx2(text, size, from, to, crToo, &i);
    } else {
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i cr = _mm_set1_epi8('\r');
        // Each chunk is compared with the one a byte further on, to see which CRs start a
        // CR LF.
        for (; i + 16 <= to && i + 17 <= size; i += 16) {
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
            const unsigned lfs = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(here, lf)));
            if (!crToo) {
                count += bits(lfs);
                continue;
            }
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + 1));
            const unsigned crs = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(here, cr)));
            const unsigned nextLf = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(next, lf)));
            count += bits(lfs) + bits(crs & ~nextLf);
        }
    }
#endif
    for (; i < to; ++i) {
        if (text[i] == '\n')
            ++count;
        else if (crToo && text[i] == '\r' && (i + 1 >= size || text[i + 1] != '\n'))
            ++count;
    }
    return count;
}

bool isUtf8(const char* data, size_t size) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    size_t i = 0;
    while (i < size) {
#if RUMMAGER_X86
        // Long runs of ASCII go 64 or 16 bytes at a time.
        if (haveAvx2) i = asciiRunAvx2(p, size, i);
        while (i + 16 <= size &&
               _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))) == 0)
            i += 16;
        if (i >= size) break;
#endif
        const unsigned c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more;
        unsigned lower = 0x80, upper = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0) lower = 0xA0;
            if (c == 0xED) upper = 0x9F; // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0) lower = 0x90;
            if (c == 0xF4) upper = 0x8F;
        } else {
            return false;
        }
        if (i + size_t(more) >= size) return false;
        if (p[i + 1] < lower || p[i + 1] > upper) return false;
        for (int k = 2; k <= more; ++k)
            if ((p[i + k] & 0xC0) != 0x80) return false;
        i += size_t(more) + 1;
    }
    return true;
}

uint64_t contentHash(const char* data, size_t size) {
    return std::hash<std::string_view>()(std::string_view(data, size));
}

} // namespace rummager
