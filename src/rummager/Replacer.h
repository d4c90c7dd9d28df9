#pragma once
// Writing replacements: each file gets its chosen matches replaced and nothing else, its
// original kept in the undo store first. A file that no longer holds the bytes it was
// searched in is left alone and reported.

#include "rummager/FileScan.h"

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rummager {

class SafeWriter;
class UndoStore;

struct ReplaceReport {
    int64_t files = 0;                                        // files written
    int64_t matches = 0;                                      // matches replaced in them
    std::vector<std::pair<std::string, std::string>> skipped; // path and reason
    std::unordered_map<std::string, int> pending; // matches of each staged file, by its path
    std::mutex lock;                              // for the threads that add to it
    void skip(const std::string& path, const std::string& reason);
    // Has the writer put the staged files in place; those it could not are listed.
    void settle(SafeWriter& writer);
};

// Replaces the chosen matches (null: all) in bytes `raw`, known to be what `result` was
// found in, keeps the original in the store and stages the new bytes with the writer (settle
// then puts them in place). Thread-safe.
bool replaceInFile(const FileResult& result, std::string_view raw, const std::vector<char>* chosen,
                   UndoStore& store, SafeWriter& writer, ReplaceReport& report);

struct ReplaceJob {
    const FileResult* result = nullptr;
    std::vector<char> chosen; // one flag per match
};

// Replaces in every file of the jobs after reading it again: a file whose size or content
// changed since it was searched is skipped. Runs on `threads` threads (0: one per core);
// done counts the files handled. The files change together at the end, once their new bytes
// and the originals are on the disk.
void replaceFiles(const std::vector<ReplaceJob>& jobs, UndoStore& store, ReplaceReport& report,
                  unsigned threads = 0, std::atomic<int64_t>* done = nullptr);

} // namespace rummager
