#include "app/frmMyMDI.h"

#include "app/MainLayout.h"
#include "app/MainToolbar.h"
#include "app/MainProjectHost.h"
#include "app/MainTreeHost.h"
#include "app/MenuTables.h"
#include "disktree/DiskTree.h"
#include "project/FontSizePicture.h"
#include "project/ProjectDrops.h"
#include "project/ProjectList.h"
#include "project/SettingsRecentFilesStore.h"
#include "project/frmYesNoAll.h"
#include "app/SettingsCatalogue.h"
#include "app/StartupSequence.h"
#include "app/StatusBar.h"
#include "app/ToolbarRouting.h"
#include "app/WindowArranger.h"
#include "editor/AutoCompletePopup.h"
#include "editor/frmText.h"
#include "editor/SelectionTracking.h"
#include "find/FindSession.h"
#include "find/frmFind.h"
#include "launch/DocumentLaunch.h"
#include "launch/Launcher.h"
#include "options/TabStops.h"
#include "platform/Dialogs.h"
#include "platform/RichTextBox.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QScreen>
#include <QLockFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

frmMyMDI* theMainWindow = nullptr;

void yield() { QCoreApplication::processEvents(); }

// Whether a command is built at all: document commands are checked on the document class.
bool commandExists(const frmMyMDI* main, const ToolbarRouting::Route& route) {
    if (!route.onDocument) return main->operationTarget(route.operation) != nullptr;
    const QByteArray sig = route.operation.toLatin1() + "()";
    return frmText::staticMetaObject.indexOfMethod(sig.constData()) >= 0;
}

} // namespace

frmMyMDI* frmMyMDI::MainWindow() { return theMainWindow; }

frmMyMDI::frmMyMDI(const Options& options) : startup(std::make_unique<StartupSequence>(*this)) {
    theMainWindow = this;
    setObjectName(QStringLiteral("frmMyMDI"));
    setWindowTitle(Dialogs::applicationTitle());
    appState.startRequest = options.request;
    appState.startInput = options.standardInput;
    if (options.detectInstance) {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        QDir().mkpath(runtime);
        instanceLock = std::make_unique<QLockFile>(runtime + QStringLiteral("/scrivlet.lock"));
        instanceLock->setStaleLockTime(0);
        appState.anotherInstance = !instanceLock->tryLock(0);
    }
    buildWindow();
    loadOrder.append(this);
    startup->load();
}

frmMyMDI::~frmMyMDI() {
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
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 1280, 900);
    resize(qMax(800, screen.width() * 9 / 10), qMax(600, screen.height() * 9 / 10));
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(1);
    Timer3->setSingleShot(true);
    connect(Timer3, &QTimer::timeout, this, [this] {
        Timer3->stop();
        RestoreToolbarLayout();
    });

    toolbar = new MainToolbar(this);
    addToolBar(Qt::TopToolBarArea, toolbar);
    // The dialogs and document windows take the program's icon.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.veltrix.Scrivlet"),
                                                 QIcon(QStringLiteral(":/toolbar/scrivlet.svg"))));
    setWindowIcon(QApplication::windowIcon());
    wireToolbar();

    status = new StatusBar(this);
    setStatusBar(status);

    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    pane = new LeftPane(central);
    mdi = new QMdiArea(central);
    mdi->setObjectName(QStringLiteral("MDIClient"));
    mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi->viewport()->setMouseTracking(true);
    mdi->viewport()->installEventFilter(this);
    row->addWidget(pane);
    row->addWidget(mdi, 1);
    treeHost = std::make_unique<MainTreeHost>(*this);
    tree = std::make_unique<DiskTree>(*treeHost, pane->drive1(), pane->treeView1(), pane->toolbar3());
    projectHost = std::make_unique<MainProjectHost>(*this);
    recentStore = std::make_unique<SettingsRecentFilesStore>(settingsStore);
    projects = std::make_unique<ProjectList>(*projectHost, *recentStore, pane->list1(), pane->toolbar2());
    projects->setFontPartner(pane->treeView1());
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
    connect(mdi, &QMdiArea::subWindowActivated, this, &frmMyMDI::activeChildChanged);

    ToolbarToggle(false);
}

