#pragma once
// The program's run from start to end: the start-up sequence and its first activation, the
// lock that tells a second instance apart, the watch on open files and the recovery copies,
// the offer to restore what a crashed run left, ending on a signal or with the desktop
// session, and the orderly shut-down with its questions.

#include <QObject>
#include <memory>

class frmMyMDI;
class QCloseEvent;
class QLockFile;
class StartupSequence;
namespace outside {
class DiskWatch;
}
namespace recovery {
class Recorder;
struct Entry;
} // namespace recovery

class ProgramSession : public QObject {
    Q_OBJECT
public:
    struct Options {
        bool detectInstance = true;
        int recoveryIdleMs = 0; // 0 for the usual pause
    };
    ProgramSession(frmMyMDI& main, const Options& options);
    ~ProgramSession() override;

    outside::DiskWatch* diskWatch() const { return watch; }
    recovery::Recorder* recorder() const { return copies; }
    StartupSequence& startup() { return *sequence; }

    // Loads the settings and what the window shows first.
    void load();
    // Runs the first activation now if it has not run yet.
    void Form_Activate();
    // After a crash, the documents left in the recovery folder are offered.
    void offerRecovery();
    bool restoreRecovered(const recovery::Entry& entry);
    // SIGTERM and SIGHUP: the copies are written and the program ends without a question.
    void endForTermination(int signalNumber);
    // The desktop session ends: the copies are written and closing asks nothing.
    void commitSession();
    // The main window is asked to close: asks about the project, every document and the
    // notes; any Cancel keeps the program running.
    void closeEvent(QCloseEvent* event);
    // The window is going: the notes pad is no longer watched for recovery.
    void windowGoing();

private:
    void recordNotes();

    frmMyMDI& main;
    std::unique_ptr<StartupSequence> sequence;
    std::unique_ptr<QLockFile> instanceLock;
    outside::DiskWatch* watch = nullptr;
    recovery::Recorder* copies = nullptr;
    QObject* notesRecord = nullptr;
    bool sessionEnding = false;
    bool unloaded = false;
};
