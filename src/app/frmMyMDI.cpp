#include "app/frmMyMDI.h"

#include "app/MainLayout.h"
#include "app/MainProjectHost.h"
#include "app/MainSideHosts.h"
#include "app/MainToolbar.h"
#include "app/MainTreeHost.h"
#include "app/MenuTables.h"
#include "app/SettingsCatalogue.h"
#include "app/StartupSequence.h"
#include "app/StatusBar.h"
#include "app/ToolbarRouting.h"
#include "app/WindowArranger.h"
#include "collections/TextCollections.h"
#include "collections/frmMyPad.h"
#include "disktree/DiskTree.h"
#include "editor/AutoCompletePopup.h"
#include "editor/EditCommands.h"
#include "editor/Formatting.h"
#include "editor/OutsideChanges.h"
#include "editor/Recovery.h"
#include "editor/SelectionTracking.h"
#include "editor/frmText.h"
#include "find/FindSession.h"
#include "find/frmFind.h"
#include "help/Help.h"
#include "launch/DocumentLaunch.h"
#include "launch/Launcher.h"
#include "options/DefaultsCommand.h"
#include "options/TabStops.h"
#include "platform/Dialogs.h"
#include "platform/RichTextBox.h"
#include "platform/TextCodec.h"
#include "project/FontSizePicture.h"
#include "project/ProjectDrops.h"
#include "project/ProjectList.h"
#include "project/SettingsRecentFilesStore.h"
#include "project/frmYesNoAll.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLockFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <unistd.h>

namespace {

frmMyMDI* theMainWindow = nullptr;

// Commands a plain-text document cannot hold, and their toolbar buttons.
const Command formattingCommands[] = {
    Command::Bold,           Command::Italic,     Command::Underline,     Command::StrikeThru,
    Command::EmphasisRemove, Command::Font,       Command::AlignLeft,     Command::AlignCenter,
    Command::AlignRight,     Command::IndentLeft, Command::IndentHang,    Command::IndentRight,
    Command::Bullet,         Command::Protect,    Command::SelCharOffset, Command::ObjInsert};

// A selection's emphasis, its menu item and its toolbar button.
struct EmphasisShown {
    richtext::Tri (richtext::RichTextBox::*property)() const;
    Command command;
    const char* button;
};
const EmphasisShown emphasisShown[] = {
    {&richtext::RichTextBox::selBold, Command::Bold, "Bold"},
    {&richtext::RichTextBox::selItalic, Command::Italic, "Italics"},
    {&richtext::RichTextBox::selUnderline, Command::Underline, "Underline"},
    {&richtext::RichTextBox::selStrikeThru, Command::StrikeThru, "Strikethru"},
    {&richtext::RichTextBox::selBullet, Command::Bullet, "Bullet"},
    {&richtext::RichTextBox::selProtected, Command::Protect, "Protected"},
};
struct AlignmentShown {
    int alignment;
    Command command;
    const char* button;
};
const AlignmentShown alignmentShown[] = {
    {richtext::AlignLeft, Command::AlignLeft, "Align left"},
    {richtext::AlignCenter, Command::AlignCenter, "Align center"},
    {richtext::AlignRight, Command::AlignRight, "Align right"},
};

// A click on a checkable item or button flips it before its command runs; a mixed selection
// must show what was shown last, so that value is kept on the action.
const char* const shownProperty = "trackedChecked";

void showChecked(QAction* action, bool on) {
    if (!action) return;
    action->setChecked(on);
    action->setProperty(shownProperty, on);
}

void keepShown(QAction* action) {
    if (!action) return;
    const QVariant shown = action->property(shownProperty);
    if (shown.isValid()) action->setChecked(shown.toBool());
}

} // namespace

frmMyMDI* frmMyMDI::MainWindow() {
    return theMainWindow;
}

frmMyMDI::frmMyMDI(const Options& options) : startup(std::make_unique<StartupSequence>(*this)) {
    theMainWindow = this;
    setObjectName(QStringLiteral("frmMyMDI"));
    setWindowTitle(Dialogs::applicationTitle());
    appState.startRequest = options.request;
    appState.startInput = options.standardInput;
    appState.documentOpened = options.documentOpened;
    if (options.detectInstance) {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        QDir().mkpath(runtime);
        instanceLock = std::make_unique<QLockFile>(runtime + QStringLiteral("/scrivlet.lock"));
        instanceLock->setStaleLockTime(0);
        appState.anotherInstance = !instanceLock->tryLock(0);
    }
    watch = new outside::DiskWatch(this);
    recorder = new recovery::Recorder(recovery::folder(), this);
    if (options.recoveryIdleMs > 0) recorder->idleMs = options.recoveryIdleMs;
    // Queued: a focus change may come from inside a control that is being rebuilt.
    connect(qApp, &QApplication::focusChanged, recorder, &recovery::Recorder::recordChanged,
            Qt::QueuedConnection);
    buildWindow();
    loadOrder.append(this);
    startup->load();
}