void frmMyMDI::buildMenus() {
    menuHost = new QWidget(this);
    menuHostLayout = new QVBoxLayout(menuHost);
    menuHostLayout->setContentsMargins(0, 0, 0, 0);
    menuHostLayout->setSpacing(0);
    ownBar = new QMenuBar(menuHost);
    ownBar->setObjectName(QStringLiteral("frmMyMDIMenuBar"));
    menuHostLayout->addWidget(ownBar);
    setMenuWidget(menuHost);
    actions = menus::build(ownBar, menus::mainMenus());
    menus::wire(actions, [this](const QString& op) { return operationTarget(op); });
    adoptMenuBar(ownBar);
    ownBar->show();
}

void frmMyMDI::adoptMenuBar(QMenuBar* bar) {
    if (bar != ownBar) {
        bar->setParent(menuHost);
        menuHostLayout->addWidget(bar);
        bar->hide();
    }
    // Each Window menu ends with the list of open child windows.
    for (QMenu* menu : bar->findChildren<QMenu*>(QStringLiteral("mnuWindow"))) {
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillWindowList(menu); });
    }
}

QMenuBar* frmMyMDI::shownMenuBar() const {
    for (QMenuBar* bar : menuHost->findChildren<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
        if (!bar->isHidden()) return bar;
    return ownBar;
}

void frmMyMDI::fillWindowList(QMenu* menu) {
    for (QAction* a : menu->actions())
        if (a->property("windowListEntry").toBool()) {
            menu->removeAction(a);
            a->deleteLater();
        }
    const QList<QMdiSubWindow*> windows = mdi->subWindowList(QMdiArea::CreationOrder);
    int number = 0;
    for (QMdiSubWindow* w : windows) {
        if (w->isHidden()) continue;
        if (number == 0) menu->addSeparator()->setProperty("windowListEntry", true);
        ++number;
        QAction* a = menu->addAction(QStringLiteral("&%1 %2").arg(number).arg(w->windowTitle()));
        a->setProperty("windowListEntry", true);
        a->setCheckable(true);
        a->setChecked(w == mdi->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, w] {
            if (w->isMinimized()) w->showNormal();
            mdi->setActiveSubWindow(w);
        });
    }
}

