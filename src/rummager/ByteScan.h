#pragma once
// Fast scans over raw file bytes: the loops every searched file goes through, written once
// with SSE2 (the x86-64 baseline) and a plain fallback.

#include <cstddef>
#include <cstdint>

namespace rummager {

// The first byte equal to a or b at or after data, or nullptr.
const char* findEither(const char* data, size_t size, unsigned char a, unsigned char b);

// Line breaks in [from, to) of a text of `size` bytes: every LF, and (crToo) every CR not
// followed by LF (a CR LF counts once, at its LF). The byte after `to` is looked at for a CR
// at to - 1. A text without CRs is counted faster with crToo false.
int64_t countLineBreaks(const char* text, size_t size, size_t from, size_t to, bool crToo = true);

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool isUtf8(const char* data, size_t size);

// True when data holds a NUL byte.
inline bool hasNul(const char* data, size_t size);

// A 64-bit hash of the bytes, to tell whether a file still holds what was searched.
uint64_t contentHash(const char* data, size_t size);

} // namespace rummager

#include <cstring>

inline bool rummager::hasNul(const char* data, size_t size) {
    return size && std::memchr(data, 0, size) != nullptr;
}
