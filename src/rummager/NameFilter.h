#pragma once
// File masks and names to skip: shell-style globs (*, ?, [a-z], [!...]) matched against a
// file or folder name, without regard to ASCII case ("*.html" takes "INDEX.HTML").

#include <string>
#include <string_view>
#include <vector>

namespace rummager {

bool globMatches(std::string_view glob, std::string_view name);

// "*.html; *.css;*.js" as its globs; blanks around each are dropped, empty ones left out.
std::vector<std::string> splitMasks(const std::string& masks);

class NameFilter {
public:
    NameFilter() = default;
    NameFilter(std::vector<std::string> includes, std::vector<std::string> excludes)
        : includes(std::move(includes)), excludes(std::move(excludes)) {}
    // A file is searched when no exclude glob takes its name and, if there are include
    // globs, one of them does.
    bool takesFile(std::string_view name) const;
    // A folder is entered when no exclude glob takes its name.
    bool takesFolder(std::string_view name) const;

private:
    static bool any(const std::vector<std::string>& globs, std::string_view name);
    std::vector<std::string> includes;
    std::vector<std::string> excludes;
};

} // namespace rummager
