/*
 * Makes a folder the current directory and lets the disk tree follow; a failure ends in a message
 * and leaves the tree alone.
 */
#include "project/ProjectHost.h"

#include "platform/Dialogs.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

void ProjectHost::changeToFolder(const QString& path) {
    if (path.isEmpty()) {
        Dialogs::message(window(), QStringLiteral("Please enter the directory to CD"));
        return;
    }
    if (!QDir::setCurrent(path)) {
        const QFileInfo info(path);
        // setCurrent only reports failure, so the reason is worked out from the path: gone, a
        // folder that cannot be entered, or no folder.
        const int code = !info.exists() ? ENOENT : (info.isDir() ? EACCES : ENOTDIR);
        Dialogs::message(window(),
                         QStringLiteral("Folder: ") + path + QStringLiteral("\r\n") +
                             QString::fromLocal8Bit(std::strerror(code)) +
                             QStringLiteral("\r\nCannot resolve to this folder"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
        return;
    }
    mnuTreeSync_Click();
}
