#pragma once
// Keeps one document window's text safe: notices when another program changes or deletes its
// file (reloading an unchanged document, offering a choice for a changed one), asks before a
// save would replace a newer file, and keeps the unsaved text in the recovery folder.
// The window calls it after loading and saving, before saving, and when it closes.

#include <QObject>
#include <QString>
#include <functional>

class FileChangedBar;
namespace richtext {
class RichTextBox;
}
namespace outside {
class DiskWatch;
enum class Change;
} // namespace outside
namespace recovery {
class Recorder;
}

class DocumentGuard : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<QString()> caption; // the file's path, or "Untitled..."
        std::function<bool()> isModified;
        std::function<void(bool)> setModified;
        std::function<void(const QString&)> status; // a message for the status bar
    };
    // The watch and the recorder are shared by all windows; the recorder may be null.
    DocumentGuard(richtext::RichTextBox* box, FileChangedBar* bar, outside::DiskWatch& watch,
                  recovery::Recorder* recorder, Hooks hooks, QObject* parent = nullptr);
    ~DocumentGuard() override;

    // The document now holds what the file at `path` holds: after opening and after saving.
    void loaded(const QString& path);
    void saved(const QString& path);
    // The program moved the file: it is watched at its new path, its state on disk unchanged.
    void moved(const QString& path);
    // Before saving over `path`: asks when the file changed on disk since the document had
    // it. False keeps the file as it is.
    bool confirmSave(const QString& path);
    // The window closes (saved or not): no more watching, no recovery copy.
    void closed();

    // The bar's choices, also for tests and commands. Reload asks first when the document
    // has changes of its own.
    void reloadAsked();
    void reloadFromDisk();
    void keepMine();
    void showDifferences();

private:
    void onDiskChange(QObject* document, outside::Change change);

    richtext::RichTextBox* box;
    FileChangedBar* bar;
    outside::DiskWatch& watch;
    recovery::Recorder* recorder;
    Hooks hooks;
    QString path;
};
