#include "rummager/NameFilter.h"

namespace rummager {

namespace {

inline unsigned char fold(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? c | 0x20 : c;
}

// A bracket expression at glob[at] ("[" already seen at at - 1): whether c is in it, and
// where the glob goes on. False in *valid when there is no closing "]".
bool inClass(std::string_view glob, size_t at, unsigned char c, size_t* next, bool* valid) {
    bool negate = false;
    if (at < glob.size() && (glob[at] == '!' || glob[at] == '^')) {
        negate = true;
        ++at;
    }
    bool hit = false;
    bool first = true;
    while (at < glob.size() && (glob[at] != ']' || first)) {
        first = false;
        unsigned char lo = fold(static_cast<unsigned char>(glob[at]));
        unsigned char hi = lo;
        if (at + 2 < glob.size() && glob[at + 1] == '-' && glob[at + 2] != ']') {
            hi = fold(static_cast<unsigned char>(glob[at + 2]));
            at += 2;
        }
        if (c >= lo && c <= hi) hit = true;
        ++at;
    }
    *valid = at < glob.size();
    *next = at + 1;
    return hit != negate;
}

} // namespace

bool globMatches(std::string_view glob, std::string_view name) {
    size_t g = 0, n = 0;
    size_t starG = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (g < glob.size()) {
            const char gc = glob[g];
            if (gc == '*') {
                starG = g++;
                starN = n;
                continue;
            }
            if (gc == '?') {
                ++g;
                ++n;
                continue;
            }
            if (gc == '[') {
                size_t next;
                bool valid;
                const bool hit =
                    inClass(glob, g + 1, fold(static_cast<unsigned char>(name[n])), &next, &valid);
                if (valid) {
                    if (hit) {
                        g = next;
                        ++n;
                        continue;
                    }
                } else if (name[n] == '[') { // a lone "[" stands for itself
                    ++g;
                    ++n;
                    continue;
                }
            } else if (fold(static_cast<unsigned char>(gc)) ==
                       fold(static_cast<unsigned char>(name[n]))) {
                ++g;
                ++n;
                continue;
            }
        }
        // A mismatch: let the last "*" take one more character.
        if (starG == std::string_view::npos) return false;
        g = starG + 1;
        n = ++starN;
    }
    while (g < glob.size() && glob[g] == '*')
        ++g;
    return g == glob.size();
}

std::vector<std::string> splitMasks(const std::string& masks) {
    std::vector<std::string> out;
    size_t from = 0;
    while (from <= masks.size()) {
        size_t to = masks.find(';', from);
        if (to == std::string::npos) to = masks.size();
        size_t a = from, b = to;
        while (a < b && (masks[a] == ' ' || masks[a] == '\t'))
            ++a;
        while (b > a && (masks[b - 1] == ' ' || masks[b - 1] == '\t'))
            --b;
        if (b > a) out.push_back(masks.substr(a, b - a));
        from = to + 1;
    }
    return out;
}

bool NameFilter::any(const std::vector<std::string>& globs, std::string_view name) {
    for (const std::string& g : globs)
        if (globMatches(g, name)) return true;
    return false;
}

bool NameFilter::takesFile(std::string_view name) const {
    if (any(excludes, name)) return false;
    return includes.empty() || any(includes, name);
}

bool NameFilter::takesFolder(std::string_view name) const {
    return !any(excludes, name);
}

} // namespace rummager
