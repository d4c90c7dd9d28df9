// rummager against ripgrep and grep on a generated web site of about 400 MB (11,000 pages,
// style sheets and scripts, a few binaries), page cache warm: the median wall time of each
// tool for four kinds of query, and whether rummager printed the same lines as ripgrep. Then
// a replace of 100,000 matches in 2,000 files, from the command line and as the window runs
// it, and the window: its first result after Find, its whole search, its longest freeze.
//   bench_rummager [--tree DIR] [--runs N]   (DIR is generated when it does not exist)

#include "BenchSupport.h"
#include "RummagerTree.h"
#include "rummager/Matcher.h"
#include "rummager/ReplaceTemplate.h"
#include "rummager/Replacer.h"
#include "rummager/ResultsModel.h"
#include "rummager/RummagerWindow.h"
#include "rummager/Search.h"
#include "rummager/SearchRunner.h"
#include "rummager/UndoStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QPushButton>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Runs a program with its output into a file; returns the wall time in ms, or -1.
double runTimed(const QStringList& command, const QString& output) {
    std::vector<QByteArray> args;
    for (const QString& a : command)
        args.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, QFile::encodeName(output).constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    QElapsedTimer clock;
    clock.start();
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double ms = clock.nsecsElapsed() / 1e6;
    posix_spawn_file_actions_destroy(&actions);
    return ms;
}

QStringList sortedLines(const QString& path, bool stripCr) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QStringList lines;
    for (QByteArray line : f.readAll().split('\n')) {
        if (line.isEmpty()) continue;
        if (stripCr && line.endsWith('\r')) line.chop(1);
        lines << QString::fromUtf8(line);
    }
    lines.sort();
    return lines;
}

double medianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

qint64 treeBytes(const QString& root, int* files) {
    qint64 total = 0;
    *files = 0;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
        ++*files;
    }
    return total;
}

struct Query {
    const char* name;
    QStringList rummager, rg, grep;
};

// Counts the matches handed over, as the window's model would take them.
class CollectingSink : public rummager::SearchSink {
public:
    std::vector<rummager::FileResult> results;
    std::mutex lock;
    void matched(rummager::FileResult& r, rummager::FileScanner&) override {
        std::lock_guard<std::mutex> guard(lock);
        results.push_back(std::move(r));
    }
    void problem(const std::string&, const std::string&) override {}
};

void writeReplaceTree(const QString& root) {
    // 2,000 files of 50 lines, each line with one "oldName" among other text.
    for (int i = 0; i < 2000; ++i) {
        const QString dir = QStringLiteral("%1/d%2").arg(root).arg(i / 100);
        QDir().mkpath(dir);
        QByteArray body;
        for (int l = 0; l < 50; ++l)
            body += "<li class=\"entry\"><a href=\"/items/" + QByteArray::number(l) +
                    "\">call oldName(" + QByteArray::number(i) + ") here</a></li>\n";
        QFile f(QStringLiteral("%1/page%2.html").arg(dir).arg(i));
        f.open(QIODevice::WriteOnly);
        f.write(body);
    }
}

} // namespace

// The window on the site: Find pressed, until the first file is listed and until the end.
void timeWindow(const QString& site, const QString& pattern, bool wholeWord, int runs) {
    std::vector<double> first, whole, freeze;
    for (int r = 0; r < runs; ++r) {
        rummager::RummagerWindow w(site);
        w.allFiles->setChecked(true);
        w.wholeWord->setChecked(wholeWord);
        w.findBox->setCurrentText(pattern);
        w.show();
        QCoreApplication::processEvents();
        FreezeMeter meter;
        meter.start();
        QElapsedTimer clock;
        clock.start();
        w.findButton->click();
        double firstMs = -1;
        while (w.runner()->running() || firstMs < 0) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            if (firstMs < 0 && w.model()->fileCount() > 0) firstMs = clock.nsecsElapsed() / 1e6;
            if (!w.runner()->running() && firstMs < 0) break;
        }
        whole.push_back(clock.nsecsElapsed() / 1e6);
        freeze.push_back(meter.stop());
        first.push_back(firstMs);
    }
    std::printf(
        "%-40s %10.1f %10.1f %10.1f\n",
        qPrintable(QStringLiteral("window: \"%1\"%2").arg(pattern, wholeWord ? " (word)" : "")),
        medianOf(first), medianOf(whole), medianOf(freeze));
}

