#include "launch/DocumentLaunch.h"

#include "launch/Launcher.h"
#include "platform/Dialogs.h"
#include "platform/SystemLauncher.h"

namespace DocumentLaunch {

namespace {

// True when the desktop took the path; a refused program is reported here and ends the try.
bool opened(QWidget* owner, const QString& path, bool* refused) {
    switch (SystemLauncher::open(path)) {
    case SystemLauncher::OpenResult::Opened:
        return true;
    case SystemLauncher::OpenResult::RefusedProgram:
        *refused = true;
        Dialogs::message(owner, SystemLauncher::refusedProgramText(path), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Exclamation);
        return false;
    case SystemLauncher::OpenResult::Failed:
        break;
    }
    return false;
}

} // namespace

void openReadOnlyShortcut(QWidget* owner, QString& path) {
    bool refused = false;
    if (opened(owner, path, &refused) || refused) return;
    const int suffix = path.indexOf(QLatin1String(".LNK"), 0, Qt::CaseInsensitive);
    if (suffix >= 0) path = path.left(suffix);
    if (opened(owner, path, &refused) || refused) return;
    Launcher::runFallback(owner, path);
}

void viewInExternalApplication(QWidget* owner, const QString& path) {
    bool refused = false;
    if (opened(owner, path, &refused) || refused) return;
    Launcher::runFallback(owner, path);
}

} // namespace DocumentLaunch
