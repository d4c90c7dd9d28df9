#pragma once
// The main window: its widgets (toolbar, status bar, left pane, window area, the two menu
// bars) and the shared state in memory (settings), with the collaborators it owns doing the
// work: the documents (DocumentController), the commands' handlers and states
// (CommandState), the run from start to end (ProgramSession), the Window menu, the commands that
// start other programs, and auto-complete. The operations other windows call by name stay
// here as forwards.

#include "app/AppState.h"
#include "app/Commands.h"
#include "app/DocumentController.h"
#include "platform/SettingsStore.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class QMdiArea;
class MainToolbar;
class StatusBar;
class LeftPane;
class DiskTree;
class MainTreeHost;
class MainProjectHost;
class ProjectList;
class RecentFilesStore;
class FindSession;
class TextCollections;
class DefaultsCommand;
class MainCollectionsHost;
class MainOptionsHost;
class CommandState;
class ProgramSession;
class WindowCommands;
class ProgramCommands;
class AutoCompleteSwitch;
class PreviewDock;
class SpellingSwitch;
class Document;
class frmText;

class frmMyMDI : public QMainWindow {
    Q_OBJECT
public:
    struct Options {
        commandline::Request request; // what the command line asked to open
        bool detectInstance = true;   // look for another running instance
        QByteArray standardInput;     // read by main() when the request names "-"
        int recoveryIdleMs = 0;       // the pause before a recovery copy; 0 for the usual
        std::function<void(frmText*)> documentOpened; // hears of each document a request opened
    };
    // A window that does not look for another running instance (benchmarks).
    static Options standalone() {
        Options options;
        options.detectInstance = false;
        return options;
    }
    frmMyMDI() : frmMyMDI(Options()) {}
    explicit frmMyMDI(const Options& options);
    ~frmMyMDI() override;

    // The program's main window while one exists.
    static frmMyMDI* MainWindow();

    // Shared state.
    AppState& state() { return appState; }
    const AppState& state() const { return appState; }
    SettingsStore& store() { return settingsStore; }

    // The collaborators.
    DocumentController& documents() const { return *docs; }
    CommandState& commandState() const { return *commandStates; }
    ProgramSession& session() const { return *run; }
    WindowCommands& windowCommands() const { return *windowMenu; }
    ProgramCommands& programCommands() const { return *programs; }
    AutoCompleteSwitch& autoComplete() const { return *autoCompletion; }
    PreviewDock& preview() const { return *previewDock; }
    SpellingSwitch& spelling() const { return *spellingSwitch; }
    FindSession& findSession();
    TextCollections& textCollections() const { return *collections; }
    DefaultsCommand& defaultsCommand() const { return *defaults; }
    DiskTree* diskTree() const { return tree.get(); }
    ProjectList* projectList() const { return projects.get(); }

    // Widgets.
    QMdiArea* mdiArea() const { return mdi; }
    MainToolbar* Toolbar1() const { return toolbar; }
    StatusBar* StatusBar1() const { return status; }
    LeftPane* Picture1() const { return pane; }
    // The program's one set of command actions, shown by both menu bars.
    CommandSet& commands() const { return *commandSet; }

    // The active document window; every open one in load order.
    frmText* activeDocument() const { return docs->activeDocument(); }
    QList<frmText*> loadedDocuments() const { return docs->loadedDocuments(); }

    // The operations other windows call.
    Document* OpenPath(QString& path) { return docs->OpenPath(path); }
    void mnuNew_Click() { docs->mnuNew_Click(); }
    void mnuCloseAll_Click() { docs->mnuCloseAll_Click(); }
    void NoDocumentMessage();
    void mnuFind_Click();
    void mnuReplace_Click();
    void mnuFindNext_Click();
    void SetFocusFromFindAll(int& slot);
    // Runs the first activation now if it has not run yet (it normally follows the first
    // activation of the window).
    void Form_Activate();

    // The help topic of a context number (the Defaults dialog's Help is 4000).
    void showHelpTopic(int topic);
    void showStatusMessage(const QString& text);
    void pointerOverText();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void buildMenus();

    AppState appState;
    SettingsStore settingsStore;

    QMdiArea* mdi = nullptr;
    MainToolbar* toolbar = nullptr;
    StatusBar* status = nullptr;
    LeftPane* pane = nullptr;
    CommandSet* commandSet = nullptr;

    DocumentController* docs = nullptr;
    CommandState* commandStates = nullptr;
    ProgramSession* run = nullptr;
    WindowCommands* windowMenu = nullptr;
    ProgramCommands* programs = nullptr;
    AutoCompleteSwitch* autoCompletion = nullptr;
    PreviewDock* previewDock = nullptr;
    SpellingSwitch* spellingSwitch = nullptr;
    std::unique_ptr<MainTreeHost> treeHost;
    std::unique_ptr<DiskTree> tree;
    std::unique_ptr<MainProjectHost> projectHost;
    std::unique_ptr<RecentFilesStore> recentStore;
    std::unique_ptr<ProjectList> projects;
    std::unique_ptr<FindSession> finding;
    std::unique_ptr<MainCollectionsHost> collectionsHost;
    std::unique_ptr<TextCollections> collections;
    std::unique_ptr<MainOptionsHost> optionsHost;
    std::unique_ptr<DefaultsCommand> defaults;
};
