#include "launch/Launcher.h"

#include "launch/frmNoExtApp.h"
#include "platform/Dialogs.h"
#include "platform/SystemLauncher.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>

namespace Launcher {

CommandSplit splitCommand(const QString& command) {
    CommandSplit split;
    // In "news %1 /new" the "%" is at 5, so left(4) gives "news" and mid(8) gives "/new".
    const int percent = command.indexOf(QLatin1Char('%'));
    if (percent < 0) return split;
    split.hasPercent = true;
    // The blank before the "%" and the "%1 " itself are dropped; the pattern is never filled.
    if (percent >= 2) split.program = command.left(percent - 1);
    split.parameters = command.mid(percent + 3);
    return split;
}

bool LaunchCommand(QWidget* owner, const QString& command) {
    bool started = SystemLauncher::launch(command);
    if (!started) {
        const CommandSplit split = splitCommand(command);
        // Without a "%" there is nothing to split, and the same text is not tried twice.
        if (split.hasPercent) started = SystemLauncher::launch(split.program, split.parameters);
    }
    if (!started)
        Dialogs::message(owner, QStringLiteral("Error: There was a problem starting ") + command,
                         Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
    return started;
}

QString siblingProgram(const QString& programFolder, SiblingTool tool) {
    if (tool == SiblingTool::VeltrixFtp) return programFolder + QStringLiteral("/VeltrixFTP");
    // The search tool is installed beside the editor, or on PATH when packaged apart.
    const QString beside = programFolder + QStringLiteral("/rummager");
    const QFileInfo info(beside);
    if (!programFolder.isEmpty() && info.isFile() && info.isExecutable()) return beside;
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("rummager"));
    return onPath.isEmpty() ? beside : onPath;
}

QString siblingParameters(const QString& currentDirectory) {
    // Quoted only when needed; the tool still receives "," and the folder as one argument.
    return SystemLauncher::quoteArgument(QStringLiteral(",") + currentDirectory);
}

bool startSiblingTool(QWidget* owner, const QString& programFolder, SiblingTool tool) {
    const QString program = siblingProgram(programFolder, tool);
    const bool started = (!programFolder.isEmpty() || QFileInfo(program).isExecutable()) &&
                         SystemLauncher::launch(program, siblingParameters(QDir::currentPath()),
                                                QStringLiteral("open"));
    if (!started)
        Dialogs::message(
            owner,
            tool == SiblingTool::DiskSearchReplace
                ? QStringLiteral(
                      "Error: There was a problem running the Disk Search & Replace utility")
                : QStringLiteral("Error: There was a problem running Veltrix FTP"),
            Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
    return started;
}

QStringList proposalCandidates(const QString& path, const QString& desktop) {
    if (path.right(3).toUpper() == QLatin1String("RTF"))
        return {QStringLiteral("lowriter"), QStringLiteral("libreoffice"),
                QStringLiteral("abiword")};

    struct DesktopEditors {
        const char* desktop;
        QStringList editors;
    };
    static const DesktopEditors known[] = {
        {"GNOME", {"gnome-text-editor", "gedit"}},
        {"Unity", {"gedit"}},
        {"KDE", {"kate", "kwrite"}},
        {"XFCE", {"mousepad"}},
        {"LXQt", {"featherpad"}},
        {"LXDE", {"mousepad", "leafpad"}},
        {"MATE", {"pluma"}},
        {"X-Cinnamon", {"xed"}},
    };
    QStringList list;
    // XDG_CURRENT_DESKTOP is a colon-separated list, most specific first.
    for (const QString& name : desktop.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        for (const DesktopEditors& d : known)
            if (name.compare(QLatin1String(d.desktop), Qt::CaseInsensitive) == 0) list << d.editors;
    // These follow for every desktop, so the list is never empty. "ubuntu:GNOME" matches only by
    // its second name and gives gnome-text-editor, gedit, kate, mousepad, featherpad; the second
    // gedit is removed below.
    list << QStringLiteral("gedit") << QStringLiteral("kate") << QStringLiteral("mousepad")
         << QStringLiteral("featherpad");
    list.removeDuplicates();
    return list;
}

QString proposedApplication(const QString& path) {
    const QStringList candidates =
        proposalCandidates(path, qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    for (const QString& name : candidates)
        if (!QStandardPaths::findExecutable(name).isEmpty()) return name;
    // Nothing is installed, yet a name is still proposed. constFirst() needs a non-empty list,
    // which both branches of proposalCandidates() return.
    return candidates.constFirst();
}

QString fallbackHint(const QString& desktop) {
    QStringList editors = proposalCandidates(QStringLiteral("text.txt"), desktop).mid(0, 4);
    const QString last = editors.takeLast();
    return QStringLiteral(
               "An error occurred when attempting to open the application associated with this "
               "file extension.  Check your availiable memory, and make sure there is an "
               "application associated with this type of file.  Create an association in the "
               "file manager: right-click a file of this type, choose 'Open With', pick an "
               "application and make it the default for the type.  Hint: *.rtf files can "
               "usually be opened in LibreOffice Writer (lowriter) or AbiWord (abiword), and "
               "most other text files in the desktop's text editor (%1 or %2).")
        .arg(editors.join(QStringLiteral(", ")), last);
}

void runFallback(QWidget* owner, const QString& documentPath) {
    Q_UNUSED(owner); // the dialog is application-modal; launches need no owner here
    frmNoExtApp& dialog = frmNoExtApp::instance();
    // Set once before the loop, so a name the user types survives into the next round.
    dialog.Text2->setText(proposedApplication(documentPath));
    // The path goes whole to the application; a quote inside it is tripled to stay literal.
    QString quoted = documentPath;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\"\""));
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    do {
        // Reset for each showing, so the "0" of the last round cannot be read as a new
        // confirmation.
        dialog.tag = QStringLiteral("A");
        Dialogs::exec(&dialog);
        // An empty name launches nothing, but after OK the dialog still comes back.
        const QString application = dialog.Text2->text();
        // Whether it started is not examined: the dialog comes back either way.
        if (dialog.tag == QLatin1String("0") && !application.isEmpty())
            SystemLauncher::launch(application, quoted);
    } while (dialog.tag == QLatin1String("0"));
}

} // namespace Launcher
