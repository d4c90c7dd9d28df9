// The quotes window with a 100,000-line file: loading and showing it, and finding a quote
// that is the last line; and the side windows given files nobody should keep as quotes or
// notes (50 MB, a 1 MB line, binary). Prints the median of three runs of each.
// Usage: bench_quotes [lines]   (default: 100000)

#include "BenchSupport.h"
#include "collections/CollectionsHost.h"
#include "collections/TextCollections.h"
#include "testing/ScriptedDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QMainWindow>
#include <QMdiArea>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Drives the quotes, text blocks and notes windows of TextCollections inside a main window built
// by BenchHost, which returns fixed settings and ignores notifications. main first times a long
// but ordinary quotes file, then gives three awkward files to all three windows. timeIt does the
// timing throughout, and whatever a lambda does counts, including its repaint or settle. Dialog
// answers are supplied inside the lambdas before the call that may ask, because each lambda runs
// three times.
class BenchHost : public CollectionsHost {
public:
    BenchHost() {
        // Created without a parent; setCentralWidget then hands it to the main window, which
        // deletes it.
        area = new QMdiArea;
        main.setCentralWidget(area);
        main.resize(1000, 700);
        main.show();
    }
    QWidget* dialogOwner() override { return &main; }
    QMdiArea* mdiArea() override { return area; }
    void windowLoaded(QWidget*) override {}
    QFont documentFont() override { return QFont(QStringLiteral("Courier New"), 10); }
    bool autoCopy() override { return false; }
    QString textBlocksFile() override { return {}; }
    QString notesFile() override { return {}; }
    void rememberWindowState(SideWindow, int) override {}
    void padSize(int& height, int& width) override {
        height = 6780;
        width = 4230;
    }
    void setPadSize(int, int) override {}
    void quoteCommandsEnabled(bool) override {}
    void notesSaveEnabled(bool) override {}

    QMainWindow main;
    QMdiArea* area = nullptr;
};

void settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Returns milliseconds. The time is taken before settle, so events left over from one run are
// handled outside the measurement and do not burden the next. A lambda that wants them counted has
// to call settle itself.
double timeIt(const std::function<void()>& run) {
    std::vector<double> runs;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        runs.push_back(t.nsecsElapsed() / 1e6);
        settle();
    }
    return median(runs);
}

void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // A file that cannot be opened or is written short ends the program, so no figure comes from a
    // truncated input.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) qFatal("cannot write");
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    QTemporaryDir dir;
    BenchHost host;
    TextCollections side(host);
    ScriptedDialogs ask;

    QByteArray text;
    for (int i = 0; i < lines; ++i)
        text += "Quote number " + QByteArray::number(i) +
                ": a saying of ordinary length, for pasting into messages.\r\n";
    // The capitals matter: the search below asks for "very last", so it reaches this line only if
    // case is ignored. It also makes the file one line longer than the number asked for, hence
    // lines + 1 in the output.
    text += "The very LAST line, found at the end.\r\n";
    const QString quotes = dir.path() + "/quotes.txt";
    write(quotes, text);

    const double load = timeIt([&] {
        side.LoadQuotes(quotes);
        side.Quotes().List1()->repaint();
    });
    std::printf("quotes, %d lines: load and show %.1f ms\n", lines + 1, load);
    const double find = timeIt([&] {
        ask.answerInput(QStringLiteral("very last"));
        side.mnuFindQuote_Click();
    });
    std::printf("quotes, %d lines: find the last line %.2f ms (selected row %d)\n", lines + 1, find,
                side.Quotes().List1()->currentIndex().row());

    // Files that must not hang a window; each says once what it left out.
    const QString huge = dir.path() + "/huge.txt";
    // The first of the 52,428,800 bytes becomes a line break, which leaves an empty line followed
    // by a single line of 52,428,799 letters.
    write(huge, QByteArray(50 * 1024 * 1024, 'q').replace(0, 1, "\n"));
    QByteArray binary(50 * 1024 * 1024, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 7919) >> 3);
    const QString bin = dir.path() + "/binary.bin";
    write(bin, binary);
    const QString longLine = dir.path() + "/longline.txt";
    // Short lines on both sides put the long one in the middle of otherwise ordinary text.
    write(longLine, "first\n" + QByteArray(1024 * 1024, 'l') + "\nlast\n");
    struct Case {
        const char* name;
        QString path;
    };
    // The loop keeps the braced list alive until it ends, so the reference c stays valid.
    for (const Case& c : {Case{"50 MB, one 50 MB line", huge}, Case{"50 MB binary", bin},
                          Case{"a 1 MB line", longLine}}) {
        const double q = timeIt([&] {
            // Two answers are supplied in each run, whether or not that many messages appear.
            for (int i = 0; i < 2; ++i)
                ask.answerMessage(Dialogs::Ok);
            side.LoadQuotes(c.path);
            side.Quotes().List1()->repaint();
        });
        const double t = timeIt([&] {
            ask.answerMessage(Dialogs::Ok);
            side.TextBlocks().MyShow(c.path);
            // Unlike the quotes case, which repaints its list directly, showing the window is
            // timed by handling its events here.
            settle();
        });
        const double n = timeIt([&] {
            // The order counts: the message is answered with Ok first, and the question after it
            // with No.
            ask.answerMessage(Dialogs::Ok);
            ask.answerMessage(Dialogs::No);
            side.MyPad().MyShow(c.path);
            settle();
        });
        std::printf("%s: quotes %.0f ms, text blocks %.0f ms, notes %.0f ms\n", c.name, q, t, n);
        // Answers nobody asked for must not carry over to the next file.
        ask.clear();
    }
    return 0;
}
