#pragma once
// The main window: owns the shared state (settings in memory, document windows, document
// types) and offers the public operations every other window calls. The work of each
// subsystem lives in its own class; the handlers here delegate to it.

#include "app/AppState.h"
#include "app/Commands.h"
#include "app/DocWindows.h"
#include "app/MenuTables.h"
#include "app/ToolbarRouting.h"
#include "editor/AutoCompleteList.h"
#include "editor/DocumentHost.h"
#include "editor/DocumentTypes.h"
#include "platform/SettingsStore.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <memory>

class QAction;
class QLockFile;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QTimer;
class QVBoxLayout;
class MainToolbar;
class StatusBar;
class LeftPane;
class StartupSequence;
class DiskTree;
class MainTreeHost;
class MainProjectHost;
class ProjectList;
class RecentFilesStore;
class MainWindowDropTarget;
class FindSession;
class TextCollections;
class DefaultsCommand;
class MainCollectionsHost;
class MainOptionsHost;
class frmText;
namespace recovery {
struct Entry;
}

class frmMyMDI : public QMainWindow, public DocumentHost {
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
    bool InIDE() const { return false; }

    // Shared state.
    AppState& state() { return appState; }
    const AppState& state() const { return appState; }
    SettingsStore& store() { return settingsStore; }
    DocWindows& docWindows() { return docs; }
    const DocWindows& docWindows() const { return docs; }
    const DocumentTypes& documentTypes() const override { return types; }
    // The window state the next shown document takes (-1 none), read from the settings.
    int pendingWindowState() const { return textState; }
    bool treeSyncOn() const { return appState.treeSync; }

    // Widgets.
    QMdiArea* mdiArea() const { return mdi; }
    MainToolbar* Toolbar1() const { return toolbar; }
    StatusBar* StatusBar1() const { return status; }
    LeftPane* Picture1() const { return pane; }
    // The program's one set of command actions, shown by both menu bars.
    CommandSet& commands() const { return *commandSet; }
    QMenuBar* mainMenuBar() const { return ownBar; }
    // The menu bar shown while a document window is active.
    QMenuBar* documentMenuBar() const { return docBar; }
    QMenuBar* shownMenuBar() const;

    // The active document: the active child window when it is a document window.
    frmText* activeDocument() const override;
    // Document windows currently loaded, in load order.
    QList<frmText*> loadedDocuments() const;
    frmText* documentInSlot(int slot) const override;

    // The document windows' host.
    QMdiSubWindow* addDocumentWindow(QWidget* window) override;
    void placeNewWindow(QMdiSubWindow* window) override;
    void activateDocument(frmText* doc) override;
    int lastSlot() const override { return docs.last(); }
    QWidget* messageOwner() override { return this; }
    void documentLoaded(frmText* doc) override;
    void documentUnloaded(frmText* doc) override;
    void documentStateChanged(frmText* doc) override;
    int takeWindowState() override;
    bool isShuttingDown() const override { return shuttingDown; }
    void documentSavedAs(frmText* doc) override;
    void addToProject(const QString& path) override { AddNewDocOrLink(path); }
    void openDocument(const QString& path) override {
        QString opened = path;
        OpenPath(opened);
    }
    void closeProgram() override { close(); }
    void pointerOverText() override;
    void noDocumentMessage() override { NoDocumentMessage(); }
    outside::DiskWatch* diskWatch() override { return watch; }
    recovery::Recorder* recoveryRecorder() override { return recorder; }
    void showStatusMessage(const QString& text) override;

    // Crash recovery: after a crash, the documents left in the recovery folder are offered
    // (once the window is up); SIGTERM and SIGHUP write the copies and end without a question.
    void offerRecovery();
    bool restoreRecovered(const recovery::Entry& entry);
    void endForTermination(int signalNumber);
    // The desktop session ends: the copies are written and closing asks nothing.
    void commitSession();

    // Shows the commands' checked and enabled states for the active document; the one place
    // that sets them.
    void refreshCommands();
    void syncToolbarWithCommands();
    // Holds back every menu command and toolbar button while a long operation yields to the
    // event queue (calls nest).
    void suspendCommands(bool suspend);
    // Shows the recent projects in the File menu of every window (most recent first).
    void showRecentProjects(const QStringList& captions);
    void syncTreeWithCurrentDirectory();

    // Document window registry.
    void ResetDocWindows() { docs.ResetDocWindows(); }
    int FindFreeSlot() { return docs.FindFreeSlot(); }
    bool AnyDocumentOpen() const { return docs.AnyDocumentOpen(); }
    void NewDocument(richtext::Kind kind = richtext::Kind::Plain);
    // Opens path as a document, activates its window, or launches a read-only shortcut. A
    // shortcut that only opens without its ".LNK" suffix shortens the caller's path.
    void OpenPath(QString& path);
    void InitDocProperties(int slot);
    void RefreshAllDocProperties();
    void BuildDocumentTypes();
    void CreateTabStops();
    void FindPathInList(const QString& path);
    // Project operations other subsystems call.
    void AddNewDocOrLink(const QString& path);
    void openProjectFile(const QString& path);
    void resetYesNoAll();
    int fncYesNoAll(const QString& text);

