/*
 * Takes files dropped on a widget and hands them to the host as documents. The event filter
 * answers drag events from the kind of data alone, and only the drop itself reads the paths and
 * opens them one after another. The action that comes back from the drop is then reported to the
 * drag's source.
 */
#include "project/ProjectDrops.h"

#include "platform/Dialogs.h"
#include "platform/EventYield.h"
#include "project/BusyCursor.h"
#include "project/ProjectHost.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <cerrno>
#include <cstring>

namespace ProjectDrops {

QStringList fileList(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls()) return paths;
    // Web links and other URLs without a local path are skipped, so the result can be empty
    // although the data holds URLs.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    return paths;
}

bool acceptsFileList(const QMimeData* data, Qt::DropActions offered) {
    // Only the kind of data is looked at while the pointer moves: asking for the list itself
    // makes a dragged untitled document ask for its file name before anything is dropped.
    return (offered & Qt::CopyAction) && data && data->hasUrls();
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
    // Each path is a copy because OpenPath may shorten the string it is given.
    for (QString path : paths) {
        const QFileInfo info(path);
        if (!info.exists()) {
            // The normal pointer comes back before the message box, which waits for the user. A
            // path that has gone ends the drop, and the paths after it are not tried.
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

// The area is also the parent, so Qt deletes the filter together with the widget it watches.
MainWindowDropTarget::MainWindowDropTarget(ProjectHost& host, QWidget* area)
    : QObject(area), host(host) {
    area->setAcceptDrops(true);
    area->installEventFilter(this);
}

bool MainWindowDropTarget::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (ProjectDrops::acceptsFileList(drag->mimeData(), drag->possibleActions())) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        // True ends the handling here; otherwise the widget's own handler could change the answer
        // just given.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const Qt::DropAction effect =
            ProjectDrops::dropOnMainWindow(host, drop->mimeData(), drop->possibleActions());
        drop->setDropAction(effect);
        drop->setAccepted(effect != Qt::IgnoreAction);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
