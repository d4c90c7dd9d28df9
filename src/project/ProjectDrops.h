#pragma once
// File lists handed over by drag and drop: the local paths of a text/uri-list, and the drop
// of files on the main window's empty area, which opens them as documents.

#include <QObject>
#include <QStringList>
#include <Qt>

class QMimeData;
class QWidget;
class ProjectHost;

namespace ProjectDrops {

// The local files of the data's URL list, in order; empty when it holds no file list.
QStringList fileList(const QMimeData* data);
// True when a drop offering these actions would be taken (copy offered, a file list held).
bool acceptsFileList(const QMimeData* data, Qt::DropActions offered);
// Opens each dropped file with OpenPath; a folder gets "Cannot open a directory as a
// document.". Returns CopyAction when at least one file was opened, else IgnoreAction.
Qt::DropAction dropOnMainWindow(ProjectHost& host, const QMimeData* data, Qt::DropActions offered);
// "OLE Error: " + the description, when a dropped path has gone.
void reportMissing(ProjectHost& host);

} // namespace ProjectDrops

// Makes a widget (the main window's empty document area) take file drops: installed on it,
// it accepts a file list offered for copying and opens the files with dropOnMainWindow.
class MainWindowDropTarget : public QObject {
    Q_OBJECT
public:
    MainWindowDropTarget(ProjectHost& host, QWidget* area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ProjectHost& host;
};
