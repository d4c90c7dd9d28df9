#include "rummager/Search.h"

#include "rummager/Matcher.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>

namespace rummager {

Search::Search(const WalkOptions& walk, const Matcher& matcher, const ScanOptions& scan,
               SearchSink& sink)
    : walk(walk), matcher(matcher), scanOptions(scan), sink(sink) {
    struct stat st;
    if (!walk.avoid.empty() && stat(walk.avoid.c_str(), &st) == 0) {
        avoidName = walk.avoid.substr(walk.avoid.rfind('/') + 1);
        avoidDevice = st.st_dev;
        avoidInode = st.st_ino;
    }
}

void Search::cancel() {
    stop = true;
    std::lock_guard<std::mutex> guard(lock);
    wake.notify_all();
}

bool Search::firstVisit(dev_t device, ino_t inode) {
    std::lock_guard<std::mutex> guard(visitedLock);
    return visited.insert({device, inode}).second;
}

namespace {
// Files one task holds: a folder's files beyond it go to other threads.
constexpr size_t FilesPerTask = 16;
} // namespace

void Search::run() {
    std::vector<Task> roots;
    Task explicitFiles;
    for (const std::string& root : walk.roots) {
        // A folder or file named on the command line is followed even when it is a link.
        struct stat st;
        if (stat(root.c_str(), &st) != 0) {
            ++counts.problems;
            sink.problem(root, std::strerror(errno));
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            if (walk.followLinks && !firstVisit(st.st_dev, st.st_ino)) continue;
            roots.push_back({root, {}});
        } else if (S_ISREG(st.st_mode)) {
            if (walk.followLinks && !firstVisit(st.st_dev, st.st_ino)) continue;
            ++counts.filesFound;
            explicitFiles.files.push_back(root);
        }
    }
    if (!explicitFiles.files.empty()) roots.push_back(std::move(explicitFiles));
    push(roots);
    unsigned n = walk.threads ? walk.threads : std::thread::hardware_concurrency();
    if (n == 0) n = 4;
    std::vector<std::thread> threads;
    threads.reserve(n - 1);
    for (unsigned i = 1; i < n; ++i)
        threads.emplace_back([this] { worker(); });
    worker();
    for (std::thread& t : threads)
        t.join();
}

void Search::push(std::vector<Task>& tasks) {
    if (tasks.empty()) return;
    std::lock_guard<std::mutex> guard(lock);
    for (Task& t : tasks)
        queue.push_back(std::move(t));
    // Only as many threads as there are tasks wake up.
    if (int(tasks.size()) >= idle)
        wake.notify_all();
    else
        for (size_t i = 0; i < tasks.size(); ++i)
            wake.notify_one();
    tasks.clear();
}

bool Search::take(Task* task) {
    std::unique_lock<std::mutex> guard(lock);
    ++idle;
    wake.wait(guard, [this] { return stop || !queue.empty() || busy == 0; });
    --idle;
    if (stop || queue.empty()) {
        wake.notify_all(); // the others end too
        return false;
    }
    // Last in, first out: the walk goes deep first, and what it holds stays small.
    *task = std::move(queue.back());
    queue.pop_back();
    ++busy;
    return true;
}

void Search::finished() {
    std::lock_guard<std::mutex> guard(lock);
    if (--busy == 0 && queue.empty()) wake.notify_all();
}

void Search::worker() {
    FileScanner scanner(matcher, scanOptions);
    FileResult result;
    std::vector<Task> handOver;
    std::vector<std::string> files;
    Task task;
    while (take(&task)) {
        DIR* folder = nullptr;
        if (!task.folder.empty() && task.files.empty()) {
            folder = list(task.folder, &handOver, &files);
            // This thread keeps the first share of the files and hands over the rest.
            for (size_t at = FilesPerTask; at < files.size(); at += FilesPerTask) {
                Task share;
                share.files.assign(
                    std::make_move_iterator(files.begin() + long(at)),
                    std::make_move_iterator(files.begin() +
                                            long(std::min(files.size(), at + FilesPerTask))));
                handOver.push_back(std::move(share));
            }
            files.resize(std::min(files.size(), FilesPerTask));
            push(handOver);
            task.files.swap(files);
        }
        // The files of a folder listed here open by their names in it, a shorter way in.
        const size_t nameAt = folder ? task.files.empty() ? 0 : task.files[0].rfind('/') + 1 : 0;
        for (const std::string& path : task.files)
            searchFile(path, scanner, result, folder, nameAt);
        if (folder) closedir(folder);
        task.files.clear();
        files.clear();
        finished();
    }
}

DIR* Search::list(const std::string& folder, std::vector<Task>* folders,
                  std::vector<std::string>* files) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        ++counts.problems;
        sink.problem(folder, std::strerror(errno));
        return nullptr;
    }
    const int dirFd = dirfd(dir);
    std::string prefix = folder;
    if (prefix.empty() || prefix.back() != '/') prefix += '/';
    while (dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        // A replace's own new files, waiting to take their old ones' places.
        if (std::strncmp(name, ".rummager-", 10) == 0) continue;
        unsigned char type = entry->d_type;
        struct stat st;
        bool haveStat = false;
        if (type == DT_UNKNOWN) {
            if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            haveStat = true;
            type = S_ISDIR(st.st_mode)   ? DT_DIR
                   : S_ISREG(st.st_mode) ? DT_REG
                   : S_ISLNK(st.st_mode) ? DT_LNK
                                         : DT_UNKNOWN;
        }
        if (type == DT_LNK) {
            if (!walk.followLinks) continue;
            if (fstatat(dirFd, name, &st, 0) != 0) continue; // a dangling link
            haveStat = true;
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == DT_DIR) {
            if (!walk.subfolders || !walk.names.takesFolder(name)) continue;
            if (!avoidName.empty() && avoidName == name) {
                if (!haveStat && fstatat(dirFd, name, &st, 0) != 0) continue;
                haveStat = true;
                if (st.st_dev == avoidDevice && st.st_ino == avoidInode) continue;
            }
            if (walk.followLinks) {
                // Every folder once, however many links lead to it: no loop goes round.
                if (!haveStat && fstatat(dirFd, name, &st, 0) != 0) continue;
                if (!firstVisit(st.st_dev, st.st_ino)) continue;
            }
            folders->push_back({prefix + name, {}});
        } else if (type == DT_REG) {
            if (!walk.names.takesFile(name)) continue;
            if (walk.followLinks) {
                // A file and a link to it are one file: searched, and replaced, once.
                if (!haveStat && fstatat(dirFd, name, &st, 0) != 0) continue;
                if (!firstVisit(st.st_dev, st.st_ino)) continue;
            }
            ++counts.filesFound;
            files->push_back(prefix + name);
        }
    }
    return dir;
}

void Search::searchFile(const std::string& path, FileScanner& scanner, FileResult& result,
                        DIR* folder, size_t nameAt) {
    if (stop) return;
    std::string problem;
    result.clear();
    const ScanOutcome outcome =
        folder ? scanner.scan(path, &result, &problem, dirfd(folder), path.c_str() + nameAt)
               : scanner.scan(path, &result, &problem);
    ++counts.filesSearched;
    counts.bytesSearched += int64_t(scanner.raw().size());
    switch (outcome) {
    case ScanOutcome::Matched:
        ++counts.filesMatched;
        counts.matches += int64_t(result.matches.size());
        result.path = path;
        sink.matched(result, scanner);
        break;
    case ScanOutcome::Binary:
        ++counts.binaryFiles;
        break;
    case ScanOutcome::Failed:
        ++counts.problems;
        sink.problem(path, problem);
        break;
    case ScanOutcome::NoMatch:
        break;
    }
}

} // namespace rummager
