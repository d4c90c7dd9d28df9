// Opening a large HTML file in the document control: time until the window is painted, idle
// and has taken a typed key; peak memory; then typing one character and Ctrl+End.
// Each run is a fresh child process so that its peak memory is its own.
//
//   bench_open            generates the files, runs each three times, prints medians
//   bench_open --one FILE one run, prints
//                         "open_ms type_ms end_ms type_at_end_ms caret_ms maxrss_kb"

#include "BenchSupport.h"
#include "platform/RichTextBox.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

// Lines of a plausible page, about 80 bytes each.
void generate(const QString& path, qint64 bytes, qint64 lines, bool accents) {
    // The rows have equal length in bytes: perLine is 10,485,760 / 130,000 = 80 for the small
    // file, made of 69 bytes of content and 11 of closing tags with the newline. The file comes
    // out a little under the requested size, about 9.9 MB for 10.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    const qint64 perLine = bytes / lines;
    QByteArray chunk;
    f.write("<!DOCTYPE html>\n<html><head><style>td { color: red; }</style></head><body>\n");
    // The head takes two lines and the closing tags one, so lines - 3 rows make the total exact.
    for (qint64 i = 0; i < lines - 3; ++i) {
        QByteArray line = "<tr><td class=\"c" + QByteArray::number(i % 7) + "\">Row " +
                          QByteArray::number(i) + "</td><td>" +
                          (accents ? "caf\xC3\xA9 cr\xC3\xA8me" : "lorem ipsum") + " dolor sit";
        while (line.size() < perLine - 11)
            line += " amet";
        // The cut counts bytes, not characters. The accented words end by byte 51 even with a
        // seven-digit row number, so the cut at 69 falls in the plain words after them and no
        // UTF-8 sequence is split.
        line.truncate(perLine - 11);
        line += "</td></tr>\n";
        chunk += line;
        // Rows are written about 1 MB at a time, which keeps a 100 MB file from being built in
        // memory; the remainder follows after the loop.
        if (chunk.size() > (1 << 20)) {
            f.write(chunk);
            chunk.clear();
        }
    }
    f.write(chunk);
    f.write("</body></html>\n");
}

int runOne(const QString& path) {
    // The clock starts before any widget exists, so the open time covers building the control,
    // loading, showing, the first paint and the first key.
    QElapsedTimer clock;
    clock.start();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* box = new richtext::RichTextBox(&window);
    layout->addWidget(box);
    bool edited = false;
    QObject::connect(box, &richtext::RichTextBox::changed, [&] { edited = true; });
    const richtext::FileResult r = box->loadFile(path, richtext::Kind::Plain);
    if (!r.ok) qFatal("load failed: %s", qPrintable(r.description));
    const double loadMs = clock.nsecsElapsed() / 1e6;
    PaintWatch watch;
    box->editorWidget()->installEventFilter(&watch);
    // A scrolling editor paints on a child widget, its viewport, so the filter has to sit on the
    // children as well or the wait could miss the paint.
    for (QWidget* w : box->editorWidget()->findChildren<QWidget*>())
        w->installEventFilter(&watch);
    window.resize(1000, 700);
    window.show();
    box->editorWidget()->setFocus();
    waitPaintedAndIdle(watch);
    sendKey(box->editorWidget(), Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    const double openMs = clock.nsecsElapsed() / 1e6;
    if (!edited) qFatal("the typed key was not taken");

    // Cleared before each timed key. Left true from an earlier paint, it would let
    // waitPaintedAndIdle return at the first idle moment, before the new key was drawn.
    watch.painted = false;
    clock.restart();
    sendKey(box->editorWidget(), Qt::Key_Y, Qt::NoModifier, QStringLiteral("y"));
    waitPaintedAndIdle(watch);
    const double typeMs = clock.nsecsElapsed() / 1e6;

    watch.painted = false;
    clock.restart();
    sendKey(box->editorWidget(), Qt::Key_End, Qt::ControlModifier, QString());
    waitPaintedAndIdle(watch);
    const double endMs = clock.nsecsElapsed() / 1e6;

    watch.painted = false;
    clock.restart();
    sendKey(box->editorWidget(), Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
    waitPaintedAndIdle(watch);
    const double typeEndMs = clock.nsecsElapsed() / 1e6;

    // Asking for the caret position is timed on its own, with the caret far into the text after
    // Ctrl+End.
    clock.restart();
    const int caret = box->selStart();
    const double caretMs = clock.nsecsElapsed() / 1e6;
    if (caret < 1) qFatal("the caret is not at the end");

    rusage usage{};
    // Linux gives ru_maxrss in kilobytes, as the highest value over the life of the process, so
    // reading it last takes in all the steps above.
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.1f %.1f %.1f %.1f %.1f %ld\n", openMs, typeMs, endMs, typeEndMs, caretMs,
                usage.ru_maxrss);
    // This goes to stderr because the parent splits stdout into exactly six fields; the parent
    // forwards stderr to its own.
    if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
        std::fprintf(stderr, "load %.1f ms, open %.1f ms\n", loadMs, openMs);
    return 0;
}

// Takes its own copy, so sorting leaves the caller's list in run order. Three values give index 1,
// the middle one; an even count gives the upper of the two middle values.
double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The child branch comes before the temporary folder and the generated files, which only the
    // parent needs.
    if (args.size() >= 3 && args[1] == QLatin1String("--one")) return runOne(args[2]);

    QTemporaryDir dir;
    struct Case {
        const char* name;
        qint64 bytes;
        qint64 lines;
        // Only printed next to the measured median; a slower result does not fail the run.
        double targetMs;
        bool accents;
    };
    const Case cases[] = {{"10 MB", 10ll << 20, 130000, 300, false},
                          {"100 MB", 100ll << 20, 1300000, 1000, false},
                          {"100 MB with accents", 100ll << 20, 1300000, 1000, true}};
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
    for (const Case& c : cases) {
        // Both 100 MB cases get the same name, which works because the cases run one after another
        // and each file is removed before the next is generated.
        const QString path = dir.filePath(QStringLiteral("page-%1.html").arg(c.bytes));
        generate(path, c.bytes, c.lines, c.accents);
        QList<double> open, type, end, typeEnd, caret, rss;
        for (int run = 0; run < 3; ++run) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), {"--one", path});
            // -1 waits without a time limit, where the default would give up after 30 seconds.
            child.waitForFinished(-1);
            const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
            // The count must match the six values printed by runOne, and the reads below depend on
            // their order, so a new figure has to be added in both places.
            if (child.exitCode() != 0 || f.size() != 6) {
                std::printf("%s: run failed\n", c.name);
                return 1;
            }
            open << f[0].toDouble();
            type << f[1].toDouble();
            end << f[2].toDouble();
            typeEnd << f[3].toDouble();
            caret << f[4].toDouble();
            rss << f[5].toDouble();
        }
        // Uses the real size of the file, since the generated one is smaller than the size asked
        // for.
        const double fileMb = QFileInfo(path).size() / 1048576.0;
        const double rssMb = median(rss) / 1024.0;
        std::printf("%s (%.1f MB, %lld lines): open %.0f ms (target %.0f), type %.1f ms, "
                    "Ctrl+End %.1f ms, type at the end %.1f ms, caret position %.2f ms, "
                    "peak memory %.0f MB = %.2fx the file\n",
                    c.name, fileMb, c.lines, median(open), c.targetMs, median(type), median(end),
                    median(typeEnd), median(caret), rssMb, rssMb / fileMb);
        QFile::remove(path);
    }
    return 0;
}
