#pragma once
// Writing a file's new bytes in place of its old ones without ever leaving it half written:
// a temporary file beside it takes the bytes, the old file's mode, owner and extended
// attributes, and is renamed over it. A file with several hard links, or in a folder where
// no temporary file can be made, is rewritten in place instead, so its links and folder stay
// as they were (the caller keeps a copy of the old bytes).

#include <string>
#include <string_view>

namespace rummager {

// False with the system's reason in *error when the file could not be written.
bool writeFileSafely(const std::string& path, std::string_view bytes, std::string* error);

// The path with every symbolic link resolved, so that writing replaces the file a link
// points to rather than the link; the path itself when it cannot be resolved.
std::string resolvedPath(const std::string& path);

} // namespace rummager
