#include "rummager/ByteScan.h"

#include <functional>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rummager {

const char* findEither(const char* data, size_t size, unsigned char a, unsigned char b) {
    if (a == b) return static_cast<const char*>(std::memchr(data, a, size));
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(char(a));
    const __m128i vb = _mm_set1_epi8(char(b));
    for (; i + 16 <= size; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const int mask =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, va), _mm_cmpeq_epi8(chunk, vb)));
        if (mask) return data + i + __builtin_ctz(unsigned(mask));
    }
#endif
    for (; i < size; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c == a || c == b) return data + i;
    }
    return nullptr;
}

int64_t countLineBreaks(const char* text, size_t size, size_t from, size_t to) {
    int64_t count = 0;
    size_t i = from;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    // Each chunk is compared with the chunk one byte further on, to see which CRs start a CR LF.
    for (; i + 16 <= to && i + 17 <= size; i += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + 1));
        const unsigned lfs = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(here, lf)));
        const unsigned crs = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(here, cr)));
        if (!(lfs | crs)) continue;
        const unsigned nextLf = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(next, lf)));
        count += __builtin_popcount(lfs) + __builtin_popcount(crs & ~nextLf);
    }
#endif
    for (; i < to; ++i) {
        if (text[i] == '\n')
            ++count;
        else if (text[i] == '\r' && (i + 1 >= size || text[i + 1] != '\n'))
            ++count;
    }
    return count;
}

bool isUtf8(const char* data, size_t size) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    size_t i = 0;
    while (i < size) {
#if defined(__SSE2__)
        // Long runs of ASCII go sixteen bytes at a time.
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
