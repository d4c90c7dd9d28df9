#include "app/ProgramMain.h"

#include "app/CommandLine.h"
#include "app/InstanceChannel.h"
#include "app/OpenRequests.h"
#include "app/ProgramSession.h"
#include "app/frmMyMDI.h"
#include "editor/Recovery.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QSessionManager>
#include <cstdio>

namespace {

QByteArray readStandardInput() {
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) return {};
    return in.readAll();
}

} // namespace

int runProgram(int argc, char** argv, const ProgramHooks& hooks) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("scrivlet"));
    QApplication::setApplicationVersion(
        QStringLiteral("%1.%2").arg(SCRIVLET_VERSION_MAJOR).arg(SCRIVLET_VERSION_MINOR));
    // The desktop entry's name, so the window's icon and its entry go together.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.veltrix.Scrivlet"));

    QCommandLineParser parser;
    commandline::describeOptions(parser);
    parser.process(app); // --help, --version and unknown options end here
    commandline::Request request =
        commandline::parseArguments(parser.positionalArguments(), QDir::currentPath());
    request.newWindow = parser.isSet(QStringLiteral("new-window"));
    const QByteArray input = request.readStandardInput ? readStandardInput() : QByteArray();

    // A second start hands its files to the running instance and is done.
    const bool hasWork = !request.files.isEmpty() || request.readStandardInput;
    if (hasWork && !request.newWindow && instance::handOver(request, input)) return 0;

    if (hooks.beforeWindow) hooks.beforeWindow();
    frmMyMDI::Options options;
    options.request = request;
    options.standardInput = input;
    options.recoveryIdleMs = hooks.recoveryIdleMs;
    options.documentOpened = hooks.documentOpened;
    frmMyMDI window(options);
    // The session or the system ends the program: the unsaved text is kept, nothing is asked.
    recovery::TerminationSignals termination;
    QObject::connect(
        &termination, &recovery::TerminationSignals::received, &window,
        [&window](int signalNumber) { window.session().endForTermination(signalNumber); });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                     [&window](QSessionManager&) { window.session().commitSession(); });
    instance::Listener listener(
        [&window, &hooks](const commandline::Request& r, const QByteArray& in) {
            openRequested(window, r, in, hooks.documentOpened);
        });
    if (!window.state().anotherInstance) listener.listen();
    window.show();
    if (hooks.windowShown) hooks.windowShown(window);
    return QApplication::exec();
}