frmMyMDI::~frmMyMDI() {
    // The notes pad's focus watch reads the collections, which go before our widgets hide.
    delete findChild<QObject*>(QStringLiteral("notesRecord"), Qt::FindDirectChildrenOnly);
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
    tree =
        std::make_unique<DiskTree>(*treeHost, pane->drive1(), pane->treeView1(), pane->toolbar3());
    tree->setYieldGuard([this](bool yielding) { suspendCommands(yielding); });
    collectionsHost = std::make_unique<MainCollectionsHost>(*this);
    collections = std::make_unique<TextCollections>(*collectionsHost);
    recordNotes();
    optionsHost = std::make_unique<MainOptionsHost>(*this);
    defaults = std::make_unique<DefaultsCommand>(*optionsHost);
    projectHost = std::make_unique<MainProjectHost>(*this);
    recentStore = std::make_unique<SettingsRecentFilesStore>(settingsStore);
    projects =
        std::make_unique<ProjectList>(*projectHost, *recentStore, pane->list1(), pane->toolbar2());
    projects->setFontPartner(pane->treeView1());
    projects->setYieldGuard([this](bool yielding) { suspendCommands(yielding); });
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
    docBar = new QMenuBar(menuHost);
    docBar->setObjectName(QStringLiteral("frmTextMenuBar"));
    menuHostLayout->addWidget(ownBar);
    menuHostLayout->addWidget(docBar);
    setMenuWidget(menuHost);
    commandSet = new CommandSet(this);
    documentShown = menus::build(docBar, menus::documentMenus(), *commandSet);
    mainShown = menus::build(ownBar, menus::mainMenus(), *commandSet);
    bindCommands();
    // F1 in a menu shows its topic; both bars carry the same numbers.
    Help::assignMenuContexts(ownBar);
    Help::assignMenuContexts(docBar);
    // Each Window menu ends with the list of open child windows.
    for (const menus::Presentation* shown : {&mainShown, &documentShown})
        if (QMenu* menu = shown->submenus.value(menus::Submenu::Window))
            connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillWindowList(menu); });
    if (QMenu* edit = documentShown.submenus.value(menus::Submenu::Edit))
        connect(edit, &QMenu::aboutToShow, this, &frmMyMDI::refreshEditMenu);
    docBar->hide();
    ownBar->show();
}

