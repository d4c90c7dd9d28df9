#pragma once
// The disk tree's changes to the file system: delete to the trash or permanently, copy and
// move into a folder, rename and create folders. Copies are written to a temporary name and
// put in place only when complete, so a failed or cancelled copy leaves no half-written file,
// and a move removes its source only after the copy is complete and flushed to disk. Sources
// and targets are told apart by device and inode, so a second mount of the same folder is seen
// as the same folder. Every replacement is asked about first, every failure names the path and
// the system's reason; a move that stops part way says what was moved and what was not.

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace FileOperations {

enum class Result { Done, Declined, Failed, Cancelled };
enum class Transfer { Copy, Move };

// True when something is at `path`, a dangling symbolic link included.
bool exists(const QString& path);
// True when `path` is a folder or a link to one.
bool isFolder(const QString& path);

// Creates the per-user data folder that the trash lives in; Qt's trash needs it.
bool ensureDataHome();

// Asks first ("Declined" when the user says No), then sends every path to the trash or
// removes it with all its content. Stops at the first failure after reporting it.
Result deletePaths(QWidget* owner, const QStringList& paths, bool toTrash);

// Renames without ever replacing: fails with EEXIST when `to` exists. 0 or the errno.
int renameEntry(const QString& from, const QString& to);
// Creates one folder. 0 or the errno.
int createFolder(const QString& path);

// Copies or moves every source into `folder`. Questions, refusals and failures are shown
// through the dialog seam; a transfer of at least progressThreshold bytes runs in a
// TransferDialog that can be cancelled.
Result transfer(QWidget* owner, Transfer kind, const QStringList& sources, const QString& folder);

// Bytes to copy from which the progress dialog is shown.
extern qint64 progressThreshold;

// What makes two paths the same entry on disk, whichever mount they are reached through.
struct Identity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const Identity& other) const {
        return device == other.device && inode == other.inode;
    }
};
// Reads a path's identity (links followed or not); false when nothing is there. Tests put in
// their own to stand in for a second mount where mounting is not allowed.
extern std::function<bool(const QByteArray& path, bool followLinks, Identity& out)> readIdentity;
bool systemIdentity(const QByteArray& path, bool followLinks, Identity& out);

// The progress of a long copy or move. exec() runs the work; tests call run() themselves.
class TransferDialog : public QDialog {
    Q_OBJECT
public:
    TransferDialog(QWidget* owner, const QString& caption, qint64 totalBytes,
                   std::function<Result()> work);

    // Runs the work once and closes the dialog: accepted when it was done.
    void run();
    Result result() const { return outcome; }
    bool isCancelled() const { return cancelled; }

    // Called by the work between steps; shows the figures and lets the Cancel button work.
    // Returns false once the user has cancelled.
    bool advance(qint64 bytes, const QString& currentPath);

    QLabel* label = nullptr;
    QProgressBar* bar = nullptr;
    QPushButton* cancelButton = nullptr;

public slots:
    void cancel();

signals:
    void progressed(qint64 doneBytes, qint64 totalBytes);

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    std::function<Result()> work;
    qint64 total = 0;
    qint64 done = 0;
    QElapsedTimer sinceShown;
    bool started = false;
    bool running = false;
    bool cancelled = false;
    Result outcome = Result::Cancelled;
};

} // namespace FileOperations