    // Toolbar.
    void ToolbarToggle(bool enable);
    void NoDocumentMessage();
    void ApplyToolbarStyle();
    void RestoreToolbarLayout();
    void SaveToolbarLayout();
    void toolbarButtonClicked(const QString& key);
    void toolbarItemClicked(const QString& buttonKey, const QString& itemKey);
    void runToolbarRoute(const ToolbarRouting::Route& route);

    // Window arrangement by code: 0 cascade, 1 stacked, 2 side by side, 3 icons.
    void arrangeWindows(int code);

    // The quotes window, the text blocks and notes pads.
    TextCollections& textCollections() const { return *collections; }
    // A side window was created: it joins the windows in load order.
    void sideWindowLoaded(QWidget* window);
    // The help topic of a context number (the Defaults dialog's Help is 4000).
    void showHelpTopic(int topic);
    DiskTree* diskTree() const { return tree.get(); }
    ProjectList* projectList() const { return projects.get(); }

    // Runs the first activation now if it has not run yet (it normally follows the first
    // activation of the window).
    void Form_Activate();

public slots:
    void mnuNew_Click();
    void mnuNewRtf_Click();
    void mnuOpenFile_Click();
    void mnuSaveAll_Click();
    void mnuCloseAll_Click();
    void mnuExit_Click();
    void mnuToolbarButtonFlat_Click();
    void mnuToolbarButtonRaised_Click();
    void mnuToolBarCustomize_Click();
    void mnuWindowCascade_Click();
    void mnuWindowTileHoriz_Click();
    void mnuWindowTileVertical_Click();
    void mnuWindowArrange_Click();
    void mnuNextPane_Click();
    void mnuMinRest_Click();
    void mnuWindowSendBack_Click();
    void mnuIntEmail_Click();
    void mnuIntNews_Click();
    void mnuIntSnews_Click();
    void mnuIntFTP_Click();
    void mnuSAR_Click();
    void mnuVeltrixFTP_Click();

    // Help: the manual, the tag reference and the About box.
    void mnuUserManual_Click();
    void mnuHTMLTagRef_Click();
    void mnuAbout_Click();

    // Auto-complete: the list and the switch for all documents.
    void mnuOpenAutoComplete_Click();
    void mnuAutoCompleteToggle_Click();

public:
    void LoadAutoCompleteFile(const QString& path);
    const AutoCompleteList& autoCompleteList() const { return autoCompleteEntries; }
    bool AutoCompleteOn() const { return autoCompleteOn; }

    // Find and replace.
public slots:
    void mnuFind_Click();
    void mnuReplace_Click();
    void mnuFindNext_Click();

public:
    void SetFocusFromFindAll(int& slot);
    FindSession& findSession();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class StartupSequence;
    void recordNotes();
    void buildWindow();
    void buildMenus();
    void bindCommands();
    void bindDocument(Command command, void (frmText::*handler)());
    void refreshEditMenu();
    void wireToolbar();
    void activeChildChanged(QMdiSubWindow* window);
    void showActiveDocumentAfresh();
    void fillWindowList(QMenu* menu);
    frmText* newDocumentWindow(int slot);
    bool confirmProject();
    void unloadAll();

    AppState appState;
    SettingsStore settingsStore;
    DocWindows docs;
    DocumentTypes types;
    int textState = -1;

    QMdiArea* mdi = nullptr;
    MainToolbar* toolbar = nullptr;
    StatusBar* status = nullptr;
    LeftPane* pane = nullptr;
    QWidget* menuHost = nullptr;
    QVBoxLayout* menuHostLayout = nullptr;
    QMenuBar* ownBar = nullptr;
    QMenuBar* docBar = nullptr;
    CommandSet* commandSet = nullptr;
    int suspended = 0;
    menus::Presentation mainShown, documentShown;
    QTimer* Timer3 = nullptr;
    QList<QPointer<QWidget>> loadOrder; // loaded windows, oldest first (the main window first)
    std::unique_ptr<StartupSequence> startup;
    std::unique_ptr<MainTreeHost> treeHost;
    std::unique_ptr<DiskTree> tree;
    std::unique_ptr<MainProjectHost> projectHost;
    std::unique_ptr<RecentFilesStore> recentStore;
    std::unique_ptr<ProjectList> projects;
    QStringList recentCaptions;
    std::unique_ptr<QLockFile> instanceLock;
    bool documentButtonsOn = false; // documents are open: their toolbar buttons work
    bool shuttingDown = false;
    bool unloaded = false;
    AutoCompleteList autoCompleteEntries;
    bool autoCompleteOn = false;
    std::unique_ptr<FindSession> finding;
    std::unique_ptr<MainCollectionsHost> collectionsHost;
    std::unique_ptr<TextCollections> collections;
    std::unique_ptr<MainOptionsHost> optionsHost;
    std::unique_ptr<DefaultsCommand> defaults;
    outside::DiskWatch* watch = nullptr;
    recovery::Recorder* recorder = nullptr;
    bool sessionEnding = false;
};