// Each command's handler, checked by the compiler. A command without a line here is either
// in commands::notBuiltYet() or fails the test that walks the menus.
void frmMyMDI::bindCommands() {
    CommandSet& c = *commandSet;
    c.bind(Command::New, this, &frmMyMDI::mnuNew_Click);
    c.bind(Command::NewRtf, this, &frmMyMDI::mnuNewRtf_Click);
    c.bind(Command::OpenFile, this, &frmMyMDI::mnuOpenFile_Click);
    c.bind(Command::SaveAll, this, &frmMyMDI::mnuSaveAll_Click);
    c.bind(Command::CloseAll, this, &frmMyMDI::mnuCloseAll_Click);
    c.bind(Command::Exit, this, &frmMyMDI::mnuExit_Click);
    c.bind(Command::OpenAutoComplete, this, &frmMyMDI::mnuOpenAutoComplete_Click);
    c.bind(Command::AutoCompleteToggle, this, &frmMyMDI::mnuAutoCompleteToggle_Click);
    c.bind(Command::Find, this, &frmMyMDI::mnuFind_Click);
    c.bind(Command::FindNext, this, &frmMyMDI::mnuFindNext_Click);
    c.bind(Command::Replace, this, &frmMyMDI::mnuReplace_Click);
    c.bind(Command::ToolBarCustomize, this, &frmMyMDI::mnuToolBarCustomize_Click);
    c.bind(Command::ToolbarButtonRaised, this, &frmMyMDI::mnuToolbarButtonRaised_Click);
    c.bind(Command::ToolbarButtonFlat, this, &frmMyMDI::mnuToolbarButtonFlat_Click);
    c.bind(Command::IntEmail, this, &frmMyMDI::mnuIntEmail_Click);
    c.bind(Command::IntNews, this, &frmMyMDI::mnuIntNews_Click);
    c.bind(Command::IntSnews, this, &frmMyMDI::mnuIntSnews_Click);
    c.bind(Command::IntFTP, this, &frmMyMDI::mnuIntFTP_Click);
    c.bind(Command::VeltrixFTP, this, &frmMyMDI::mnuVeltrixFTP_Click);
    c.bind(Command::SAR, this, &frmMyMDI::mnuSAR_Click);
    c.bind(Command::UserManual, this, &frmMyMDI::mnuUserManual_Click);
    c.bind(Command::HTMLTagRef, this, &frmMyMDI::mnuHTMLTagRef_Click);
    c.bind(Command::About, this, &frmMyMDI::mnuAbout_Click);
    c.bind(Command::WindowCascade, this, &frmMyMDI::mnuWindowCascade_Click);
    c.bind(Command::WindowTileHoriz, this, &frmMyMDI::mnuWindowTileHoriz_Click);
    c.bind(Command::WindowTileVertical, this, &frmMyMDI::mnuWindowTileVertical_Click);
    c.bind(Command::WindowArrange, this, &frmMyMDI::mnuWindowArrange_Click);
    c.bind(Command::NextPane, this, &frmMyMDI::mnuNextPane_Click);
    c.bind(Command::MinRest, this, &frmMyMDI::mnuMinRest_Click);
    c.bind(Command::WindowSendBack, this, &frmMyMDI::mnuWindowSendBack_Click);

    ProjectList* list = projects.get();
    c.bind(Command::NewProject, list, &ProjectList::mnuNewProject_Click);
    c.bind(Command::Open, list, &ProjectList::mnuopen_Click);
    c.bind(Command::SaveProject, list, &ProjectList::mnuSaveProject_click);
    c.bind(Command::SaveProjectAs, list, &ProjectList::mnuSaveProjectAs_Click);
    c.bind(Command::OpenFromList, list, &ProjectList::mnuOpenFromList_Click);
    c.bind(Command::CopyListPath, list, &ProjectList::mnuCopyListPath_Click);
    c.bind(Command::AddAll, list, &ProjectList::mnuAddAll_Click);
    c.bind(Command::LinkAdd, list, &ProjectList::mnuLinkAdd_Click);
    c.bind(Command::RemoveFile, list, &ProjectList::mnuRemoveFile_Click);
    c.bind(Command::SelectAll, list, &ProjectList::mnuSelectAll_Click);
    c.bind(Command::ProjListClearSelected, list, &ProjectList::mnuProjListClearSelected_Click);
    c.bind(Command::ListSort, list, &ProjectList::mnuListSort_Click);
    c.bind(Command::ListEditPrj, list, &ProjectList::mnuListEditPrj_Click);
    for (int k = 1; k <= menus::RecentCount; ++k)
        c.bindTo(menus::recentFile(k), list, [list, k] { list->mnuRecentFile_Click(k); });

    TextCollections* side = collections.get();
    c.bind(Command::LoadQuotes, side, &TextCollections::mnuLoadQuotes_Click);
    c.bind(Command::FindQuote, side, &TextCollections::mnuFindQuote_Click);
    c.bind(Command::FindNextQuote, side, &TextCollections::mnuFindNextQuote_Click);
    c.bind(Command::Random, side, &TextCollections::mnuRandom_Click);
    c.bind(Command::CopyQuote, side, &TextCollections::mnuCopyQuote_Click);
    c.bind(Command::TextBlocksOpen, side, &TextCollections::mnuTextBlocksOpen_Click);
    c.bind(Command::NotesOpen, side, &TextCollections::mnuNotesOpen_Click);
    c.bind(Command::NotesSave, side, &TextCollections::mnuNotesSave_Click);
    c.bind(Command::PrefItem, defaults.get(), &DefaultsCommand::mnuPrefItem_Click);

    DiskTree* t = tree.get();
    c.bind(Command::TreeOpen, t, &DiskTree::mnuTreeOpen_Click);
    c.bind(Command::TreeOpenExt, t, &DiskTree::mnuTreeOpenExt_Click);
    c.bind(Command::TreeAdd2List, t, &DiskTree::mnuTreeAdd2List_Click);
    c.bind(Command::TreeCopyPath, t, &DiskTree::mnuTreeCopyPath_Click);
    c.bind(Command::TreeSync, t, &DiskTree::mnuTreeSync_Click);
    c.bind(Command::TreeDirChg, t, &DiskTree::mnuTreeDirChg_Click);
    c.bind(Command::TreeCollapseAll, t, &DiskTree::mnuTreeCollapseAll_Click);
    c.bind(Command::TreeClearSelections, t, &DiskTree::mnuTreeClearSelections_Click);
    c.bind(Command::TreeDelete, t, &DiskTree::mnuTreeDelete_Click);
    c.bind(Command::TreeRename, t, &DiskTree::mnuTreeRename_Click);
    c.bind(Command::TreeRefresh, t, &DiskTree::mnuTreeRefresh_Click);
    c.bind(Command::TreeCreateFolder, t, &DiskTree::mnuTreeCreateFolder_Click);
    c.bind(Command::TreeExplore, t, &DiskTree::mnuTreeExplore_Click);

    bindDocument(Command::SaveFile, &frmText::mnuSaveFile_Click);
    bindDocument(Command::SaveFileAs, &frmText::mnuSaveFileAs_Click);
    bindDocument(Command::Close, &frmText::mnuClose_Click);
    bindDocument(Command::Print, &frmText::mnuPrint_Click);
    bindDocument(Command::PrintPreview, &frmText::mnuPrintPreview_Click);
    bindDocument(Command::ExportPdf, &frmText::mnuExportPdf_Click);
    bindDocument(Command::CopyPath, &frmText::mnuCopyPath_Click);
    bindDocument(Command::ViewFile, &frmText::mnuViewFile_Click);
    bindDocument(Command::AddFile, &frmText::mnuAddFile_Click);
    bindDocument(Command::UndoItem, &frmText::mnuUndoItem_Click);
    bindDocument(Command::Cut, &frmText::mnuCut_Click);
    bindDocument(Command::Copy, &frmText::mnuCopy_Click);
    bindDocument(Command::Paste, &frmText::mnuPaste_Click);
    bindDocument(Command::PasteAsText, &frmText::mnuPasteAsText_Click);
    bindDocument(Command::PasteAsRTF, &frmText::mnuPasteAsRTF_Click);
    bindDocument(Command::PasteAsLink, &frmText::mnuPasteAsLink_Click);
    bindDocument(Command::Delete, &frmText::mnuDelete_Click);
    bindDocument(Command::SelAll, &frmText::mnuSelAll_Click);
    bindDocument(Command::Refresh, &frmText::mnuRefresh_Click);
    bindDocument(Command::DateGeneral, &frmText::mnuDateGeneral_Click);
    bindDocument(Command::DateLong, &frmText::mnuDateLong_Click);
    bindDocument(Command::DateMed, &frmText::mnuDateMed_Click);
    bindDocument(Command::DateShort, &frmText::mnuDateShort_Click);
    bindDocument(Command::TimeLong, &frmText::mnuTimeLong_Click);
    bindDocument(Command::TimeMed, &frmText::mnuTimeMed_Click);
    bindDocument(Command::TimeShort, &frmText::mnuTimeShort_Click);
    bindDocument(Command::ObjInsert, &frmText::mnuObjInsert_Click);
    bindDocument(Command::Strip, &frmText::mnuStrip_Click);
    bindDocument(Command::StripBlanks, &frmText::mnuStripBlanks_Click);
    bindDocument(Command::StripASCII, &frmText::mnuStripASCII_Click);
    bindDocument(Command::Bold, &frmText::mnuBold_Click);
    bindDocument(Command::Italic, &frmText::mnuItalic_Click);
    bindDocument(Command::Underline, &frmText::mnuUnderline_Click);
    bindDocument(Command::StrikeThru, &frmText::mnuStrikeThru_Click);
    bindDocument(Command::EmphasisRemove, &frmText::mnuEmphasisRemove_Click);
    bindDocument(Command::Font, &frmText::mnuFont_Click);
    bindDocument(Command::AlignLeft, &frmText::mnuAlignLeft_Click);
    bindDocument(Command::AlignCenter, &frmText::mnuAlignCenter_Click);
    bindDocument(Command::AlignRight, &frmText::mnuAlignRight_Click);
    bindDocument(Command::IndentLeft, &frmText::mnuIndentLeft_Click);
    bindDocument(Command::IndentHang, &frmText::mnuIndentHang_Click);
    bindDocument(Command::IndentRight, &frmText::mnuIndentRight_Click);
    bindDocument(Command::Bullet, &frmText::mnuBullet_Click);
    bindDocument(Command::Protect, &frmText::mnuProtect_Click);
    bindDocument(Command::SelCharOffset, &frmText::mnuSelCharOffset_Click);
    bindDocument(Command::AutoComplete, &frmText::mnuAutoComplete_Click);
}

