#pragma once
// A search over folders on all cores: the threads walk the folders and search the files
// they find, each file whole by one thread, and hand every file that matches to a sink.

#include "rummager/FileScan.h"
#include "rummager/NameFilter.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <dirent.h>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace rummager {

class Matcher;

struct WalkOptions {
    std::vector<std::string> roots; // folders or files, as given; paths are reported from them
    NameFilter names;
    bool subfolders = true;
    // Symbolic links are passed over unless set; when set, every folder and file is searched
    // once however many links lead to it.
    bool followLinks = false;
    unsigned threads = 0; // 0: one per core
    // A folder never entered: where a replace keeps the originals it is writing.
    std::string avoid;
};

struct SearchProgress {
    std::atomic<int64_t> filesFound{0};
    std::atomic<int64_t> filesSearched{0};
    std::atomic<int64_t> bytesSearched{0};
    std::atomic<int64_t> filesMatched{0};
    std::atomic<int64_t> matches{0};
    std::atomic<int64_t> binaryFiles{0};
    std::atomic<int64_t> problems{0};
};

class SearchSink {
public:
    virtual ~SearchSink() = default;
    // Called on a search thread for every file that matched; the result may be moved from.
    // scanner.raw() holds the file's bytes meanwhile.
    virtual void matched(FileResult& result, FileScanner& scanner) = 0;
    // A file or folder that could not be read, on a search thread.
    virtual void problem(const std::string& path, const std::string& message) = 0;
};

class Search {
public:
    Search(const WalkOptions& walk, const Matcher& matcher, const ScanOptions& scan,
           SearchSink& sink);
    // Searches until done or cancelled; returns when every thread has stopped.
    void run();
    // From any thread: the threads stop after the file each is on.
    void cancel();
    bool cancelled() const { return stop.load(); }
    const SearchProgress& progress() const { return counts; }

private:
    // A folder to list, or files to search. The thread that lists a folder searches its
    // files itself and leaves the others only what is beyond a share: few hand-overs.
    struct Task {
        std::string folder;
        std::vector<std::string> files;
    };
    void worker();
    bool take(Task* task);
    void finished();
    void push(std::vector<Task>& tasks);
    // Lists a folder; returns it still open (or null), for its files to be opened in it.
    DIR* list(const std::string& folder, std::vector<Task>* folders,
              std::vector<std::string>* files);
    bool firstVisit(dev_t device, ino_t inode);
    void searchFile(const std::string& path, FileScanner& scanner, FileResult& result,
                    DIR* folder = nullptr, size_t nameAt = 0);

    const WalkOptions& walk;
    const Matcher& matcher;
    ScanOptions scanOptions;
    SearchSink& sink;
    SearchProgress counts;
    std::atomic<bool> stop{false};

    std::mutex lock;
    std::condition_variable wake;
    std::deque<Task> queue;
    int busy = 0; // threads on a task
    int idle = 0; // threads waiting for one

    std::mutex visitedLock;
    std::set<std::pair<dev_t, ino_t>> visited;
    std::string avoidName;
    dev_t avoidDevice = 0;
    ino_t avoidInode = 0;
};

} // namespace rummager