int main(int argc, char** argv) {
    BenchHome home;
    QApplication app(argc, argv);
    QString treeRoot;
    int runs = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--tree")) treeRoot = args[i + 1];
        if (args[i] == QLatin1String("--runs")) runs = args[i + 1].toInt();
    }
    QTemporaryDir temp;
    if (treeRoot.isEmpty()) treeRoot = temp.path() + QStringLiteral("/site");
    if (!QFileInfo::exists(treeRoot)) {
        QElapsedTimer clock;
        clock.start();
        const qint64 bytes = SiteGenerator().write(treeRoot, 11000, 400ll * 1000 * 1000, 12);
        std::printf("generated %s: %.0f MB in %.1f s\n", qPrintable(treeRoot), bytes / 1e6,
                    clock.elapsed() / 1e3);
    }
    int files = 0;
    const qint64 bytes = treeBytes(treeRoot, &files);
    std::printf("tree: %d files, %.0f MB; %d threads\n", files, bytes / 1e6,
                int(std::thread::hardware_concurrency()));

    const QString me = QStringLiteral(RUMMAGER_BINARY);
    const QString rg = QStandardPaths::findExecutable(QStringLiteral("rg"));
    const QString grep = QStandardPaths::findExecutable(QStringLiteral("grep"));
    if (rg.isEmpty()) std::printf("rg is not installed: only rummager is timed\n");
    const QString site = treeRoot;
    const QList<Query> queries = {
        {"rare literal",
         {me, "--print", "data-rare-token", site},
         {rg, "-n", "--no-heading", "data-rare-token", site},
         {grep, "-rn", "data-rare-token", site}},
        {"case-insensitive literal",
         {me, "--print", "--ignore-case", "navbar-toggle", site},
         {rg, "-n", "--no-heading", "-i", "navbar-toggle", site},
         {grep, "-rn", "-i", "navbar-toggle", site}},
        {"regular expression",
         {me, "--print", "--regex", "https://cdn\\.example\\.org/assets/[a-z]+_[0-9]+\\.js", site},
         {rg, "-n", "--no-heading", "https://cdn\\.example\\.org/assets/[a-z]+_[0-9]+\\.js", site},
         {grep, "-rnE", "https://cdn\\.example\\.org/assets/[a-z]+_[0-9]+\\.js", site}},
        {"whole word",
         {me, "--print", "--word", "gallery", site},
         {rg, "-n", "--no-heading", "-w", "gallery", site},
         {grep, "-rnw", "gallery", site}},
    };
    const QString out = temp.path() + QStringLiteral("/out");
    if (args.contains(QStringLiteral("--window-only"))) {
        timeWindow(site, QStringLiteral("navbar-toggle"), false, runs);
        timeWindow(site, QStringLiteral("gallery"), true, runs);
        return 0;
    }
    std::printf("\n%-26s %12s %12s %12s %9s %s\n", "query", "rummager ms", "rg ms", "grep ms",
                "lines", "same lines as rg");
    for (const Query& q : queries) {
        std::vector<double> times[3];
        const QStringList* commands[3] = {&q.rummager, &q.rg, &q.grep};
        // The tools take turns, so a busy moment of the machine falls on all of them alike.
        for (int r = -1; r < runs; ++r) {
            for (int tool = 0; tool < 3; ++tool) {
                if (commands[tool]->constFirst().isEmpty()) continue;
                const double ms = runTimed(*commands[tool], out + QString::number(tool));
                if (r >= 0) times[tool].push_back(ms); // the first round warms the cache
            }
        }
        const QStringList mine = sortedLines(out + "0", false);
        const bool same = rg.isEmpty() || mine == sortedLines(out + "1", true);
        std::printf("%-26s %12.1f %12.1f %12.1f %9d %s\n", q.name, medianOf(times[0]),
                    times[1].empty() ? 0.0 : medianOf(times[1]),
                    times[2].empty() ? 0.0 : medianOf(times[2]), int(mine.size()),
                    same ? "yes" : "NO");
    }

    // Replace: 100,000 matches in 2,000 files.
    std::printf("\n%-40s %10s %s\n", "replace 100,000 matches in 2,000 files", "ms", "result");
    qputenv("XDG_STATE_HOME", QFile::encodeName(home.path() + "/state"));
    {
        const QString root = temp.path() + QStringLiteral("/replace-cli");
        writeReplaceTree(root);
        runTimed({me, "--print", "oldName", root}, out + "w"); // warm
        const double ms = runTimed({me, "--replace", "newName", "oldName", root}, out + "r");
        QFile f(out + "r");
        f.open(QIODevice::ReadOnly);
        std::printf("%-40s %10.1f %s", "command line (search and replace)", ms,
                    f.readAll().constData());
    }
    {
        const QString root = temp.path() + QStringLiteral("/replace-window");
        writeReplaceTree(root);
        runTimed({me, "--print", "oldName", root}, out + "w"); // warm
        rummager::SearchQuery query;
        query.pattern = "oldName";
        std::string error;
        auto matcher = rummager::Matcher::compile(query, &error);
        rummager::ReplaceTemplate replacement;
        replacement.parse("newName", *matcher, &error);
        rummager::ScanOptions scan;
        scan.replacement = &replacement;
        scan.keepHash = true;
        scan.maxLineBytes = 1000;
        rummager::WalkOptions walk;
        walk.roots = {QFile::encodeName(root).toStdString()};
        CollectingSink sink;
        QElapsedTimer clock;
        clock.start();
        rummager::Search search(walk, *matcher, scan, sink);
        search.run();
        const double searchMs = clock.nsecsElapsed() / 1e6;
        std::vector<rummager::ReplaceJob> jobs;
        for (const rummager::FileResult& r : sink.results)
            jobs.push_back({&r, std::vector<char>(r.matches.size(), 1)});
        clock.restart();
        rummager::UndoStore store;
        store.begin(&error);
        rummager::ReplaceReport report;
        rummager::replaceFiles(jobs, store, report);
        store.finish();
        const double replaceMs = clock.nsecsElapsed() / 1e6;
        std::printf("%-40s %10.1f %lld matches in %lld files\n", "window: preview search", searchMs,
                    (long long)search.progress().matches,
                    (long long)search.progress().filesMatched);
        std::printf("%-40s %10.1f %lld matches in %lld files, %d skipped\n",
                    "window: replace in checked files", replaceMs, (long long)report.matches,
                    (long long)report.files, int(report.skipped.size()));
        clock.restart();
        const rummager::UndoStore::UndoReport undone = rummager::UndoStore().undo();
        std::printf("%-40s %10.1f %d files restored\n", "window: undo last replace",
                    clock.nsecsElapsed() / 1e6, undone.restored);
    }

    std::printf("\n%-40s %10s %10s %10s\n", "the window, all files", "first ms", "done ms",
                "freeze ms");
    timeWindow(site, QStringLiteral("data-rare-token"), false, runs);
    timeWindow(site, QStringLiteral("navbar-toggle"), false, runs);
    timeWindow(site, QStringLiteral("gallery"), true, runs);
    return 0;
}
