#pragma once
// Runs a search for the window on threads of its own: results pile up until the window takes
// them, and the window is told (through its event queue) when the first ones of a batch and
// the end have come, so it never waits for the search.

#include "rummager/Matcher.h"
#include "rummager/ReplaceTemplate.h"
#include "rummager/Search.h"

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace rummager {

class SearchRunner : public QObject {
    Q_OBJECT
public:
    explicit SearchRunner(QObject* parent = nullptr);
    ~SearchRunner() override;

    // Starts a search (ending one that runs). The runner keeps the pattern and replacement.
    void start(std::unique_ptr<Matcher> matcher, std::unique_ptr<ReplaceTemplate> replacement,
               const WalkOptions& walk, const ScanOptions& scan);
    void cancel();
    bool running() const { return job != nullptr && !done; }
    bool wasCancelled() const;
    // The counts of the search running or last run.
    const SearchProgress* progress() const;

    std::vector<FileResult> takeResults();
    std::vector<std::pair<QString, QString>> takeProblems(); // path, reason

    // Runs work on a thread of its own and then done on the window's thread.
    void runInBackground(std::function<void()> work, std::function<void()> then);
    bool backgroundBusy() const { return background.joinable(); }

signals:
    void resultsReady();
    void finished();

private:
    struct Job;
    void stop();
    void notify(int generation, bool end);

    std::unique_ptr<Job> job;
    std::thread thread;
    std::thread background;
    int generation = 0;
    bool done = true;
};

} // namespace rummager
