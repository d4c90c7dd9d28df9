// The project list with 30,000 entries: loading and showing it, sorting it, and removing
// 10,000 selected entries without questions; and the sort's worst case, 16,383 lines whose
// halves interleave (every gap but the last is even). Prints the median of three runs of each.
// Usage: bench_project [entries]   (default: 30000)

#include "BenchSupport.h"
#include "project/ProjectFile.h"
#include "project/ProjectHost.h"
#include "project/ProjectList.h"
#include "project/ProjectSort.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Measures ProjectList on a real list widget and toolbar, without the main program. BenchHost
// supplies the window and fixed answers; apart from the caption, it ignores what the list reports.
// main writes one project file and builds a new host, widget and list for each run, so each load
// starts from the same state. Within a run the steps build on each other: the sort needs the
// loaded entries, and the removal works on the sorted list. The worst case afterwards calls the
// sort directly, with no widgets involved.
class BenchHost : public ProjectHost {
public:
    QWidget main;
    QWidget* window() override { return &main; }
    void OpenPath(QString&) override {}
    void mnuNew_Click() override {}
    bool AnyDocumentOpen() override { return false; }
    void ToolbarToggle(bool) override {}
    void NoDocumentMessage() override {}
    QList<int> openDocumentSlots() override { return {}; }
    void addDocumentToProject(int) override {}
    bool addActiveDocumentToProject() override { return false; }
    void lookupDocumentType(const QString&, QString&, int&) override {}
    QString documentFilter() override { return {}; }
    void setWindowCaption(const QString& c) override { main.setWindowTitle(c); }
    void recentProjectsChanged(const QStringList&) override {}
    void setPopupPosition(int, int) override {}
    void showDragDropHelp() override {}
    bool treeSyncOn() override { return false; }
};

void settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform when the application object is built, so this has to come first. A
    // value set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Text that is not a number counts as 0 and is raised to 1.
    const int entries = argc > 1 ? std::max(1, atoi(argv[1])) : 30000;

    QTemporaryDir dir;
    const QString path = dir.filePath("big.prj");
    QStringList items;
    quint32 seed = 12345;
    for (int i = 0; i < entries; ++i) {
        // The fixed seed and the defined wrap-around of unsigned arithmetic give the same shuffled
        // names on every start, which keeps figures comparable.
        seed = seed * 1103515245u + 12345u;
        items << QStringLiteral("/home/user/projects/site%1/page-%2.htm")
                     .arg(i % 97)
                     .arg(seed % 1000003);
    }
    ProjectFile::write(path, items);

    std::vector<double> load, sort, remove;
    for (int run = 0; run < 3; ++run) {
        BenchHost host;
        // The window owns both widgets. projects is declared after host and store, so it is
        // destroyed before them.
        auto* list = new QListWidget(&host.main);
        auto* bar = new QToolBar(&host.main);
        list->resize(300, 600);
        MemoryRecentFilesStore store;
        ProjectList projects(host, store, list, bar);
        host.main.resize(400, 700);
        host.main.show();
        settle();

        QElapsedTimer t;
        t.start();
        // LoadProject takes no argument; the path has to be in the model before the call.
        projects.model().ProjectPath = path;
        projects.LoadProject();
        list->repaint();
        settle();
        load.push_back(t.nsecsElapsed() / 1e9);

        t.restart();
        projects.mnuListSort_Click();
        list->repaint();
        settle();
        sort.push_back(t.nsecsElapsed() / 1e9);

        // Every third line, 10,000 in all for 30,000 entries.
        list->clearSelection();
        const int wanted = entries / 3;
        // For 30,000 entries this selects rows 1, 4, 7 and so on up to 29,998. The last row chosen
        // is at most entries - 2, so it exists for any number of entries.
        for (int k = 0; k < wanted; ++k)
            list->item(1 + 3 * k)->setSelected(true);
        // NoUpdate moves the current row without touching the selection just made.
        list->setCurrentRow(1, QItemSelectionModel::NoUpdate);
        t.restart();
        projects.RemoveSelectedItems(false);
        list->repaint();
        settle();
        remove.push_back(t.nsecsElapsed() / 1e9);
        // A wrong count is reported but does not stop the run, and its time still enters the
        // median.
        if (projects.model().count() != entries - wanted)
            std::fprintf(stderr, "unexpected count %d\n", projects.model().count());
    }
    // The small texts on even lines, the large ones on odd lines.
    std::vector<double> worst;
    {
        const int n = 16383;
        QStringList sorted, interleaved;
        // Padding to six digits makes text order equal number order: without it, page-10 would
        // sort before page-9.
        for (int i = 0; i < n; ++i)
            sorted << QStringLiteral("/p/page-%1.htm").arg(i, 6, 10, QChar('0'));
        for (int i = 0; i < n; ++i)
            interleaved << sorted[(i % 2) ? n / 2 + i / 2 : i / 2];
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer t;
            t.start();
            ProjectSort::order(interleaved, [] {});
            worst.push_back(t.nsecsElapsed() / 1e9);
        }
    }
    std::printf("entries: %d\n", entries);
    // The limits are only printed for the reader; exceeding one does not change the exit code.
    std::printf("load and show: %.3f s (limit 0.3 s)\n", median(load));
    std::printf("sort:          %.3f s (limit 1 s)\n", median(sort));
    std::printf("remove %d:  %.3f s (limit 1 s)\n", entries / 3, median(remove));
    std::printf("sort, worst case of 16383 lines: %.3f s (limit 1 s)\n", median(worst));
    return 0;
}