// A document's command runs on the active document.
void frmMyMDI::bindDocument(Command command, void (frmText::*handler)()) {
    commandSet->bindTo(command, this, [this, handler] {
        if (frmText* doc = activeDocument())
            (doc->*handler)();
        else
            NoDocumentMessage();
    });
}

// The Edit menu of a document offers what the clipboard holds and shows the time now.
void frmMyMDI::refreshEditMenu() {
    const editcommands::PasteOffer offer = editcommands::clipboardOffer();
    commandSet->action(Command::PasteAsText)->setEnabled(offer.text);
    commandSet->action(Command::PasteAsLink)->setEnabled(offer.text);
    commandSet->action(Command::PasteAsRTF)->setEnabled(offer.rtf);
    using editcommands::Stamp;
    const QDateTime now = QDateTime::currentDateTime();
    const std::pair<Command, Stamp> stamps[] = {
        {Command::DateGeneral, Stamp::GeneralDate}, {Command::DateLong, Stamp::LongDate},
        {Command::DateMed, Stamp::MediumDate},      {Command::DateShort, Stamp::ShortDate},
        {Command::TimeLong, Stamp::LongTime},       {Command::TimeMed, Stamp::MediumTime},
        {Command::TimeShort, Stamp::ShortTime}};
    for (const auto& [command, stamp] : stamps)
        commandSet->action(command)->setText(editcommands::stampText(stamp, now));
}

void frmMyMDI::suspendCommands(bool suspend) {
    suspended += suspend ? 1 : -1;
    const bool enabled = suspended == 0;
    ownBar->setEnabled(enabled);
    docBar->setEnabled(enabled);
    toolbar->setEnabled(enabled);
}

