#pragma once
// Writing replacements: each file gets its chosen matches replaced and nothing else, its
// original kept in the undo store first. A file that no longer holds the bytes it was
// searched in is left alone and reported.

#include "rummager/FileScan.h"

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace rummager {

class UndoStore;

struct ReplaceReport {
    int64_t files = 0;                                        // files written
    int64_t matches = 0;                                      // matches replaced in them
    std::vector<std::pair<std::string, std::string>> skipped; // path and reason
    std::mutex lock;                                          // for the threads that add to it
    void skip(const std::string& path, const std::string& reason);
};

// Replaces the chosen matches (null: all) in bytes `raw`, known to be what `result` was
// found in, and writes the file. Thread-safe.
bool replaceInFile(const FileResult& result, std::string_view raw, const std::vector<char>* chosen,
                   UndoStore& store, ReplaceReport& report);

struct ReplaceJob {
    const FileResult* result = nullptr;
    std::vector<char> chosen; // one flag per match
};

// Replaces in every file of the jobs after reading it again: a file whose size or content
// changed since it was searched is skipped. Runs on `threads` threads (0: one per core);
// done counts the files handled.
void replaceFiles(const std::vector<ReplaceJob>& jobs, UndoStore& store, ReplaceReport& report,
                  unsigned threads = 0, std::atomic<int64_t>* done = nullptr);

} // namespace rummager
