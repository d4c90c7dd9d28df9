#include "project/ProjectDrops.h"

#include "platform/Dialogs.h"
#include "project/BusyCursor.h"
#include "project/EventYield.h"
#include "project/ProjectHost.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <cerrno>
#include <cstring>

namespace ProjectDrops {

QStringList fileList(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    return paths;
}

bool acceptsFileList(const QMimeData* data, Qt::DropActions offered) {
    return (offered & Qt::CopyAction) && !fileList(data).isEmpty();
}

void reportMissing(ProjectHost& host) {
    Dialogs::message(host.window(),
                     QStringLiteral("OLE Error: ") + QString::fromLocal8Bit(std::strerror(ENOENT)),
                     Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
}

Qt::DropAction dropOnMainWindow(ProjectHost& host, const QMimeData* data, Qt::DropActions offered) {
    if (!(offered & Qt::CopyAction)) return Qt::IgnoreAction;
    const QStringList paths = fileList(data);
    if (paths.isEmpty()) return Qt::IgnoreAction;
    BusyCursor busy;
    EventYield yield;
    Qt::DropAction effect = Qt::IgnoreAction;
    for (QString path : paths) {
        const QFileInfo info(path);
        if (!info.exists()) {
            busy.release();
            reportMissing(host);
            return Qt::IgnoreAction;
        }
        if (info.isDir()) {
            Dialogs::message(host.window(),
                             QStringLiteral("Item: ") + path +
                                 QStringLiteral("\r\n\r\nCannot open a directory as a document."),
                             Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
        } else {
            host.OpenPath(path);
            effect = Qt::CopyAction;
        }
        yield();
    }
    return effect;
}

} // namespace ProjectDrops
