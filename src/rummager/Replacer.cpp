#include "rummager/Replacer.h"

#include "rummager/ByteScan.h"
#include "rummager/SafeWrite.h"
#include "rummager/UndoStore.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace rummager {

namespace {

bool readFile(const std::string& path, std::string* out, std::string* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = std::strerror(errno);
        return false;
    }
    out->clear();
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) *error = std::strerror(errno);
        if (n <= 0) {
            ::close(fd);
            return n == 0;
        }
        out->append(buffer, size_t(n));
    }
}

} // namespace

void ReplaceReport::skip(const std::string& path, const std::string& reason) {
    std::lock_guard<std::mutex> guard(lock);
    skipped.push_back({path, reason});
}

void ReplaceReport::settle(SafeWriter& writer) {
    const auto failed = writer.commit();
    std::lock_guard<std::mutex> guard(lock);
    for (const auto& f : failed) {
        --files;
        matches -= pending[f.first];
        skipped.push_back(f);
    }
    pending.clear();
}

bool replaceInFile(const FileResult& result, std::string_view raw, const std::vector<char>* chosen,
                   UndoStore& store, SafeWriter& writer, ReplaceReport& report) {
    std::string bytes, error;
    int count = 0;
    if (!replacedBytes(raw, result, chosen, &bytes, &count)) {
        report.skip(result.path, std::string("the replacement holds characters that ") +
                                     encodingName(result.encoding) + " cannot hold");
        return false;
    }
    if (count == 0) return true;
    const std::string target = resolvedPath(result.path);
    if (!store.keep(target, raw, contentHash(bytes.data(), bytes.size()), &error) ||
        !writer.stage(target, bytes, &error)) {
        report.skip(result.path, error);
        return false;
    }
    std::lock_guard<std::mutex> guard(report.lock);
    ++report.files;
    report.matches += count;
    report.pending[target] = count;
    return true;
}

void replaceFiles(const std::vector<ReplaceJob>& jobs, UndoStore& store, ReplaceReport& report,
                  unsigned threads, std::atomic<int64_t>* done) {
    SafeWriter writer;
    std::atomic<size_t> next{0};
    auto work = [&] {
        std::string raw, error;
        for (size_t i = next++; i < jobs.size(); i = next++) {
            const ReplaceJob& job = jobs[i];
            const FileResult& r = *job.result;
            if (!readFile(r.path, &raw, &error)) {
                report.skip(r.path, error);
            } else if (int64_t(raw.size()) != r.size ||
                       contentHash(raw.data(), raw.size()) != r.hash) {
                report.skip(r.path, "changed on disk since the search");
            } else {
                replaceInFile(r, raw, &job.chosen, store, writer, report);
            }
            if (done) ++*done;
        }
    };
    unsigned n = threads ? threads : std::thread::hardware_concurrency();
    if (n == 0) n = 4;
    n = unsigned(std::min<size_t>(n, std::max<size_t>(1, jobs.size())));
    std::vector<std::thread> pool;
    for (unsigned i = 1; i < n; ++i)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
    report.settle(writer);
}

} // namespace rummager
