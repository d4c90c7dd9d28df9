/*
 * Tries SystemLauncher first and turns to the "Open with" dialog once no launch has succeeded.
 */
#include "launch/DocumentLaunch.h"

#include "launch/Launcher.h"
#include "platform/SystemLauncher.h"

namespace DocumentLaunch {

void openReadOnlyShortcut(QWidget* owner, QString& path) {
    if (SystemLauncher::launch(path)) return;
    const int suffix = path.indexOf(QLatin1String(".LNK"), 0, Qt::CaseInsensitive);
    // The cut path stays in the caller's variable and is what the dialog receives: "a.lnk" becomes
    // "a".
    if (suffix >= 0) path = path.left(suffix);
    if (SystemLauncher::launch(path)) return;
    Launcher::runFallback(owner, path);
}

void viewInExternalApplication(QWidget* owner, const QString& path) {
    if (SystemLauncher::launch(path)) return;
    Launcher::runFallback(owner, path);
}

} // namespace DocumentLaunch
