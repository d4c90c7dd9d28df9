#pragma once
// The original bytes of every file the last replace changed, kept in the user's state folder
// ($XDG_STATE_HOME/scrivlet/rummager/last-replace, ~/.local/state/... by default) until the
// next replace, so "Undo last replace" can put each file back exactly. A journal lists the
// files; each original is a numbered copy beside it.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QLockFile;

namespace rummager {

class UndoStore {
public:
    explicit UndoStore(std::string folder = defaultFolder());
    ~UndoStore();
    UndoStore(const UndoStore&) = delete;
    UndoStore& operator=(const UndoStore&) = delete;

    static std::string defaultFolder();
    const std::string& folder() const { return dir; }

    // Starts a new run: the copies of the previous one are dropped.
    bool begin(std::string* error);
    // Keeps the original bytes of a file about to be replaced by bytes hashing to newHash.
    // Any thread may call it between begin() and finish().
    bool keep(const std::string& absolutePath, std::string_view original, uint64_t newHash,
              std::string* error);
    void finish();

    struct Entry {
        std::string path;
        std::string copy; // the file holding the original bytes
        uint64_t newHash = 0;
    };
    // The files of the last run, as the journal lists them.
    std::vector<Entry> entries() const;

    struct UndoReport {
        int restored = 0;
        std::vector<std::pair<std::string, std::string>> skipped; // path and reason
    };
    // Puts back every file that still holds what the run wrote; a file changed since is left
    // alone and reported. The run is forgotten afterwards.
    UndoReport undo();

private:
    void clear();
    std::string dir;
    std::unique_ptr<QLockFile> lock;
    std::FILE* journal = nullptr;
    std::mutex journalLock;
    std::atomic<int> next{0};
};

} // namespace rummager
