// A minified page on one line: time to open it until the window is painted and idle, then
// typing on that line, Home, End and moving by word, and saving. Each run is a fresh child.
//
//   bench_longline [MB]            generates the file (default 10 MB), one run, prints
//   bench_longline --one FILE      one run, prints "open type end type_end home word save kb
//                                  replace replaced" (Replace All of "lorem" after the rest)
//   bench_longline --options [MB]  one run with each editor setting below tried after the load
//                                  (none of them changes the text)

#include "BenchSupport.h"
#include "platform/RichTextBox.h"

#include <Qsci/qsciscintilla.h>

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
#include <cstdio>
#include <sys/resource.h>

namespace {

void generate(const QString& path, qint64 bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    QByteArray out = "<!DOCTYPE html><html><head><style>td{color:red}</style></head><body>";
    for (qint64 i = 0; out.size() < bytes - 20; ++i)
        out += "<div class=\"c" + QByteArray::number(i % 13) + "\"><a href=\"/p/" +
               QByteArray::number(i) + "\">Item " + QByteArray::number(i * 7 % 1000) +
               "</a> lorem ipsum dolor</div>";
    out += "</body></html>";
    f.write(out);
}

// Editor settings tried on the long line: a name and the messages sent after the load.
struct Setting {
    const char* name;
    QList<QPair<unsigned, long>> messages;
};
const QList<Setting>& settings() {
    using S = QsciScintillaBase;
    static const QList<Setting> all = {
        {"as shipped", {}},
        {"layout cache: document", {{S::SCI_SETLAYOUTCACHE, S::SC_CACHE_DOCUMENT}}},
        {"position cache 2,000,000", {{S::SCI_SETPOSITIONCACHE, 2000000}}},
        {"position cache 0", {{S::SCI_SETPOSITIONCACHE, 0}}},
        {"wrap by character",
         {{S::SCI_SETWRAPMODE, S::SC_WRAP_CHAR},
          {S::SCI_SETWRAPVISUALFLAGS, S::SC_WRAPVISUALFLAG_END}}},
        {"idle styling: all", {{S::SCI_SETIDLESTYLING, S::SC_IDLESTYLING_ALL}}},
        {"one drawing phase", {{S::SCI_SETPHASESDRAW, S::SC_PHASES_ONE}}},
        {"unbuffered drawing", {{S::SCI_SETBUFFEREDDRAW, 0}}},
        // Not a candidate by itself (the colours go): how much the lexer's many short runs
        // of one style cost the layout.
        {"no colouring", {{S::SCI_SETLEXER, S::SCLEX_NULL}, {S::SCI_CLEARDOCUMENTSTYLE, 0}}},
        {"no colouring, position cache 0",
         {{S::SCI_SETLEXER, S::SCLEX_NULL},
          {S::SCI_CLEARDOCUMENTSTYLE, 0},
          {S::SCI_SETPOSITIONCACHE, 0}}},
    };
    return all;
}

int runOne(const QString& path, int setting) {
    QElapsedTimer clock;
    clock.start();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* box = new richtext::RichTextBox(&window);
    layout->addWidget(box);
    if (!box->loadFile(path, richtext::Kind::Plain).ok) qFatal("load failed");
    if (auto* sci = qobject_cast<QsciScintilla*>(box->editorWidget()))
        for (const auto& [message, value] : settings().value(setting).messages)
            sci->SendScintilla(message, static_cast<unsigned long>(value));
    PaintWatch watch;
    QWidget* editor = box->editorWidget();
    editor->installEventFilter(&watch);
    for (QWidget* w : editor->findChildren<QWidget*>())
        w->installEventFilter(&watch);
    window.resize(1000, 700);
    window.show();
    editor->setFocus();
    waitPaintedAndIdle(watch);
    const double openMs = clock.nsecsElapsed() / 1e6;

    auto timed = [&](int key, Qt::KeyboardModifiers mods, const QString& text) {
        watch.painted = false;
        clock.restart();
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QCoreApplication::sendEvent(editor, &press);
        QCoreApplication::sendEvent(editor, &release);
        waitPaintedAndIdle(watch);
        return clock.nsecsElapsed() / 1e6;
    };
    const double typeMs = timed(Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    const double endMs = timed(Qt::Key_End, Qt::NoModifier, QString());
    const double typeEndMs = timed(Qt::Key_Y, Qt::NoModifier, QStringLiteral("y"));
    const double homeMs = timed(Qt::Key_Home, Qt::NoModifier, QString());
    const double wordMs = timed(Qt::Key_Right, Qt::ControlModifier, QString());
    // Pressed again at a row's edge, End and Home go on to the edge of the file's line.
    timed(Qt::Key_End, Qt::NoModifier, QString());
    const double lineEndMs = timed(Qt::Key_End, Qt::NoModifier, QString());
    timed(Qt::Key_Home, Qt::NoModifier, QString());
    const double lineHomeMs = timed(Qt::Key_Home, Qt::NoModifier, QString());
    clock.restart();
    if (!box->saveFile(path + QStringLiteral(".out"), richtext::Kind::Plain).ok)
        qFatal("save failed");
    const double saveMs = clock.nsecsElapsed() / 1e6;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage); // the peak before the Replace All and its undo record
    // Every "lorem" on the line replaced, as Replace All does it: one undo step.
    clock.restart();
    box->beginUndoGroup();
    int replaced = 0;
    for (int at = box->find(QStringLiteral("lorem"), 0, richtext::MatchCase); at >= 0;
         at = box->find(QStringLiteral("lorem"), at + 5, richtext::MatchCase)) {
        box->setSelText(QStringLiteral("LOREM"));
        ++replaced;
    }
    box->endUndoGroup();
    const double replaceMs = clock.nsecsElapsed() / 1e6;
    std::printf("%.1f %.1f %.1f %.1f %.1f %.1f %.1f %ld %.1f %d %.1f %.1f\n", openMs, typeMs, endMs,
                typeEndMs, homeMs, wordMs, saveMs, usage.ru_maxrss, replaceMs, replaced, lineEndMs,
                lineHomeMs);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == QLatin1String("--one"))
        return runOne(args[2], args.size() >= 4 ? args[3].toInt() : 0);
    const bool options = args.size() >= 2 && args[1] == QLatin1String("--options");
    const qsizetype mbArg = options ? 2 : 1;
    const qint64 mb = args.size() > mbArg ? args[mbArg].toLongLong() : 10;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("one-line.html"));
    generate(path, mb << 20);
    for (int setting = 0; setting < (options ? int(settings().size()) : 1); ++setting) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--one", path, QString::number(setting)});
        child.waitForFinished(-1);
        const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
        if (child.exitCode() != 0 || f.size() != 12) {
            std::printf("run failed\n");
            return 1;
        }
        std::printf("%lld MB on one line (%s%s%s): open %s ms, type %s ms, End %s ms, type at "
                    "the end %s ms, Home %s ms, Ctrl+Right %s ms, End again (the line's end) %s "
                    "ms, Home again (its start) %s ms, save %s ms, peak memory %.0f MB; Replace "
                    "All of %s matches %s ms\n",
                    mb, qPrintable(QGuiApplication::platformName()), options ? ", " : "",
                    options ? settings().at(setting).name : "", f[0].constData(), f[1].constData(),
                    f[2].constData(), f[3].constData(), f[4].constData(), f[5].constData(),
                    f[10].constData(), f[11].constData(), f[6].constData(), f[7].toDouble() / 1024,
                    f[9].constData(), f[8].constData());
        std::fflush(stdout);
    }
    return 0;
}