void frmMyMDI::refreshCommands() {
    frmText* doc = activeDocument();
    const bool rich = doc && doc->RichTextBox1->kind() == richtext::Kind::Rich;
    for (Command command : formattingCommands)
        commandSet->action(command)->setEnabled(rich);
    commandSet->action(Command::AutoComplete)->setEnabled(autoCompleteOn);
    commandSet->action(Command::AutoCompleteToggle)->setChecked(autoCompleteOn);
    const bool flat = appState.ToolBarStyle == 1;
    commandSet->action(Command::ToolbarButtonFlat)->setChecked(flat);
    commandSet->action(Command::ToolbarButtonRaised)->setChecked(!flat);
    commandSet->action(Command::SelCharOffset)->setChecked(doc && doc->charOffsetToolShown());
    // The quote commands wait for a quotes file, "Save &Notes" for an open notes pad.
    for (Command quote :
         {Command::FindQuote, Command::FindNextQuote, Command::Random, Command::CopyQuote})
        commandSet->action(quote)->setEnabled(appState.quoteCommandsOn);
    commandSet->action(Command::NotesSave)->setEnabled(appState.notesSaveOn);
    syncToolbarWithCommands();
    if (!doc) {
        // Nothing is selected: no emphasis shows as pressed.
        for (const EmphasisShown& shown : emphasisShown) {
            const QString key = QString::fromLatin1(shown.button);
            toolbar->setMixed(key, false);
            showChecked(commandSet->action(shown.command), false);
            showChecked(toolbar->buttonAction(key), false);
        }
        return;
    }
    status->setInsertMode(doc->RichTextBox1->overwriteMode());

    richtext::RichTextBox* box = doc->RichTextBox1;
    for (const EmphasisShown& shown : emphasisShown) {
        const richtext::Tri value = (box->*shown.property)();
        const QString key = QString::fromLatin1(shown.button);
        QAction* item = commandSet->action(shown.command);
        QAction* button = toolbar->buttonAction(key);
        if (value == richtext::Tri::Mixed) {
            keepShown(item);
            keepShown(button);
            toolbar->setMixed(key, true);
            continue;
        }
        const bool on = value == richtext::Tri::True;
        showChecked(item, on);
        showChecked(button, on);
        toolbar->setMixed(key, false);
    }
    if (const std::optional<int> alignment = box->selAlignment()) {
        for (const AlignmentShown& shown : alignmentShown) {
            QAction* item = commandSet->action(shown.command);
            item->setChecked(shown.alignment == *alignment);
            if (shown.alignment != *alignment) continue;
            if (QAction* button = toolbar->buttonAction(QString::fromLatin1(shown.button)))
                button->setChecked(true);
        }
    }
    const std::optional<QString> name = box->selFontName();
    const std::optional<double> size = box->selFontSize();
    if (!name || !size) return;
    if (*name != doc->LastFontName || float(*size) != doc->LastFontSize) {
        status->setFontText(tracking::fontPanelText(*name, *size));
        doc->LastFontName = *name;
        doc->LastFontSize = float(*size);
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
        auto* doc = qobject_cast<frmText*>(w->widget());
        const QString title = doc ? doc->caption() : w->windowTitle();
        QAction* a = menu->addAction(QStringLiteral("&%1 %2").arg(number).arg(title));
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
    QMenuBar* wanted = doc ? docBar : ownBar;
    if (wanted->isHidden()) {
        (doc ? documentShown : mainShown).apply();
        (doc ? ownBar : docBar)->hide();
        wanted->show();
    }
    if (!doc) status->setInsertMode(false);
    showActiveDocumentAfresh();
}

void frmMyMDI::showActiveDocumentAfresh() {
    if (frmText* doc = activeDocument()) {
        // The font panel is rewritten even for a font equal to the last one shown.
        doc->LastFontName.clear();
        doc->LastFontSize = 0;
    }
    refreshCommands();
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

void frmMyMDI::placeNewWindow(QMdiSubWindow* window) {
    WindowArranger::placeNewWindow(mdi, window);
}

QMdiSubWindow* frmMyMDI::addDocumentWindow(QWidget* window) {
    return mdi->addSubWindow(window);
}

void frmMyMDI::activateDocument(frmText* doc) {
    mdi->setActiveSubWindow(doc->subWindow());
}

void frmMyMDI::sideWindowLoaded(QWidget* window) {
    loadOrder.removeAll(window);
    loadOrder.append(window);
}

void frmMyMDI::showHelpTopic(int topic) {
    // Owned by the dialog that asks, so the help window takes input while the dialog is up.
    QWidget* modal = QApplication::activeModalWidget();
    Help::ShowHelpTopic(modal ? modal : this, topic);
}

void frmMyMDI::documentLoaded(frmText* doc) {
    loadOrder.removeAll(doc);
    loadOrder.append(doc);
}

int frmMyMDI::takeWindowState() {
    const int state = textState;
    textState = -1;
    return state;
}

void frmMyMDI::documentStateChanged(frmText* doc) {
    if (doc == activeDocument()) refreshCommands();
}

void frmMyMDI::documentSavedAs(frmText*) {
    if (appState.treeSync) syncTreeWithCurrentDirectory();
}

void frmMyMDI::pointerOverText() {
    if (!status->isShowingDate()) status->showDate();
}

void frmMyMDI::documentUnloaded(frmText* window) {
    // A closed window stays in the area, hidden, until its slot is used again: at the top
    // left it holds no scroll range open. It is placed anew when it is shown again.
    window->subWindow()->move(0, 0);
    if (docs.valid(window->slot())) docs[window->slot()].Free = true;
    textState = window->windowStateCode();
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
        window = new frmText(*this);
        docs[slot].window = window;
    } else {
        window->reload();
    }
    window->setSlot(slot);
    return window;
}

void frmMyMDI::NewDocument(richtext::Kind kind) {
    const int slot = FindFreeSlot();
    frmText* window = newDocumentWindow(slot);
    window->RichTextBox1->setKind(kind);
    window->setCaption(QStringLiteral("Untitled:") + QString::number(slot));
    window->MyShow();
    window->RichTextBox1->setDocumentFont(appState.fontName, appState.fontSize);
    InitDocProperties(slot);
    window->setModified(true);
}

void frmMyMDI::mnuNew_Click() {
    NewDocument();
    ToolbarToggle(true);
}

void frmMyMDI::mnuNewRtf_Click() {
    NewDocument(richtext::Kind::Rich);
    ToolbarToggle(true);
}

void frmMyMDI::OpenPath(QString& path) {
    FindPathInList(path);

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
    bool changed = false;
    if (!result.ok) {
        if (result.errorCode == 53) {
            // Saving the empty window creates the file.
            changed = true;
        } else {
            // A file that exists but cannot be read is reported, never shown as an empty
            // document whose save would write over it.
            Dialogs::fileError(this, QStringLiteral("Error: "), path, result.description);
            window->unload();
            window->subWindow()->hide();
            return;
        }
    }
    window->MyShow();
    window->setModified(changed);
    window->fileLoaded();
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
    if (appState.treeSync) syncTreeWithCurrentDirectory();
}

void frmMyMDI::mnuSaveAll_Click() {
    const QList<QPointer<QWidget>> windows = loadOrder;
    for (int i = windows.size() - 1; i >= 0; --i) {
        // An unchanged document is left as it is on disk.
        auto* doc = qobject_cast<frmText*>(windows.at(i).data());
        if (doc && doc->isLoaded() && doc->isModified()) doc->mnuSaveFile_Click();
        // The notes are saved at their place among the windows.
        if (windows.at(i) && windows.at(i) == collections->notesWindow())
            collections->saveNotesIfOpen();
    }
    projects->mnuSaveProject_click();
}

void frmMyMDI::mnuCloseAll_Click() {
    const QList<QPointer<QWidget>> windows = loadOrder;
    for (int i = windows.size() - 1; i >= 0; --i) {
        if (auto* doc = qobject_cast<frmText*>(windows.at(i).data()); doc && doc->isLoaded()) {
            doc->subWindow()->close();
        }
    }
}

void frmMyMDI::InitDocProperties(int slot) {
    if (!docs.valid(slot)) return;
    frmText* doc = docs[slot].window;
    if (!doc) doc = newDocumentWindow(slot);
    const bool changed = doc->isModified();
    doc->RichTextBox1->setBackColor(appState.backColor);
    doc->RichTextBox1->setSelTabCount(int(appState.TabStops.size()));
    for (int t = 0; t < appState.TabStops.size(); ++t)
        doc->RichTextBox1->setSelTabs(t, appState.TabStops.at(t));
    doc->setModified(changed);
    doc->autoCompletePopup()->setOn(autoCompleteOn);
    if (autoCompleteOn) doc->autoCompletePopup()->fill(autoCompleteEntries.entries());
}

void frmMyMDI::RefreshAllDocProperties() {
    for (int slot = 1; slot <= docs.last(); ++slot) {
        if (docs[slot].Free || !docs[slot].window) continue;
        InitDocProperties(slot);
    }
}

void frmMyMDI::BuildDocumentTypes() {
    types.build(appState.extensions);
}

void frmMyMDI::CreateTabStops() {
    appState.TabStops = TabStops::CreateTabStops(appState.tabsText);
}

void frmMyMDI::FindPathInList(const QString& path) {
    projects->FindPathInList(path);
}

void frmMyMDI::AddNewDocOrLink(const QString& path) {
    projects->AddNewDocOrLink(path);
}

void frmMyMDI::openProjectFile(const QString& path) {
    projects->openProject(path);
}

void frmMyMDI::resetYesNoAll() {
    projects->yesNoAll()->startAsking();
}

int frmMyMDI::fncYesNoAll(const QString& text) {
    return projects->fncYesNoAll(text);
}

void frmMyMDI::showRecentProjects(const QStringList& captions) {
    recentCaptions = captions;
    commandSet->recentSeparator()->setVisible(!captions.isEmpty());
    for (int k = 1; k <= menus::RecentCount; ++k) {
        QAction* a = commandSet->action(menus::recentFile(k));
        const bool shown = k <= captions.size();
        if (shown) a->setText(QStringLiteral("&%1 ").arg(k) + captions.at(k - 1));
        a->setVisible(shown);
    }
}

void frmMyMDI::syncTreeWithCurrentDirectory() {
    tree->TreeSyncWithCurDir();
}

// ---- toolbar -----------------------------------------------------------------------------

void frmMyMDI::wireToolbar() {
    connect(toolbar, &MainToolbar::buttonClicked, this, &frmMyMDI::toolbarButtonClicked);
    connect(toolbar, &MainToolbar::itemClicked, this, &frmMyMDI::toolbarItemClicked);
    connect(toolbar, &MainToolbar::layoutChanged, this, &frmMyMDI::SaveToolbarLayout);
    connect(toolbar, &MainToolbar::rightClicked, this, [this] {
        if (toolbar->isFlatLook())
            mnuToolbarButtonRaised_Click();
        else
            mnuToolbarButtonFlat_Click();
        pane->setToolbarsFlat(toolbar->isFlatLook());
    });
    connect(toolbar, &MainToolbar::hoverDescription, this, [this](const QString& description) {
        if (description.isEmpty())
            status->showDate();
        else
            status->showDescription(description);
    });
}

void frmMyMDI::toolbarButtonClicked(const QString& key) {
    if (const auto route = ToolbarRouting::forButton(key)) runToolbarRoute(*route);
}

void frmMyMDI::toolbarItemClicked(const QString& buttonKey, const QString& itemKey) {
    if (const auto route = ToolbarRouting::forItem(buttonKey, itemKey)) runToolbarRoute(*route);
}

void frmMyMDI::runToolbarRoute(const ToolbarRouting::Route& route) {
    if (route.needsDocument && !activeDocument()) {
        NoDocumentMessage();
        return;
    }
    commandSet->run(route.command);
}

void frmMyMDI::ToolbarToggle(bool enable) {
    toolbar->setDocumentButtonsEnabled(enable);
    documentButtonsOn = enable;
    syncToolbarWithCommands();
    if (enable) showActiveDocumentAfresh(); // plain text holds no formatting
}

void frmMyMDI::syncToolbarWithCommands() {
    // A button is usable exactly when its command is: a command not built yet, or one the
    // active document cannot take, is disabled in the menus and on the toolbar alike.
    for (const ToolbarRouting::Route& route : ToolbarRouting::routes()) {
        QAction* a = route.item.isEmpty() ? toolbar->buttonAction(route.button)
                                          : toolbar->itemAction(route.button, route.item);
        if (!a) continue;
        const bool usable =
            commandSet->isBound(route.command) && commandSet->action(route.command)->isEnabled();
        a->setEnabled(usable && (!route.needsDocument || documentButtonsOn));
    }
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
    refreshCommands();
    RefreshAllDocProperties();
}

void frmMyMDI::mnuToolBarCustomize_Click() {
    toolbar->customize(this);
}

void frmMyMDI::SaveToolbarLayout() {
    settingsStore.setToolbarLayout(Dialogs::applicationTitle(), toolbar->saveLayout());
}

void frmMyMDI::RestoreToolbarLayout() {
    const QString layout = settingsStore.toolbarLayout(Dialogs::applicationTitle());
    if (!layout.isEmpty()) toolbar->restoreLayout(layout);
}

// ---- Window menu ---------------------------------------------------------------------------

void frmMyMDI::arrangeWindows(int code) {
    WindowArranger::arrange(mdi, code);
}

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

void frmMyMDI::mnuWindowArrange_Click() {
    arrangeWindows(3);
}

void frmMyMDI::mnuNextPane_Click() {
    mdi->activateNextSubWindow();
}

void frmMyMDI::mnuMinRest_Click() {
    appState.MinimizeAllState = appState.MinimizeAllState != 1 ? 1 : 0;
    const QList<QPointer<QWidget>> windows = loadOrder;
    for (int i = windows.size() - 1; i >= 1; --i) {
        QWidget* w = windows.at(i);
        if (!w) continue;
        if (auto* doc = qobject_cast<frmText*>(w))
            doc->setWindowStateCode(appState.MinimizeAllState);
        else if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            appState.MinimizeAllState == 1 ? sub->showMinimized() : sub->showNormal();
    }
}

void frmMyMDI::mnuWindowSendBack_Click() {
    if (QMdiSubWindow* active = mdi->activeSubWindow()) WindowArranger::sendToBack(mdi, active);
}

// ---- external programs ---------------------------------------------------------------------

void frmMyMDI::mnuIntEmail_Click() {
    Launcher::LaunchCommand(this, appState.emailApp);
}
void frmMyMDI::mnuIntNews_Click() {
    Launcher::LaunchCommand(this, appState.newsApp);
}
void frmMyMDI::mnuIntSnews_Click() {
    Launcher::LaunchCommand(this, appState.snewsApp);
}
void frmMyMDI::mnuIntFTP_Click() {
    Launcher::LaunchCommand(this, appState.ftpApp);
}

// The sibling tools are installed beside the program, not in the user's copy of the data.
void frmMyMDI::mnuSAR_Click() {
    Launcher::startSiblingTool(this, QCoreApplication::applicationDirPath(),
                               Launcher::SiblingTool::DiskSearchReplace);
}

void frmMyMDI::mnuVeltrixFTP_Click() {
    Launcher::startSiblingTool(this, QCoreApplication::applicationDirPath(),
                               Launcher::SiblingTool::VeltrixFtp);
}

void frmMyMDI::mnuUserManual_Click() {
    Help::mnuUserManual_Click(this);
}

void frmMyMDI::mnuHTMLTagRef_Click() {
    Help::mnuHTMLTagRef_Click(this);
}

void frmMyMDI::mnuAbout_Click() {
    Help::mnuAbout_Click(this);
}

// ---- auto-complete ---------------------------------------------------------------------------

void frmMyMDI::LoadAutoCompleteFile(const QString& path) {
    const QString failure = autoCompleteEntries.load(path);
    if (!failure.isEmpty())
        Dialogs::message(this, failure, Dialogs::Buttons::Ok, Dialogs::Icon::None);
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
        refreshCommands();
        return;
    }
    autoCompleteOn = !autoCompleteOn;
    refreshCommands();
    if (button) button->setChecked(autoCompleteOn);
    RefreshAllDocProperties();
}

