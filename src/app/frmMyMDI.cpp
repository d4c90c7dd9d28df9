#include "app/frmMyMDI.h"

#include "app/AutoCompleteSwitch.h"
#include "app/CommandState.h"
#include "app/MainLayout.h"
#include "app/MainProjectHost.h"
#include "app/MainSideHosts.h"
#include "app/MainToolbar.h"
#include "app/MainTreeHost.h"
#include "app/PreviewDock.h"
#include "app/ProgramCommands.h"
#include "app/ProgramSession.h"
#include "app/SpellingSwitch.h"
#include "app/StartupSequence.h"
#include "app/StatusBar.h"
#include "app/WindowArranger.h"
#include "app/WindowCommands.h"
#include "collections/TextCollections.h"
#include "disktree/DiskTree.h"
#include "editor/OutsideChanges.h"
#include "editor/frmText.h"
#include "find/FindSession.h"
#include "help/Help.h"
#include "options/DefaultsCommand.h"
#include "platform/Dialogs.h"
#include "project/FontSizePicture.h"
#include "project/ProjectDrops.h"
#include "project/ProjectList.h"
#include "project/SettingsRecentFilesStore.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
frmMyMDI* theMainWindow = nullptr;
} // namespace

frmMyMDI* frmMyMDI::MainWindow() {
    return theMainWindow;
}

frmMyMDI::frmMyMDI(const Options& options) {
    theMainWindow = this;
    setObjectName(QStringLiteral("frmMyMDI"));
    setWindowTitle(Dialogs::applicationTitle());
    appState.startRequest = options.request;
    appState.startInput = options.standardInput;
    appState.documentOpened = options.documentOpened;
    // A settings file that cannot be written is said once a run.
    SettingsStore::setWriteFailureListener([](const QString& path, const QString& error) {
        Dialogs::fileError(nullptr, QStringLiteral("The settings could not be saved: "), path,
                           error);
    });
    ProgramSession::Options sessionOptions;
    sessionOptions.detectInstance = options.detectInstance;
    sessionOptions.recoveryIdleMs = options.recoveryIdleMs;
    run = new ProgramSession(*this, sessionOptions);
    buildWindow();
    run->load();
}

frmMyMDI::~frmMyMDI() {
    // The notes pad's focus watch reads the collections, which go before our widgets hide.
    run->windowGoing();
    previewDock->windowGoing();
    finding.reset();
    // Document windows go first: they take their menu bars out of our menu host.
    delete mdi;
    mdi = nullptr;
    projects.reset();
    tree.reset();
    if (theMainWindow == this) theMainWindow = nullptr;
}

void frmMyMDI::buildWindow() {
    // A first window of a comfortable size on whatever screen it opens.
    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->availableGeometry()
                             : QRect(0, 0, 1280, 900);
    resize(qMax(800, screen.width() * 9 / 10), qMax(600, screen.height() * 9 / 10));

    // The left pane and the window area share the width; the user drags the pane's edge.
    auto* central = new QSplitter(Qt::Horizontal, this);
    central->setObjectName(QStringLiteral("Splitter1"));
    central->setChildrenCollapsible(false);
    pane = new LeftPane(central);
    mdi = new QMdiArea(central);
    mdi->setObjectName(QStringLiteral("MDIClient"));
    mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi->viewport()->setMouseTracking(true);
    mdi->viewport()->installEventFilter(this);
    central->addWidget(pane);
    central->addWidget(mdi);
    central->setStretchFactor(0, 0);
    central->setStretchFactor(1, 1);

    commandSet = new CommandSet(this);
    docs = new DocumentController(*this, *mdi);
    commandStates = new CommandState(*this, *commandSet);
    windowMenu = new WindowCommands(*this, *mdi);
    programs = new ProgramCommands(*this);
    autoCompletion = new AutoCompleteSwitch(*this);
    previewDock = new PreviewDock(*this, *mdi);
    spellingSwitch = new SpellingSwitch(*this);

    toolbar = new MainToolbar(this);
    addToolBar(Qt::TopToolBarArea, toolbar);
    // The dialogs and document windows take the program's icon.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.veltrix.Scrivlet"),
                                                 QIcon(QStringLiteral(":/toolbar/scrivlet.svg"))));
    setWindowIcon(QApplication::windowIcon());
    commandStates->wireToolbar();

    status = new StatusBar(this);
    setStatusBar(status);
    connect(status, &StatusBar::linePanelClicked, this,
            [this] { commandSet->action(Command::GoToLine)->trigger(); });

    const auto suspend = [this](bool yielding) { commandStates->suspendCommands(yielding); };
    treeHost = std::make_unique<MainTreeHost>(*this);
    tree =
        std::make_unique<DiskTree>(*treeHost, pane->drive1(), pane->treeView1(), pane->toolbar3());
    tree->setYieldGuard(suspend);
    collectionsHost = std::make_unique<MainCollectionsHost>(*this);
    collections = std::make_unique<TextCollections>(*collectionsHost);
    optionsHost = std::make_unique<MainOptionsHost>(*this);
    defaults = std::make_unique<DefaultsCommand>(*optionsHost);
    projectHost = std::make_unique<MainProjectHost>(*this);
    recentStore = std::make_unique<SettingsRecentFilesStore>(settingsStore);
    projects =
        std::make_unique<ProjectList>(*projectHost, *recentStore, pane->list1(), pane->toolbar2());
    projects->setFontPartner(pane->treeView1());
    projects->setYieldGuard(suspend);
    auto* picture = new FontSizePicture(pane->toolbar2());
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setToolTip(QStringLiteral("Font size of the lists"));
    pane->toolbar2()->addWidget(picture);
    connect(picture, &FontSizePicture::pressed, projects.get(), &ProjectList::Picture1_MouseDown);
    // Files dropped on the empty part of the window open as documents.
    new MainWindowDropTarget(*projectHost, mdi->viewport()); // owned by the viewport
    // The menus find their commands on the subsystems, so they come after them.
    buildMenus();
    setCentralWidget(central);
    connect(mdi, &QMdiArea::subWindowActivated, commandStates,
            [this] { commandStates->activeChildChanged(); });

    commandStates->ToolbarToggle(false);
    previewDock->restore();
}

