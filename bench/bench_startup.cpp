// Start-up time of the real program to an idle, painted main window (not the first run),
// and the same with a 10 MB HTML file on the command line; then with the preview open at the
// last exit (its dock is made at start; its web engine waits for an HTML document, and
// bench_preview times that first showing). Median of several runs.
// Usage: bench_startup [path-to-scrivlet]   (defaults to ../scrivlet beside this program)

#include "BenchSupport.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double runOnce(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        return -1;
    }
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString program = argc > 1
                                ? QString::fromLocal8Bit(argv[1])
                                : QCoreApplication::applicationDirPath() + "/../scrivlet-hooked";
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("XDG_DATA_HOME", home.path() + "/data");
    // A private instance lock: a program someone else runs meanwhile takes no file of ours.
    QDir().mkpath(home.path() + "/runtime");
    QFile::setPermissions(home.path() + "/runtime",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert("XDG_RUNTIME_DIR", home.path() + "/runtime");
    env.insert("SCRIVLET_TESTING", "1");
    env.insert("SCRIVLET_EXIT_WHEN_IDLE", "1");
    if (!env.contains("QT_QPA_PLATFORM") && !env.contains("DISPLAY"))
        env.insert("QT_QPA_PLATFORM", "offscreen");

    runOnce(program, {}, env); // the first run sets up the user's files
    std::vector<double> plain;
    for (int i = 0; i < 7; ++i)
        plain.push_back(runOnce(program, {}, env));

    const QString html = home.path() + "/ten.html";
    {
        QFile f(html);
        f.open(QIODevice::WriteOnly);
        const QByteArray line = "<p class=\"x\">Lorem ipsum dolor sit amet, <b>consectetur</b> "
                                "adipiscing elit, sed do eiusmod tempor.</p>\n";
        for (qint64 written = 0; written < 10'000'000; written += line.size())
            f.write(line);
    }
    std::vector<double> withFile;
    for (int i = 0; i < 5; ++i)
        withFile.push_back(runOnce(program, {html}, env));

    // The preview was open when the program last ended.
    SettingsStore(home.path() + "/config/scrivlet/settings.ini")
        .SaveSetting(Dialogs::applicationTitle(), "General", "PreviewShown", "True");
    std::vector<double> previewOpen;
    for (int i = 0; i < 7; ++i)
        previewOpen.push_back(runOnce(program, {}, env));

    std::printf("start-up to idle painted window: median %.3f s (of %zu runs)\n", median(plain),
                plain.size());
    std::printf("start-up with a 10 MB HTML file: median %.3f s (of %zu runs)\n", median(withFile),
                withFile.size());
    std::printf("start-up with the preview open at the last exit: median %.3f s (of %zu runs)\n",
                median(previewOpen), previewOpen.size());
    std::printf("platform: %s\n", qPrintable(env.value("QT_QPA_PLATFORM", "xcb")));
    return 0;
}