// ---- find and replace -----------------------------------------------------------------------

FindSession& frmMyMDI::findSession() {
    if (!finding) {
        finding = std::make_unique<FindSession>(*this);
        // While a pass over the documents yields, no command may close or change them.
        finding->engine().setYieldGuard([this](bool yielding) { suspendCommands(yielding); });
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
    const bool first = !appState.FirstActivationDone;
    startup->firstActivation();
    // The instance that holds the lock looks after what a crashed run left behind.
    if (first && instanceLock && !appState.anotherInstance)
        QTimer::singleShot(0, this, &frmMyMDI::offerRecovery);
}

void frmMyMDI::showStatusMessage(const QString& text) {
    status->showDescription(text);
}

void frmMyMDI::offerRecovery() {
    recovery::offerRestore(
        this, recovery::leftBehind(recovery::folder()),
        [this](const recovery::Entry& entry) { return restoreRecovered(entry); },
        [this] { recorder->recordChangedNow(); });
}

bool frmMyMDI::restoreRecovered(const recovery::Entry& entry) {
    if (entry.kind == QLatin1String("notes")) {
        const QString prefix = QStringLiteral("Notes: ");
        const QString path =
            entry.caption.startsWith(prefix) ? entry.caption.mid(prefix.size()) : entry.caption;
        frmMyPad& pad = collections->MyPad();
        if (!pad.isShown() || pad.path() != path) pad.MyShow(path);
        pad.Text1()->setPlainText(QString::fromUtf8(entry.content)); // marks it changed
        return pad.isChanged();
    }
    const bool rich = entry.kind == QLatin1String("rich");
    frmText* doc = nullptr;
    if (!entry.caption.startsWith(QLatin1String("Untitled")) && QFileInfo::exists(entry.caption)) {
        // The file gives the document its encoding and line endings; the text is the copy's.
        QString path = entry.caption;
        OpenPath(path);
        doc = activeDocument();
        if (doc && doc->caption() != entry.caption) doc = nullptr;
    } else {
        NewDocument();
        doc = activeDocument();
        if (doc) doc->setCaption(entry.caption);
    }
    if (!doc) return false;
    if (rich) {
        doc->RichTextBox1->setKind(richtext::Kind::Rich);
        doc->RichTextBox1->setTextRTF(entry.content);
    } else {
        doc->RichTextBox1->setText(textcodec::convertLineBreaks(QString::fromUtf8(entry.content),
                                                                textcodec::LineEnding::CRLF));
    }
    doc->setModified(true);
    return true;
}

// The notes pad's unsaved text is kept like a document's: as plain text under its caption.
void frmMyMDI::recordNotes() {
    auto* notes = new QObject(this);
    notes->setObjectName(QStringLiteral("notesRecord")); // goes first at destruction
    const auto pad = [this]() -> frmMyPad* {
        frmMyPad* shown = collections ? collections->notesWindow() : nullptr;
        return shown && shown->isShown() ? shown : nullptr;
    };
    recovery::Source source;
    source.isModified = [pad] { return pad() && pad()->isChanged(); };
    source.caption = [pad] { return pad() ? pad()->caption() : QString(); };
    source.kind = [] { return QStringLiteral("notes"); };
    source.encoding = [] { return QString(); };
    source.snapshot = [pad](QByteArray& into) {
        if (frmMyPad* shown = pad()) into = shown->Text1()->toPlainText().toUtf8();
    };
    recorder->add(notes, std::move(source));
    // The pad is made on first use; its edits are noticed by their revision at focus changes.
    auto revision = std::make_shared<int>(-1);
    connect(qApp, &QApplication::focusChanged, notes, [this, notes, pad, revision] {
        frmMyPad* shown = pad();
        if (!shown || !shown->isChanged()) return;
        const int now = shown->Text1()->document()->revision();
        if (now == *revision) return;
        *revision = now;
        recorder->edited(notes);
    });
}

void frmMyMDI::commitSession() {
    recorder->recordChangedNow();
    sessionEnding = true;
}

void frmMyMDI::endForTermination(int signalNumber) {
    // Nobody is there to answer a question: the unsaved text goes to the recovery folder.
    recorder->recordChangedNow();
    std::fflush(nullptr);
    ::_exit(128 + signalNumber);
}

bool frmMyMDI::event(QEvent* e) {
    // Back from another program: its changes to open files are looked at now.
    if (e->type() == QEvent::WindowActivate && appState.FirstActivationDone) watch->checkAll();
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
    return QMainWindow::eventFilter(watched, e);
}

void frmMyMDI::mnuExit_Click() {
    close();
}

bool frmMyMDI::confirmProject() {
    return projects->fncconfirm(QStringLiteral("Project"));
}

void frmMyMDI::closeEvent(QCloseEvent* e) {
    if (unloaded) {
        e->accept();
        return;
    }
    if (sessionEnding) {
        // Nobody is there to answer; the unsaved text waits in the recovery folder.
        startup->writeRememberedState();
        unloaded = true;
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
    // The notes pad asks about its changes too; the side windows record their states.
    if (!collections->closeAll()) {
        e->ignore();
        return;
    }
    Help::closeViewerWindows();
    shuttingDown = true;
    for (int i = documents.size() - 1; i >= 0; --i)
        documents.at(i)->subWindow()->close();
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