void frmMyMDI::activeChildChanged(QMdiSubWindow*) {
    frmText* doc = activeDocument();
    QMenuBar* wanted = doc ? doc->documentMenuBar() : ownBar;
    for (QMenuBar* bar : menuHost->findChildren<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
        bar->setVisible(bar == wanted);
    status->setInsertMode(doc && doc->RichTextBox1->overwriteMode());
    tracking::documentActivated(*this); // formatting by kind, the new selection's format
}

frmText* frmMyMDI::activeDocument() const {
    QMdiSubWindow* sub = mdi ? mdi->activeSubWindow() : nullptr;
    if (!sub) return nullptr;
    auto* doc = qobject_cast<frmText*>(sub->widget());
    return doc && doc->isLoaded() ? doc : nullptr;
}

QList<frmText*> frmMyMDI::loadedDocuments() const {
    QList<frmText*> list;
    for (const QPointer<QWidget>& w : loadOrder)
        if (auto* doc = qobject_cast<frmText*>(w.data()); doc && doc->isLoaded()) list << doc;
    return list;
}

frmText* frmMyMDI::documentInSlot(int slot) const {
    return docs.valid(slot) ? docs[slot].window.data() : nullptr;
}

void frmMyMDI::windowLoaded(QWidget* window) {
    loadOrder.removeAll(window);
    loadOrder.append(window);
}

void frmMyMDI::documentUnloaded(frmText* window) {
    loadOrder.removeAll(window);
    if (!AnyDocumentOpen()) {
        ToolbarToggle(false);
        status->setFontText(QString());
    }
    activeChildChanged(mdi->activeSubWindow());
}

// ---- document window registry ------------------------------------------------------------

frmText* frmMyMDI::newDocumentWindow(int slot) {
    frmText* window = docs[slot].window;
    if (!window) {
        window = new frmText(this);
        docs[slot].window = window;
    } else {
        window->reload();
    }
    window->Tag = QString::number(slot);
    return window;
}

void frmMyMDI::NewDocument() {
    const int slot = FindFreeSlot();
    frmText* window = newDocumentWindow(slot);
    window->RichTextBox1->setKind(richtext::Kind::Plain);
    window->setCaption(QStringLiteral("Untitled:") + QString::number(slot));
    window->MyShow();
    window->RichTextBox1->setDocumentFont(appState.fontName, appState.fontSize);
    InitDocProperties(slot);
    docs[slot].Changed = true;
}

void frmMyMDI::mnuNew_Click() {
    NewDocument();
    ToolbarToggle(true);
}

void frmMyMDI::OpenPath(QString& path) {
    FindPathInList(path);
    yield();

    for (frmText* doc : loadedDocuments()) {
        if (doc->caption().compare(path, Qt::CaseInsensitive) == 0) {
            if (doc->subWindow()->isMinimized()) doc->subWindow()->showNormal();
            mdi->setActiveSubWindow(doc->subWindow());
            doc->RichTextBox1->editorWidget()->setFocus();
            return;
        }
    }

    if (path.right(3).compare(QLatin1String("LNK"), Qt::CaseInsensitive) == 0) {
        DocumentLaunch::openReadOnlyShortcut(this, path);
        return;
    }

    const richtext::Kind kind =
        DocumentTypes::isRichTextPath(path) ? richtext::Kind::Rich : richtext::Kind::Plain;
    const int slot = FindFreeSlot();
    frmText* window = newDocumentWindow(slot);
    window->RichTextBox1->setKind(kind);
    window->setCaption(path);
    if (kind == richtext::Kind::Plain)
        window->RichTextBox1->setDocumentFont(appState.fontName, appState.fontSize);
    InitDocProperties(slot);
    ToolbarToggle(true);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const richtext::FileResult result = window->RichTextBox1->loadFile(path, kind);
    QApplication::restoreOverrideCursor();
    yield();
    docs[slot].Changed = false;
    if (!result.ok) {
        if (result.errorCode == 53) {
            // Saving the empty window creates the file.
            docs[slot].Changed = true;
        } else {
            // A file that exists but cannot be read is reported, never shown as an empty
            // document whose save would write over it.
            Dialogs::fileError(this, QStringLiteral("Error: "), path, result.description);
            window->unload();
            window->subWindow()->hide();
            return;
        }
    }
    const bool changed = docs[slot].Changed;
    yield();
    window->MyShow();
    docs[slot].Changed = changed;
}

void frmMyMDI::mnuOpenFile_Click() {
    const DocumentTypes::Lookup type = types.openLookup(QString());
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Select a document to open");
    request.filter = types.openFilter();
    request.filterIndex = type.filterIndex;
    request.defaultExtension = type.defaultExtension;
    request.flags = Dialogs::CreatePrompt | Dialogs::HideReadOnly;
    QString name = Dialogs::openFile(this, request);
    if (name.isEmpty()) return;
    OpenPath(name);
    yield();
    if (appState.treeSync) {
        syncTreeWithCurrentDirectory();
        yield();
    }
}

void frmMyMDI::mnuSaveAll_Click() {
    const QList<QPointer<QWidget>> windows = loadOrder;
    for (int i = windows.size() - 1; i >= 0; --i) {
        if (auto* doc = qobject_cast<frmText*>(windows.at(i).data()); doc && doc->isLoaded())
            doc->mnuSaveFile_Click();
        yield();
    }
    runOperation(QStringLiteral("mnuSaveProject_click"));
}

void frmMyMDI::mnuCloseAll_Click() {
    const QList<QPointer<QWidget>> windows = loadOrder;
    for (int i = windows.size() - 1; i >= 0; --i) {
        if (auto* doc = qobject_cast<frmText*>(windows.at(i).data()); doc && doc->isLoaded()) {
            doc->subWindow()->close();
            yield();
        }
    }
}

void frmMyMDI::InitDocProperties(int slot) {
    if (!docs.valid(slot)) return;
    frmText* doc = docs[slot].window;
    if (!doc) doc = newDocumentWindow(slot);
    auto copyCheck = [&](const char* name) {
        QAction* mine = actions.value(QString::fromLatin1(name));
        QAction* theirs = doc->action(QString::fromLatin1(name));
        if (mine && theirs) theirs->setChecked(mine->isChecked());
    };
    auto copyEnabled = [&](const char* name) {
        QAction* mine = actions.value(QString::fromLatin1(name));
        QAction* theirs = doc->action(QString::fromLatin1(name));
        if (mine && theirs) theirs->setEnabled(mine->isEnabled());
    };
    copyCheck("mnuToolbarButtonRaised");
    copyCheck("mnuToolbarButtonFlat");
    for (const char* name : {"mnuFindQuote", "mnuFindNextQuote", "mnuRandom", "mnuCopyQuote"})
        copyEnabled(name);
    copyEnabled("mnuNotesSave");
    if (QAction* sep = actions.value(QStringLiteral("mnuRecentFile0")); sep && sep->isVisible()) {
        if (QAction* theirs = doc->action(QStringLiteral("mnuRecentFile0"))) theirs->setVisible(true);
        for (int k = 1; k <= menus::RecentCount; ++k) {
            const QString name = QStringLiteral("mnuRecentFile%1").arg(k);
            QAction* mine = actions.value(name);
            QAction* theirs = doc->action(name);
            if (!mine || !theirs) continue;
            theirs->setText(mine->text());
            theirs->setVisible(mine->isVisible());
        }
    }
    const bool changed = docs[slot].Changed;
    doc->RichTextBox1->setBackColor(appState.backColor);
    doc->RichTextBox1->setSelTabCount(int(appState.TabStops.size()));
    for (int t = 0; t < appState.TabStops.size(); ++t)
        doc->RichTextBox1->setSelTabs(t, appState.TabStops.at(t));
    docs[slot].Changed = changed;
    copyCheck("mnuAutoCompleteToggle");
    if (QAction* item = doc->action(QStringLiteral("mnuAutoComplete"))) item->setEnabled(autoCompleteOn);
    doc->autoCompletePopup()->setOn(autoCompleteOn);
    if (autoCompleteOn) doc->autoCompletePopup()->fill(autoCompleteEntries.entries());
}

void frmMyMDI::RefreshAllDocProperties() {
    for (int slot = 1; slot <= docs.last(); ++slot) {
        if (docs[slot].Free || !docs[slot].window) continue;
        InitDocProperties(slot);
        yield();
    }
}

void frmMyMDI::BuildDocumentTypes() { types.build(appState.extensions); }

void frmMyMDI::CreateTabStops() { appState.TabStops = TabStops::CreateTabStops(appState.tabsText); }

void frmMyMDI::FindPathInList(const QString& path) { projects->FindPathInList(path); }

void frmMyMDI::forwardRecentFile(int index) { projects->mnuRecentFile_Click(index); }

void frmMyMDI::AddNewDocOrLink(const QString& path) { projects->AddNewDocOrLink(path); }

void frmMyMDI::openProjectFile(const QString& path) { projects->openProject(path); }

void frmMyMDI::resetYesNoAll() { projects->yesNoAll()->startAsking(); }

int frmMyMDI::fncYesNoAll(const QString& text) { return projects->fncYesNoAll(text); }

void frmMyMDI::showRecentProjects(const QStringList& captions) {
    recentCaptions = captions;
    auto apply = [&captions](const std::function<QAction*(const QString&)>& action) {
        if (QAction* sep = action(QStringLiteral("mnuRecentFile0"))) sep->setVisible(!captions.isEmpty());
        for (int k = 1; k <= menus::RecentCount; ++k) {
            QAction* a = action(QStringLiteral("mnuRecentFile%1").arg(k));
            if (!a) continue;
            const bool shown = k <= captions.size();
            if (shown) a->setText(QStringLiteral("&%1 ").arg(k) + captions.at(k - 1));
            a->setVisible(shown);
        }
    };
    apply([this](const QString& name) { return actions.value(name); });
    for (frmText* doc : loadedDocuments())
        apply([doc](const QString& name) { return doc->action(name); });
}

void frmMyMDI::syncTreeWithCurrentDirectory() { tree->TreeSyncWithCurDir(); }

QObject* frmMyMDI::operationTarget(const QString& operation) const {
    if (menus::hasOperation(this, operation)) return const_cast<frmMyMDI*>(this);
    if (tree && menus::hasOperation(tree.get(), operation)) return tree.get();
    if (projects && menus::hasOperation(projects.get(), operation)) return projects.get();
    return nullptr;
}

bool frmMyMDI::runOperation(const QString& operation) {
    QObject* target = operationTarget(operation);
    return target && menus::invoke(target, operation);
}

// ---- toolbar -----------------------------------------------------------------------------

void frmMyMDI::wireToolbar() {
    connect(toolbar, &MainToolbar::buttonClicked, this, &frmMyMDI::toolbarButtonClicked);
    connect(toolbar, &MainToolbar::itemClicked, this, &frmMyMDI::toolbarItemClicked);
    connect(toolbar, &MainToolbar::layoutChanged, this, &frmMyMDI::SaveToolbarLayout);
    connect(toolbar, &MainToolbar::rightClicked, this, [this] {
        if (toolbar->isFlatLook()) mnuToolbarButtonRaised_Click();
        else mnuToolbarButtonFlat_Click();
        pane->setToolbarsFlat(toolbar->isFlatLook());
    });
    connect(toolbar, &MainToolbar::hoverDescription, this, [this](const QString& description) {
        if (description.isEmpty()) status->showDate();
        else status->showDescription(description);
    });
}

void frmMyMDI::toolbarButtonClicked(const QString& key) {
    if (const auto route = ToolbarRouting::forButton(key)) runToolbarRoute(*route);
}

void frmMyMDI::toolbarItemClicked(const QString& buttonKey, const QString& itemKey) {
    if (const auto route = ToolbarRouting::forItem(buttonKey, itemKey)) runToolbarRoute(*route);
}

void frmMyMDI::runToolbarRoute(const ToolbarRouting::Route& route) {
    frmText* doc = activeDocument();
    if (route.needsDocument && !doc) {
        NoDocumentMessage();
        return;
    }
    if (route.onDocument) menus::invoke(doc, route.operation);
    else runOperation(route.operation);
}

void frmMyMDI::ToolbarToggle(bool enable) {
    toolbar->setDocumentButtonsEnabled(enable);
    // Buttons whose command is not built yet stay disabled.
    for (const ToolbarRouting::Route& route : ToolbarRouting::routes()) {
        if (commandExists(this, route)) continue;
        QAction* a = route.item.isEmpty() ? toolbar->buttonAction(route.button)
                                          : toolbar->itemAction(route.button, route.item);
        if (a) a->setEnabled(false);
    }
    if (enable) tracking::documentActivated(*this); // plain text holds no formatting
}

void frmMyMDI::NoDocumentMessage() {
    Dialogs::message(this,
                     QStringLiteral("Error: No document has been selected.  Please select a "
                                    "document, and then try again."),
                     Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
}

void frmMyMDI::mnuToolbarButtonFlat_Click() {
    appState.ToolBarStyle = 1;
    ApplyToolbarStyle();
}

void frmMyMDI::mnuToolbarButtonRaised_Click() {
    appState.ToolBarStyle = 0;
    ApplyToolbarStyle();
}

void frmMyMDI::ApplyToolbarStyle() {
    const bool flat = appState.ToolBarStyle == 1;
    toolbar->setFlatLook(flat);
    actions.value(QStringLiteral("mnuToolbarButtonFlat"))->setChecked(flat);
    actions.value(QStringLiteral("mnuToolbarButtonRaised"))->setChecked(!flat);
    RefreshAllDocProperties();
}

void frmMyMDI::mnuToolBarCustomize_Click() { toolbar->customize(this); }

void frmMyMDI::SaveToolbarLayout() {
    settingsStore.setToolbarLayout(Dialogs::applicationTitle(), toolbar->saveLayout());
}

void frmMyMDI::RestoreToolbarLayout() {
    const QString layout = settingsStore.toolbarLayout(Dialogs::applicationTitle());
    if (!layout.isEmpty()) toolbar->restoreLayout(layout);
}

// ---- Window menu ---------------------------------------------------------------------------

void frmMyMDI::arrangeWindows(int code) { WindowArranger::arrange(mdi, code); }

void frmMyMDI::mnuWindowCascade_Click() {
    arrangeWindows(0);
    appState.SaveArrange = 0;
}

void frmMyMDI::mnuWindowTileHoriz_Click() {
    arrangeWindows(1);
    appState.SaveArrange = 1;
}

void frmMyMDI::mnuWindowTileVertical_Click() {
    arrangeWindows(2);
    appState.SaveArrange = 2;
}

void frmMyMDI::mnuWindowArrange_Click() { arrangeWindows(3); }

void frmMyMDI::mnuNextPane_Click() { mdi->activateNextSubWindow(); }

void frmMyMDI::mnuMinRest_Click() {
    appState.MinimizeAllState = appState.MinimizeAllState != 1 ? 1 : 0;
    const QList<QPointer<QWidget>> windows = loadOrder;
    for (int i = windows.size() - 1; i >= 1; --i) {
        QWidget* w = windows.at(i);
        if (!w) continue;
        if (auto* doc = qobject_cast<frmText*>(w)) doc->setWindowStateCode(appState.MinimizeAllState);
        else if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            appState.MinimizeAllState == 1 ? sub->showMinimized() : sub->showNormal();
        yield();
    }
}

void frmMyMDI::mnuWindowSendBack_Click() {
    if (QMdiSubWindow* active = mdi->activeSubWindow()) WindowArranger::sendToBack(mdi, active);
}

// ---- external programs ---------------------------------------------------------------------

void frmMyMDI::mnuIntEmail_Click() { Launcher::LaunchCommand(this, appState.emailApp); }
void frmMyMDI::mnuIntNews_Click() { Launcher::LaunchCommand(this, appState.newsApp); }
void frmMyMDI::mnuIntSnews_Click() { Launcher::LaunchCommand(this, appState.snewsApp); }
void frmMyMDI::mnuIntFTP_Click() { Launcher::LaunchCommand(this, appState.ftpApp); }

// The sibling tools are installed beside the program, not in the user's copy of the data.
void frmMyMDI::mnuSAR_Click() {
    Launcher::startSiblingTool(this, QCoreApplication::applicationDirPath(),
                               Launcher::SiblingTool::DiskSearchReplace);
}

void frmMyMDI::mnuVeltrixFTP_Click() {
    Launcher::startSiblingTool(this, QCoreApplication::applicationDirPath(),
                               Launcher::SiblingTool::VeltrixFtp);
}

// ---- auto-complete ---------------------------------------------------------------------------

void frmMyMDI::LoadAutoCompleteFile(const QString& path) {
    const QString failure = autoCompleteEntries.load(path);
    if (!failure.isEmpty()) Dialogs::message(this, failure, Dialogs::Buttons::Ok, Dialogs::Icon::None);
}

void frmMyMDI::mnuOpenAutoComplete_Click() {
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Select an Auto-Complete file");
    request.filter = QStringLiteral("Text Files (*.TXT)|*.TXT|All Files|*.*");
    request.defaultExtension = QStringLiteral(".txt");
    request.fileName = appState.autoTagFile;
    request.flags = Dialogs::FileMustExist | Dialogs::HideReadOnly;
    const QString path = Dialogs::openFile(this, request);
    if (!path.isEmpty()) LoadAutoCompleteFile(path);
    RefreshAllDocProperties();
}

void frmMyMDI::mnuAutoCompleteToggle_Click() {
    QAction* button = toolbar->buttonAction(QStringLiteral("Auto"));
    if (!autoCompleteEntries.isLoaded()) {
        Dialogs::message(this,
                         QStringLiteral("No Auto-Complete file has been loaded.  Please click "
                                        "'Help' for more information"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
        if (button) button->setChecked(autoCompleteOn); // the click toggled it already
        return;
    }
    autoCompleteOn = !autoCompleteOn;
    if (QAction* item = actions.value(QStringLiteral("mnuAutoCompleteToggle")))
        item->setChecked(autoCompleteOn);
    if (button) button->setChecked(autoCompleteOn);
    RefreshAllDocProperties();
}

// ---- find and replace -----------------------------------------------------------------------

FindSession& frmMyMDI::findSession() {
    if (!finding) finding = std::make_unique<FindSession>(*this);
    return *finding;
}

void frmMyMDI::mnuFind_Click() { findSession().openDialog(false); }
void frmMyMDI::mnuReplace_Click() { findSession().openDialog(true); }
void frmMyMDI::mnuFindNext_Click() { findSession().findNext(); }
void frmMyMDI::SetFocusFromFindAll(int& slot) { findSession().focusDocument(slot); }

// ---- start-up and shut-down -----------------------------------------------------------------

void frmMyMDI::Form_Activate() { startup->firstActivation(); }

bool frmMyMDI::event(QEvent* e) {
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
    if (watched == mdi->viewport() && e->type() == QEvent::MouseMove) status->showDate();
    return QMainWindow::eventFilter(watched, e);
}

void frmMyMDI::mnuExit_Click() { close(); }

bool frmMyMDI::confirmProject() { return projects->fncconfirm(QStringLiteral("Project")); }

void frmMyMDI::closeEvent(QCloseEvent* e) {
    if (unloaded) {
        e->accept();
        return;
    }
    if (!confirmProject()) {
        e->ignore();
        return;
    }
    // Every document may ask about its changes; one Cancel keeps the program running.
    const QList<frmText*> documents = loadedDocuments();
    for (int i = documents.size() - 1; i >= 0; --i) {
        if (!documents.at(i)->queryUnload()) {
            e->ignore();
            return;
        }
    }
    shuttingDown = true;
    for (int i = documents.size() - 1; i >= 0; --i) documents.at(i)->subWindow()->close();
    shuttingDown = false;
    startup->writeRememberedState();
    unloadAll();
    unloaded = true;
    e->accept();
}

void frmMyMDI::unloadAll() {
    const QList<QPointer<QWidget>> windows = loadOrder;
    for (int i = windows.size() - 1; i >= 1; --i)
        if (QWidget* w = windows.at(i)) w->hide();
    loadOrder.clear();
}