void frmMyMDI::buildMenus() {
    auto* menuHost = new QWidget(this);
    auto* menuHostLayout = new QVBoxLayout(menuHost);
    menuHostLayout->setContentsMargins(0, 0, 0, 0);
    menuHostLayout->setSpacing(0);
    auto* ownBar = new QMenuBar(menuHost);
    ownBar->setObjectName(QStringLiteral("frmMyMDIMenuBar"));
    auto* docBar = new QMenuBar(menuHost);
    docBar->setObjectName(QStringLiteral("frmTextMenuBar"));
    menuHostLayout->addWidget(ownBar);
    menuHostLayout->addWidget(docBar);
    setMenuWidget(menuHost);
    commandStates->buildMenus(ownBar, docBar);
}

void frmMyMDI::NoDocumentMessage() {
    Dialogs::message(this,
                     QStringLiteral("Error: No document has been selected.  Please select a "
                                    "document, and then try again."),
                     Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
}

void frmMyMDI::showHelpTopic(int topic) {
    // Owned by the dialog that asks, so the help window takes input while the dialog is up.
    QWidget* modal = QApplication::activeModalWidget();
    Help::ShowHelpTopic(modal ? modal : this, topic);
}

void frmMyMDI::showStatusMessage(const QString& text) {
    status->showDescription(text);
}

// Pointer movements come in quick succession; the test spares the status bar a rewrite for each of
// them.
void frmMyMDI::pointerOverText() {
    if (!status->isShowingDate()) status->showDate();
}

// ---- find and replace -----------------------------------------------------------------------

FindSession& frmMyMDI::findSession() {
    if (!finding) {
        finding = std::make_unique<FindSession>(docs->host());
        // While a pass over the documents yields, no command may close or change them.
        finding->engine().setYieldGuard(
            [this](bool yielding) { commandStates->suspendCommands(yielding); });
    }
    return *finding;
}

void frmMyMDI::mnuFind_Click() {
    findSession().openDialog(false);
}
void frmMyMDI::mnuReplace_Click() {
    findSession().openDialog(true);
}
void frmMyMDI::mnuFindNext_Click() {
    findSession().findNext();
}
void frmMyMDI::SetFocusFromFindAll(int& slot) {
    findSession().focusDocument(slot);
}

// ---- start-up and shut-down -----------------------------------------------------------------

void frmMyMDI::Form_Activate() {
    run->Form_Activate();
}

bool frmMyMDI::event(QEvent* e) {
    // Back from another program: its changes to open files are looked at now.
    if (e->type() == QEvent::WindowActivate && appState.FirstActivationDone)
        run->diskWatch()->checkAll();
    if (e->type() == QEvent::WindowActivate && !appState.FirstActivationDone) {
        const bool result = QMainWindow::event(e);
        // Run after the activation has been handled, like a deferred activation event.
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
        return result;
    }
    if (e->type() == QEvent::Show && !appState.FirstActivationDone) {
        // Without a window manager (or offscreen) no activation may come: do not wait for it.
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
    }
    return QMainWindow::event(e);
}

bool frmMyMDI::eventFilter(QObject* watched, QEvent* e) {
    // The type first: while the window is destroyed mdi is no longer a QMdiArea.
    if (e->type() == QEvent::MouseMove && watched == mdi->viewport()) status->showDate();
    if (e->type() == QEvent::Resize && mdi && watched == mdi->viewport())
        WindowArranger::followAreaResize(mdi, static_cast<QResizeEvent*>(e)->oldSize());
    return QMainWindow::eventFilter(watched, e);
}

void frmMyMDI::closeEvent(QCloseEvent* e) {
    run->closeEvent(e);
}
