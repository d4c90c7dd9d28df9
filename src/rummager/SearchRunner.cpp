#include "rummager/SearchRunner.h"

#include <QFile>
#include <QMetaObject>

namespace rummager {

struct SearchRunner::Job : public SearchSink {
    std::unique_ptr<Matcher> matcher;
    std::unique_ptr<ReplaceTemplate> replacement;
    WalkOptions walk;
    ScanOptions scan;
    std::unique_ptr<Search> search;
    std::mutex lock;
    std::vector<FileResult> results;
    std::vector<std::pair<QString, QString>> problems;
    std::function<void()> wake; // tells the window that results wait

    void matched(FileResult& result, FileScanner&) override {
        bool first;
        {
            std::lock_guard<std::mutex> guard(lock);
            first = results.empty();
            results.push_back(std::move(result));
        }
        // Only the first of a batch posts; the window takes the whole batch at once.
        if (first) wake();
    }
    void problem(const std::string& path, const std::string& message) override {
        bool first;
        {
            std::lock_guard<std::mutex> guard(lock);
            first = results.empty() && problems.empty();
            problems.emplace_back(QFile::decodeName(path.c_str()), QString::fromStdString(message));
        }
        if (first) wake();
    }
};

SearchRunner::SearchRunner(QObject* parent) : QObject(parent) {}

SearchRunner::~SearchRunner() {
    stop();
    if (background.joinable()) background.join();
}

void SearchRunner::notify(int gen, bool end) {
    // Dropped with the runner if it goes first; it joins the search thread before it goes.
    QMetaObject::invokeMethod(
        this,
        [this, gen, end] {
            if (gen != generation) return; // a search since replaced
            if (end) {
                if (thread.joinable()) thread.join();
                done = true;
                emit resultsReady();
                emit finished();
            } else {
                emit resultsReady();
            }
        },
        Qt::QueuedConnection);
}

void SearchRunner::start(std::unique_ptr<Matcher> matcher,
                         std::unique_ptr<ReplaceTemplate> replacement, const WalkOptions& walk,
                         const ScanOptions& scan) {
    stop();
    const int gen = ++generation;
    job = std::make_unique<Job>();
    job->matcher = std::move(matcher);
    job->replacement = std::move(replacement);
    job->walk = walk;
    job->scan = scan;
    job->scan.replacement = job->replacement.get();
    job->search = std::make_unique<Search>(job->walk, *job->matcher, job->scan, *job);
    job->wake = [this, gen] { notify(gen, false); };
    done = false;
    Job* j = job.get();
    thread = std::thread([this, j, gen] {
        j->search->run();
        notify(gen, true);
    });
}

void SearchRunner::cancel() {
    if (job && job->search) job->search->cancel();
}

bool SearchRunner::wasCancelled() const {
    return job && job->search && job->search->cancelled();
}

void SearchRunner::stop() {
    cancel();
    if (thread.joinable()) thread.join();
    ++generation; // what it posted is no longer wanted
    done = true;
}

const SearchProgress* SearchRunner::progress() const {
    return job && job->search ? &job->search->progress() : nullptr;
}

std::vector<FileResult> SearchRunner::takeResults() {
    std::vector<FileResult> out;
    if (!job) return out;
    std::lock_guard<std::mutex> guard(job->lock);
    out.swap(job->results);
    return out;
}

std::vector<std::pair<QString, QString>> SearchRunner::takeProblems() {
    std::vector<std::pair<QString, QString>> out;
    if (!job) return out;
    std::lock_guard<std::mutex> guard(job->lock);
    out.swap(job->problems);
    return out;
}

void SearchRunner::runInBackground(std::function<void()> work, std::function<void()> then) {
    if (background.joinable()) background.join();
    background = std::thread([this, work, then] {
        work();
        // Dropped with the runner if it goes first; it joins this thread before it goes.
        QMetaObject::invokeMethod(
            this,
            [this, then] {
                if (background.joinable()) background.join();
                then();
            },
            Qt::QueuedConnection);
    });
}

} // namespace rummager
