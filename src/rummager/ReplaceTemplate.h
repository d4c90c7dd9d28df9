#pragma once
// The replacement text. Literal searches put it in as typed; with a regular expression it may
// hold the groups of the match: $1 or \1 (up to $99), ${name}, $0 or $& for the whole match,
// $$ and \\ for a literal $ and \, \n for a line break (the file's own kind) and \t for a tab.

#include <string>
#include <string_view>
#include <vector>

namespace rummager {

class Matcher;
class MatchState;

class ReplaceTemplate {
public:
    // False, with the reason in *error, when it names a group the pattern lacks.
    bool parse(const std::string& replacement, const Matcher& matcher, std::string* error);

    bool usesLineBreak() const { return lineBreaks; }
    // Appends the replacement of the match just found in text (UTF-8).
    void expand(const Matcher& matcher, const MatchState& state, std::string_view text,
                std::string_view lineBreak, std::string* out) const;

private:
    struct Part {
        enum Kind { Text, Group, LineBreak } kind = Text;
        std::string text;
        int group = 0;
    };
    std::vector<Part> parts;
    bool lineBreaks = false;
};

} // namespace rummager
