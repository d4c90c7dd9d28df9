// The disk tree: opening a folder of many files until the tree shows it (the memory the tree
// takes for it beside), and following the current directory eight folders deep.
// Prints medians of three runs. Usage: bench_tree [files]   (default: 100000)

#include "BenchSupport.h"
#include "disktree/DiskTree.h"
#include "disktree/TreeHost.h"
#include "testing/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// Measures DiskTree on real folders in a temporary directory. main creates one flat folder with
// the requested number of files and a chain of eight nested folders, then builds a new window and
// tree for each run. A run opens the flat folder, closes it, moves the process into the deepest
// folder and lets the tree follow. BenchHost gives fixed answers, but its owner starts as null and
// has to be set before the tree is built. Wrong results are printed without ending the run.
class BenchHost : public TreeHost {
public:
    QWidget* owner = nullptr;
    QWidget* window() override { return owner; }
    void OpenPath(QString&) override {}
    void openProject(const QString&) override {}
    void AddNewDocOrLink(const QString&) override {}
    void resetYesNoAll() override {}
    int fncYesNoAll(const QString&) override { return 2; }
    bool deletePermanently() override { return false; }
    bool treeSync() override { return false; }
    void setPopupPosition(int, int) override {}
    void showDragDropHelp() override {}
    void pathMoved(const QString&, const QString&) override {}
};

// Resident memory in megabytes.
double residentMb() {
    long pages = 0, resident = 0;
    // The first two fields of this Linux file are the total and the resident size in pages. If it
    // cannot be opened or read, the result is 0. With pages of 4096 bytes, 25,600 resident pages
    // give 100 MB.
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

void settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv) {
    // Has to happen before the application object exists, since Qt chooses its platform there. A
    // value already set is written back unchanged.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    const QString drive = dir.path();
    const QString big = drive + "/big";
    QDir().mkpath(big);
    for (int i = 0; i < files; ++i) {
        // The system call needs the name as bytes in the file system's encoding, which encodeName
        // provides.
        const QByteArray name = QFile::encodeName(big) + "/file-" + QByteArray::number(i) + ".txt";
        const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0644);
        // A file that could not be created is passed over here and shows up later as a wrong
        // count.
        if (fd >= 0) ::close(fd);
    }
    QString deep = drive;
    for (int level = 1; level <= 8; ++level) {
        // deep keeps growing, so the third pass makes level1/level2/level3. The 50 side folders go
        // inside the new folder and thus become siblings of the next level.
        deep += QStringLiteral("/level%1").arg(level);
        QDir().mkpath(deep);
        for (int i = 0; i < 50; ++i)
            QDir().mkpath(deep + QStringLiteral("/side%1").arg(i));
    }

    ScriptedDialogs dialogs; // the limit warning is answered without a box
    std::vector<double> openMs, memoryMb, syncMs;
    for (int run = 0; run < 3; ++run) {
        QWidget window;
        BenchHost host;
        host.owner = &window;
        // The window owns these widgets. tree is declared after window and host, so it is
        // destroyed while both still exist.
        auto* combo = new QComboBox(&window);
        auto* view = new QTreeWidget(&window);
        view->resize(300, 600);
        auto* toolbar = new QToolBar(&window);
        window.resize(320, 700);
        window.show();
        DiskTree tree(host, combo, view, toolbar);
        // The previous run left the process in the deepest folder; going back gives each run the
        // same starting point.
        QDir::setCurrent(drive);
        tree.setDrive(drive);
        settle();

        // Taken after the empty tree has settled, so the difference covers the nodes and the
        // painting of the opened folder.
        const double before = residentMb();
        QElapsedTimer timer;
        timer.start();
        tree.ToggleTreeNode(tree.node(big));
        view->viewport()->repaint();
        settle();
        openMs.push_back(timer.nsecsElapsed() / 1e6);
        memoryMb.push_back(residentMb() - before);
        if (tree.node(big)->childCount() != files) std::printf("wrong count\n");

        // The same call closes an open node. Otherwise the sync would be timed with all the files
        // still listed.
        tree.ToggleTreeNode(tree.node(big)); // close it again
        settle();
        QDir::setCurrent(deep);
        // Starting a running timer resets it. The directory change comes before it and is not
        // timed.
        timer.start();
        tree.TreeSyncWithCurDir();
        view->viewport()->repaint();
        settle();
        syncMs.push_back(timer.nsecsElapsed() / 1e6);
        if (tree.selectedNode() != tree.node(deep)) std::printf("sync missed\n");
    }
    // Later runs reuse the memory the first one freed; the first run's growth counts.
    std::printf("open a folder of %d files: %.0f ms until shown, %.1f MB for the tree\n", files,
                median(openMs), memoryMb.front());
    std::printf("sync to a folder 8 levels deep (50 siblings a level): %.1f ms\n", median(syncMs));
    std::printf("limit warnings shown: %d\n", int(dialogs.messages().size()));
    return 0;
}
