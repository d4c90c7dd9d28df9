#include "rummager/UndoStore.h"

#include "rummager/ByteScan.h"
#include "rummager/SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace rummager {

namespace {

const char JournalName[] = "journal";
const char JournalHeader[] = "rummager last replace 1\n";

// Paths are kept byte for byte; tabs, line breaks, "%" and bytes outside printable ASCII are
// written as %XX.
std::string escapePath(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (c == '%' || c < 0x21 || c >= 0x7F) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

std::string unescapePath(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool readWhole(const std::string& path, std::string* out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out->clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return n == 0;
        }
        out->append(buffer, size_t(n));
    }
}

bool writeWhole(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += size_t(n);
    }
    return ::close(fd) == 0;
}

} // namespace

UndoStore::UndoStore(std::string folder) : dir(std::move(folder)) {}

UndoStore::~UndoStore() {
    finish();
}

std::string UndoStore::defaultFolder() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return QFile::encodeName(state + QStringLiteral("/scrivlet/rummager/last-replace"))
        .toStdString();
}

void UndoStore::clear() {
    QDir folder(QFile::decodeName(dir.c_str()));
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name != QLatin1String("lock")) folder.remove(name);
}

bool UndoStore::begin(std::string* error) {
    if (!QDir().mkpath(QFile::decodeName(dir.c_str()))) {
        *error = dir + ": " + std::strerror(errno ? errno : EACCES);
        return false;
    }
    // Two runs at once (two windows, a script) take turns.
    lock = std::make_unique<QLockFile>(QFile::decodeName((dir + "/lock").c_str()));
    lock->setStaleLockTime(0);
    lock->lock();
    clear();
    journal = std::fopen((dir + "/" + JournalName).c_str(), "we");
    if (!journal) {
        *error = dir + ": " + std::strerror(errno);
        lock.reset();
        return false;
    }
    std::fputs(JournalHeader, journal);
    std::fflush(journal);
    next = 0;
    return true;
}

bool UndoStore::keep(const std::string& absolutePath, std::string_view original, uint64_t newHash,
                     std::string* error) {
    const std::string copy = std::to_string(++next);
    if (!writeWhole(dir + "/" + copy, original)) {
        *error = "cannot keep its original in " + dir + ": " + std::strerror(errno);
        return false;
    }
    std::lock_guard<std::mutex> guard(journalLock);
    std::fprintf(journal, "%s\t%016" PRIx64 "\t%s\n", copy.c_str(), newHash,
                 escapePath(absolutePath).c_str());
    // Each line reaches the file before the replace it protects is written.
    if (std::fflush(journal) != 0) {
        *error = "cannot write " + dir + "/" + JournalName + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void UndoStore::finish() {
    if (journal) std::fclose(journal);
    journal = nullptr;
    lock.reset();
}

std::vector<UndoStore::Entry> UndoStore::entries() const {
    std::vector<Entry> out;
    std::string text;
    if (!readWhole(dir + "/" + JournalName, &text) || text.rfind(JournalHeader, 0) != 0) return out;
    size_t at = std::strlen(JournalHeader);
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) break; // a line cut short by a crash
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const size_t t1 = line.find('\t'), t2 = line.find('\t', t1 + 1);
        if (t1 == std::string::npos || t2 == std::string::npos) continue;
        Entry e;
        e.copy = dir + "/" + line.substr(0, t1);
        e.newHash = std::strtoull(line.substr(t1 + 1, t2 - t1 - 1).c_str(), nullptr, 16);
        e.path = unescapePath(line.substr(t2 + 1));
        out.push_back(e);
    }
    return out;
}

UndoStore::UndoReport UndoStore::undo() {
    UndoReport report;
    lock = std::make_unique<QLockFile>(QFile::decodeName((dir + "/lock").c_str()));
    lock->setStaleLockTime(0);
    lock->lock();
    const std::vector<Entry> all = entries();
    std::mutex reportLock;
    std::atomic<size_t> next{0};
    SafeWriter writer;
    // The files are read and staged on every core, and put back together at the end.
    auto work = [&] {
        std::string current, original, error;
        for (size_t i = next++; i < all.size(); i = next++) {
            const Entry& e = all[i];
            const char* reason = nullptr;
            if (!readWhole(e.path, &current)) {
                error = std::strerror(errno);
            } else if (contentHash(current.data(), current.size()) != e.newHash) {
                reason = "changed since the replace";
            } else if (!readWhole(e.copy, &original)) {
                reason = "its original copy is gone";
            } else if (writer.stage(e.path, original, &error)) {
                std::lock_guard<std::mutex> guard(reportLock);
                ++report.restored;
                continue;
            }
            std::lock_guard<std::mutex> guard(reportLock);
            report.skipped.push_back({e.path, reason ? std::string(reason) : error});
        }
    };
    const unsigned n = std::max(1u, std::min(std::thread::hardware_concurrency(),
                                             unsigned(std::max<size_t>(1, all.size()))));
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < n; ++i)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();
    for (const auto& failed : writer.commit()) {
        --report.restored;
        report.skipped.push_back(failed);
    }
    clear();
    lock.reset();
    return report;
}

} // namespace rummager
