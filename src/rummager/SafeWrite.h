#pragma once
// Writing files' new bytes in place of their old ones without ever leaving one half written.
// Each new file is first written beside the old one, with the old one's mode, owner and
// extended attributes, and synced to the disk (stage; many threads may stage at once, so
// their waits for the disk overlap); then each takes its old one's place by a rename
// (commit), all together at the end, so a crash leaves each file either old or new. A file
// with several hard links, or in a folder where no file can be made, is rewritten in place
// at commit instead, so its links and folder stay as they were (the caller keeps a copy of
// the old bytes).

#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rummager {

class SafeWriter {
public:
    SafeWriter() = default;
    ~SafeWriter(); // what was staged and not committed is removed
    SafeWriter(const SafeWriter&) = delete;
    SafeWriter& operator=(const SafeWriter&) = delete;

    // Writes the new bytes of the file at path (links resolved by the caller) beside it; the
    // file itself stays as it is until commit(). Any thread may call it. False, with the
    // system's reason in *error, when it could not.
    bool stage(const std::string& path, std::string_view bytes, std::string* error);
    // Puts every staged file in place; returns those that could not be, with the reason.
    std::vector<std::pair<std::string, std::string>> commit();

private:
    struct Staged {
        std::string path;
        std::string temp;  // empty: rewritten in place from `bytes`
        std::string bytes; // only for in-place rewrites
    };
    std::mutex lock;
    std::vector<Staged> staged;
};

// One file at once: stage and commit.
bool writeFileSafely(const std::string& path, std::string_view bytes, std::string* error);

// The path with every symbolic link resolved, so that writing replaces the file a link
// points to rather than the link; the path itself when it cannot be resolved.
std::string resolvedPath(const std::string& path);

} // namespace rummager
