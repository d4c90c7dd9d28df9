#include "rummager/ReplaceTemplate.h"

#include "rummager/Matcher.h"

#include <cctype>

namespace rummager {

bool ReplaceTemplate::parse(const std::string& replacement, const Matcher& matcher,
                            std::string* error) {
    parts.clear();
    lineBreaks = false;
    auto text = [this](char c) {
        if (parts.empty() || parts.back().kind != Part::Text) parts.push_back(Part());
        parts.back().text += c;
    };
    auto group = [&](int number, const std::string& shown) {
        if (number > matcher.groupCount()) {
            *error = "The replacement names " + shown + ", but the expression has " +
                     std::to_string(matcher.groupCount()) + " group(s).";
            return false;
        }
        Part p;
        p.kind = Part::Group;
        p.group = number;
        parts.push_back(p);
        return true;
    };
    if (!matcher.query().regex) {
        for (char c : replacement)
            text(c);
        return true;
    }
    const size_t n = replacement.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = replacement[i];
        const char next = i + 1 < n ? replacement[i + 1] : '\0';
        auto digits = [&](size_t from, size_t* end) {
            int value = 0;
            size_t k = from;
            while (k < n && k < from + 2 &&
                   std::isdigit(static_cast<unsigned char>(replacement[k])))
                value = value * 10 + (replacement[k++] - '0');
            // Two digits only when there are that many groups: "$10" with one group is "$1" "0".
            if (k - from == 2 && value > matcher.groupCount()) {
                value /= 10;
                --k;
            }
            *end = k;
            return value;
        };
        if (c == '$' && next == '$') {
            text('$');
            ++i;
        } else if (c == '$' && next == '&') {
            if (!group(0, "$&")) return false;
            ++i;
        } else if (c == '$' && std::isdigit(static_cast<unsigned char>(next))) {
            size_t end;
            const int number = digits(i + 1, &end);
            if (!group(number, replacement.substr(i, end - i))) return false;
            i = end - 1;
        } else if (c == '$' && next == '{') {
            const size_t close = replacement.find('}', i + 2);
            if (close == std::string::npos) {
                *error = "The replacement has a \"${\" without its \"}\".";
                return false;
            }
            const std::string name = replacement.substr(i + 2, close - i - 2);
            int number = -1;
            if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos)
                number = std::stoi(name.substr(0, 4));
            else
                number = matcher.groupNumber(name);
            if (number < 0) {
                *error =
                    "The replacement names the group \"" + name + "\", which the expression lacks.";
                return false;
            }
            if (!group(number, "${" + name + "}")) return false;
            i = close;
        } else if (c == '\\' && std::isdigit(static_cast<unsigned char>(next))) {
            size_t end;
            const int number = digits(i + 1, &end);
            if (!group(number, replacement.substr(i, end - i))) return false;
            i = end - 1;
        } else if (c == '\\' && next == '\\') {
            text('\\');
            ++i;
        } else if (c == '\\' && next == 't') {
            text('\t');
            ++i;
        } else if (c == '\\' && next == 'n') {
            Part p;
            p.kind = Part::LineBreak;
            parts.push_back(p);
            lineBreaks = true;
            ++i;
        } else {
            text(c);
        }
    }
    return true;
}

void ReplaceTemplate::expand(const Matcher& matcher, const MatchState& state, std::string_view text,
                             std::string_view lineBreak, std::string* out) const {
    for (const Part& p : parts) {
        switch (p.kind) {
        case Part::Text:
            out->append(p.text);
            break;
        case Part::LineBreak:
            out->append(lineBreak);
            break;
        case Part::Group: {
            size_t s, e;
            if (matcher.group(state, p.group, &s, &e)) out->append(text.substr(s, e - s));
            break;
        }
        }
    }
}

} // namespace rummager
