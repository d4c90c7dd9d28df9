#include "app/ProgramMain.h"

#include "app/CommandLine.h"
#include "app/InstanceChannel.h"
#include "app/OpenRequests.h"
#include "app/ProgramSession.h"
#include "app/frmMyMDI.h"
#include "editor/Recovery.h"
#include "platform/CheckedRead.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QSessionManager>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace {

// Standard input becomes one document; an endless source (/dev/zero) is read only so far.
constexpr qint64 MaxStandardInputBytes = 64 * 1024 * 1024;

QByteArray readStandardInput(QStringList& notes) {
    const checkedread::Result read = checkedread::readStream(STDIN_FILENO, MaxStandardInputBytes);
    if (!read.ok)
        notes << QStringLiteral("Error: standard input\r\n") + read.failure.description;
    else if (read.truncated)
        notes << QStringLiteral("Standard input\r\nOnly the first %1 were read.")
                     .arg(checkedread::sizeText(MaxStandardInputBytes));
    return read.data;
}

// Said once the window is up, and on standard error for a start that hands its files over.
QStringList namesNotOpened(const commandline::Request& request) {
    QStringList notes;
    for (const QString& name : request.unrepresentable)
        notes << QStringLiteral("Error: ") + name +
                     QStringLiteral("\r\nThis file name is not valid UTF-8 text, so it cannot be "
                                    "opened here; nothing was opened for it.  Rename the file "
                                    "(in a file manager, for example) and open it again.");
    return notes;
}

// The version as the About box writes it: 1.00.
QString versionText() {
    return QStringLiteral("%1.%2")
        .arg(SCRIVLET_VERSION_MAJOR)
        .arg(SCRIVLET_VERSION_MINOR, 2, 10, QLatin1Char('0'));
}

// --help and --version are answered on the terminal, with no display needed.
bool asksForHelpOrVersion(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--") return false;
        if (a == "--help" || a == "-h" || a == "--help-all" || a == "-?" || a == "--version" ||
            a == "-v")
            return true;
    }
    return false;
}

} // namespace

int runProgram(int argc, char** argv, const ProgramHooks& hooks) {
    if (asksForHelpOrVersion(argc, argv)) {
        QCoreApplication terminal(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("scrivlet"));
        QCoreApplication::setApplicationVersion(versionText());
        QCommandLineParser parser;
        commandline::describeOptions(parser);
        parser.process(terminal); // prints and ends the program
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("scrivlet"));
    QApplication::setApplicationVersion(versionText());
    // The desktop entry's name, so the window's icon and its entry go together.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.veltrix.Scrivlet"));

    QCommandLineParser parser;
    commandline::describeOptions(parser);
    parser.process(app); // --help, --version and unknown options end here
    // QApplication took its own options out of argv; what is left matches the arguments.
    commandline::Request request =
        commandline::parseArguments(parser.positionalArguments(), QDir::currentPath(),
                                    commandline::undecodableArguments(argc, argv));
    request.newWindow = parser.isSet(QStringLiteral("new-window"));
    QStringList notes = namesNotOpened(request);
    const QByteArray input = request.readStandardInput ? readStandardInput(notes) : QByteArray();
    for (const QString& note : std::as_const(notes))
        std::fprintf(stderr, "scrivlet: %s\n",
                     QString(note)
                         .replace(QStringLiteral("\r\n"), QStringLiteral(": "))
                         .toLocal8Bit()
                         .constData());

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
    if (!notes.isEmpty())
        QTimer::singleShot(0, &window, [&window, notes] {
            for (const QString& note : notes)
                Dialogs::message(&window, note, Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
        });
    if (hooks.windowShown) hooks.windowShown(window);
    return QApplication::exec();
}
