#pragma once
// The notes pad: one editable plain text file of personal notes. It tracks its changes and
// asks before they would be lost; it docks at the top right and remembers its size.

#include "platform/TextCodec.h"

#include <QFileSystemWatcher>
#include <QTimer>
#include <QWidget>

class CollectionsHost;
class QMdiSubWindow;
class QPlainTextEdit;

class frmMyPad : public QWidget {
    Q_OBJECT
public:
    explicit frmMyPad(CollectionsHost& host);

    QPlainTextEdit* Text1() const { return text; }
    QMdiSubWindow* subWindow() const { return sub; }
    QString caption() const;
    bool isShown() const;
    // The file of the pad, used for saving: the caption without "Notes: ".
    QString path() const;
    bool isChanged() const { return changed; }

    // Loads a notes file and shows the pad; first asks about unsaved notes (Cancel keeps
    // them and loads nothing).
    void MyShow(const QString& path);
    // Writes the text to the pad's file; false (after the "File: " message) when it failed.
    bool SaveText1();
    // The save question before the pad closes; false keeps it open.
    bool queryClose();

    int windowStateCode() const;
    void setWindowStateCode(int state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Yes saves (a failed save answers as Cancel), No goes on, Cancel stops.
    bool askToSave(const QString& question);
    QString plainText() const;
    void dock();

    CollectionsHost& host;
    QMdiSubWindow* sub = nullptr;
    QPlainTextEdit* text = nullptr;
    bool changed = false;
    bool sizeApplied = false;
    bool loading = false;
    bool partial = false; // only the start of a large file was read
    // The file as the pad last read or wrote it: another program's change is not replaced
    // without asking.
    QByteArray diskHash; // empty: there was no file
    bool replaceNewerFile(const QString& target);
    // Notes not changed here follow the file when another program changes it.
    QFileSystemWatcher watcher{this};
    QTimer outsideChange; // lets a write that comes in pieces finish first
    void watch(const QString& file);
    void reloadIfUnchanged();
    textcodec::Format format;
};
