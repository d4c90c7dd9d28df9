#include "app/CommandState.h"

#include "app/AutoCompleteSwitch.h"
#include "app/DocumentController.h"
#include "app/GoToLine.h"
#include "app/MainLayout.h"
#include "app/MainToolbar.h"
#include "app/PreviewDock.h"
#include "app/ProgramCommands.h"
#include "app/SpellingSwitch.h"
#include "app/StatusBar.h"
#include "app/WindowCommands.h"
#include "app/frmMyMDI.h"
#include "collections/TextCollections.h"
#include "disktree/DiskTree.h"
#include "editor/DocumentEditing.h"
#include "editor/DocumentFormatting.h"
#include "editor/EditCommands.h"
#include "editor/SelectionTracking.h"
#include "editor/frmText.h"
#include "help/Help.h"
#include "options/DefaultsCommand.h"
#include "platform/Dialogs.h"
#include "platform/RichTextBox.h"
#include "platform/SettingsStore.h"
#include "project/ProjectList.h"

#include <QAction>
#include <QDateTime>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace {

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

CommandState::CommandState(frmMyMDI& main, CommandSet& commands)
    : QObject(&main), main(main), commands(commands) {}

void CommandState::buildMenus(QMenuBar* mainBar, QMenuBar* documentBar) {
    ownBar = mainBar;
    docBar = documentBar;
    documentShown = menus::build(docBar, menus::documentMenus(), commands);
    mainShown = menus::build(ownBar, menus::mainMenus(), commands);
    bindCommands();
    // F1 in a menu shows its topic; both bars carry the same numbers.
    Help::assignMenuContexts(ownBar);
    Help::assignMenuContexts(docBar);
    // Each Window menu ends with the list of open child windows.
    for (const menus::Presentation* shown : {&mainShown, &documentShown})
        if (QMenu* menu = shown->submenus.value(menus::Submenu::Window))
            connect(menu, &QMenu::aboutToShow, this,
                    [this, menu] { main.windowCommands().fillWindowList(menu); });
    if (QMenu* edit = documentShown.submenus.value(menus::Submenu::Edit))
        connect(edit, &QMenu::aboutToShow, this, &CommandState::refreshEditMenu);
    docBar->hide();
    ownBar->show();
}

// Each command's handler, checked by the compiler. A command without a line here is either
// in commands::notBuiltYet() or fails the test that walks the menus.
void CommandState::bindCommands() {
    CommandSet& c = commands;
    DocumentController* docs = &main.documents();
    c.bind(Command::New, docs, &DocumentController::mnuNew_Click);
    c.bind(Command::NewRtf, docs, &DocumentController::mnuNewRtf_Click);
    c.bind(Command::OpenFile, docs, &DocumentController::mnuOpenFile_Click);
    c.bind(Command::SaveAll, docs, &DocumentController::mnuSaveAll_Click);
    c.bind(Command::CloseAll, docs, &DocumentController::mnuCloseAll_Click);
    c.bindTo(Command::Exit, this, [this] { main.close(); });
    AutoCompleteSwitch* autoComplete = &main.autoComplete();
    c.bind(Command::OpenAutoComplete, autoComplete, &AutoCompleteSwitch::mnuOpenAutoComplete_Click);
    c.bind(Command::AutoCompleteToggle, autoComplete,
           &AutoCompleteSwitch::mnuAutoCompleteToggle_Click);
    c.bind(Command::SpellCheckToggle, &main.spelling(), &SpellingSwitch::mnuSpellCheckToggle_Click);
    c.bindTo(Command::Find, this, [this] { main.mnuFind_Click(); });
    c.bindTo(Command::FindNext, this, [this] { main.mnuFindNext_Click(); });
    c.bindTo(Command::Replace, this, [this] { main.mnuReplace_Click(); });
    c.bindTo(Command::GoToLine, this, [this] { gotoline::ask(main); });
    c.bind(Command::ToolBarCustomize, this, &CommandState::mnuToolBarCustomize_Click);
    c.bind(Command::ToolbarButtonRaised, this, &CommandState::mnuToolbarButtonRaised_Click);
    c.bind(Command::ToolbarButtonFlat, this, &CommandState::mnuToolbarButtonFlat_Click);

    ProgramCommands* programs = &main.programCommands();
    c.bind(Command::IntEmail, programs, &ProgramCommands::mnuIntEmail_Click);
    c.bind(Command::IntNews, programs, &ProgramCommands::mnuIntNews_Click);
    c.bind(Command::IntSnews, programs, &ProgramCommands::mnuIntSnews_Click);
    c.bind(Command::IntFTP, programs, &ProgramCommands::mnuIntFTP_Click);
    c.bind(Command::VeltrixFTP, programs, &ProgramCommands::mnuVeltrixFTP_Click);
    c.bind(Command::SAR, programs, &ProgramCommands::mnuSAR_Click);
    c.bind(Command::UserManual, programs, &ProgramCommands::mnuUserManual_Click);
    c.bind(Command::HTMLTagRef, programs, &ProgramCommands::mnuHTMLTagRef_Click);
    c.bind(Command::About, programs, &ProgramCommands::mnuAbout_Click);

    WindowCommands* windows = &main.windowCommands();
    c.bind(Command::WindowCascade, windows, &WindowCommands::mnuWindowCascade_Click);
    c.bind(Command::WindowTileHoriz, windows, &WindowCommands::mnuWindowTileHoriz_Click);
    c.bind(Command::WindowTileVertical, windows, &WindowCommands::mnuWindowTileVertical_Click);
    c.bind(Command::WindowArrange, windows, &WindowCommands::mnuWindowArrange_Click);
    c.bind(Command::NextPane, windows, &WindowCommands::mnuNextPane_Click);
    c.bind(Command::MinRest, windows, &WindowCommands::mnuMinRest_Click);
    c.bind(Command::WindowSendBack, windows, &WindowCommands::mnuWindowSendBack_Click);
    PreviewDock* preview = &main.preview();
    c.bind(Command::Preview, preview, &PreviewDock::mnuPreview_Click);
    c.bind(Command::ExportPreviewPdf, preview, &PreviewDock::mnuExportPreviewPdf_Click);

    ProjectList* list = main.projectList();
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

    TextCollections* side = &main.textCollections();
    c.bind(Command::LoadQuotes, side, &TextCollections::mnuLoadQuotes_Click);
    c.bind(Command::FindQuote, side, &TextCollections::mnuFindQuote_Click);
    c.bind(Command::FindNextQuote, side, &TextCollections::mnuFindNextQuote_Click);
    c.bind(Command::Random, side, &TextCollections::mnuRandom_Click);
    c.bind(Command::CopyQuote, side, &TextCollections::mnuCopyQuote_Click);
    c.bind(Command::TextBlocksOpen, side, &TextCollections::mnuTextBlocksOpen_Click);
    c.bind(Command::NotesOpen, side, &TextCollections::mnuNotesOpen_Click);
    c.bind(Command::NotesSave, side, &TextCollections::mnuNotesSave_Click);
    c.bind(Command::PrefItem, &main.defaultsCommand(), &DefaultsCommand::mnuPrefItem_Click);

    DiskTree* t = main.diskTree();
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
    bindDocument(Command::UndoItem, &frmText::editing, &DocumentEditing::mnuUndoItem_Click);
    bindDocument(Command::Cut, &frmText::editing, &DocumentEditing::mnuCut_Click);
    bindDocument(Command::Copy, &frmText::editing, &DocumentEditing::mnuCopy_Click);
    bindDocument(Command::Paste, &frmText::editing, &DocumentEditing::mnuPaste_Click);
    bindDocument(Command::PasteAsText, &frmText::editing, &DocumentEditing::mnuPasteAsText_Click);
    bindDocument(Command::PasteAsRTF, &frmText::editing, &DocumentEditing::mnuPasteAsRTF_Click);
    bindDocument(Command::PasteAsLink, &frmText::editing, &DocumentEditing::mnuPasteAsLink_Click);
    bindDocument(Command::Delete, &frmText::editing, &DocumentEditing::mnuDelete_Click);
    bindDocument(Command::SelAll, &frmText::editing, &DocumentEditing::mnuSelAll_Click);
    bindDocument(Command::Refresh, &frmText::editing, &DocumentEditing::mnuRefresh_Click);
    bindDocument(Command::DateGeneral, &frmText::editing, &DocumentEditing::mnuDateGeneral_Click);
    bindDocument(Command::DateLong, &frmText::editing, &DocumentEditing::mnuDateLong_Click);
    bindDocument(Command::DateMed, &frmText::editing, &DocumentEditing::mnuDateMed_Click);
    bindDocument(Command::DateShort, &frmText::editing, &DocumentEditing::mnuDateShort_Click);
    bindDocument(Command::TimeLong, &frmText::editing, &DocumentEditing::mnuTimeLong_Click);
    bindDocument(Command::TimeMed, &frmText::editing, &DocumentEditing::mnuTimeMed_Click);
    bindDocument(Command::TimeShort, &frmText::editing, &DocumentEditing::mnuTimeShort_Click);
    bindDocument(Command::ObjInsert, &frmText::editing, &DocumentEditing::mnuObjInsert_Click);
    bindDocument(Command::Strip, &frmText::editing, &DocumentEditing::mnuStrip_Click);
    bindDocument(Command::StripBlanks, &frmText::editing, &DocumentEditing::mnuStripBlanks_Click);
    bindDocument(Command::StripASCII, &frmText::editing, &DocumentEditing::mnuStripASCII_Click);
    bindDocument(Command::Spelling, &frmText::editing, &DocumentEditing::mnuSpelling_Click);
    bindDocument(Command::Bold, &frmText::formatting, &DocumentFormatting::mnuBold_Click);
    bindDocument(Command::Italic, &frmText::formatting, &DocumentFormatting::mnuItalic_Click);
    bindDocument(Command::Underline, &frmText::formatting, &DocumentFormatting::mnuUnderline_Click);
    bindDocument(Command::StrikeThru, &frmText::formatting,
                 &DocumentFormatting::mnuStrikeThru_Click);
    bindDocument(Command::EmphasisRemove, &frmText::formatting,
                 &DocumentFormatting::mnuEmphasisRemove_Click);
    bindDocument(Command::Font, &frmText::formatting, &DocumentFormatting::mnuFont_Click);
    bindDocument(Command::AlignLeft, &frmText::formatting, &DocumentFormatting::mnuAlignLeft_Click);
    bindDocument(Command::AlignCenter, &frmText::formatting,
                 &DocumentFormatting::mnuAlignCenter_Click);
    bindDocument(Command::AlignRight, &frmText::formatting,
                 &DocumentFormatting::mnuAlignRight_Click);
    bindDocument(Command::IndentLeft, &frmText::formatting,
                 &DocumentFormatting::mnuIndentLeft_Click);
    bindDocument(Command::IndentHang, &frmText::formatting,
                 &DocumentFormatting::mnuIndentHang_Click);
    bindDocument(Command::IndentRight, &frmText::formatting,
                 &DocumentFormatting::mnuIndentRight_Click);
    bindDocument(Command::Bullet, &frmText::formatting, &DocumentFormatting::mnuBullet_Click);
    bindDocument(Command::Protect, &frmText::formatting, &DocumentFormatting::mnuProtect_Click);
    bindDocument(Command::SelCharOffset, &frmText::formatting,
                 &DocumentFormatting::mnuSelCharOffset_Click);
    bindDocument(Command::AutoComplete, &frmText::mnuAutoComplete_Click);
}

// A document's command runs on the active document.
void CommandState::bindDocument(Command command, void (frmText::*handler)()) {
    commands.bindTo(command, this, [this, handler] {
        if (frmText* doc = main.activeDocument())
            (doc->*handler)();
        else
            main.NoDocumentMessage();
    });
}

template <class Commands>
void CommandState::bindDocument(Command command, Commands& (frmText::*group)() const,
                                void (Commands::*handler)()) {
    commands.bindTo(command, this, [this, group, handler] {
        if (frmText* doc = main.activeDocument())
            ((doc->*group)().*handler)();
        else
            main.NoDocumentMessage();
    });
}

// The Edit menu of a document offers what the clipboard holds and shows the time now.
void CommandState::refreshEditMenu() {
    const editcommands::PasteOffer offer = editcommands::clipboardOffer();
    commands.action(Command::PasteAsText)->setEnabled(offer.text);
    commands.action(Command::PasteAsLink)->setEnabled(offer.text);
    commands.action(Command::PasteAsRTF)->setEnabled(offer.rtf);
    using editcommands::Stamp;
    const QDateTime now = QDateTime::currentDateTime();
    const std::pair<Command, Stamp> stamps[] = {
        {Command::DateGeneral, Stamp::GeneralDate}, {Command::DateLong, Stamp::LongDate},
        {Command::DateMed, Stamp::MediumDate},      {Command::DateShort, Stamp::ShortDate},
        {Command::TimeLong, Stamp::LongTime},       {Command::TimeMed, Stamp::MediumTime},
        {Command::TimeShort, Stamp::ShortTime}};
    for (const auto& [command, stamp] : stamps)
        commands.action(command)->setText(editcommands::stampText(stamp, now));
}

void CommandState::suspendCommands(bool suspend) {
    suspended += suspend ? 1 : -1;
    const bool enabled = suspended == 0;
    ownBar->setEnabled(enabled);
    docBar->setEnabled(enabled);
    main.Toolbar1()->setEnabled(enabled);
}

void CommandState::refreshCommands() {
    frmText* doc = main.activeDocument();
    const AppState& state = main.state();
    MainToolbar* toolbar = main.Toolbar1();
    StatusBar* status = main.StatusBar1();
    const bool rich = doc && doc->RichTextBox1->kind() == richtext::Kind::Rich;
    for (Command command : formattingCommands)
        commands.action(command)->setEnabled(rich);
    const bool autoCompleteOn = main.autoComplete().isOn();
    commands.action(Command::AutoComplete)->setEnabled(autoCompleteOn);
    commands.action(Command::AutoCompleteToggle)->setChecked(autoCompleteOn);
    QAction* spellCheck = commands.action(Command::SpellCheckToggle);
    spellCheck->setChecked(main.spelling().isOn());
    if (!main.spelling().hasDictionaries())
        spellCheck->setStatusTip(main.spelling().missingDictionaryText());
    const bool flat = state.ToolBarStyle == 1;
    commands.action(Command::ToolbarButtonFlat)->setChecked(flat);
    commands.action(Command::ToolbarButtonRaised)->setChecked(!flat);
    commands.action(Command::SelCharOffset)->setChecked(doc && doc->charOffsetToolShown());
    // The quote commands wait for a quotes file, "Save &Notes" for an open notes pad.
    for (Command quote :
         {Command::FindQuote, Command::FindNextQuote, Command::Random, Command::CopyQuote})
        commands.action(quote)->setEnabled(state.quoteCommandsOn);
    commands.action(Command::NotesSave)->setEnabled(state.notesSaveOn);
    const bool previewShown = main.preview().isShown();
    commands.action(Command::Preview)->setChecked(previewShown);
    if (QAction* button = toolbar->buttonAction(QStringLiteral("Preview")))
        button->setChecked(previewShown);
    commands.action(Command::ExportPreviewPdf)->setEnabled(PreviewDock::previews(doc));
    commands.action(Command::GoToLine)->setEnabled(doc != nullptr);
    syncToolbarWithCommands();
    showCaretAndFormat(doc);
    if (!doc) {
        // Nothing is selected: no emphasis shows as pressed.
        for (const EmphasisShown& shown : emphasisShown) {
            const QString key = QString::fromLatin1(shown.button);
            toolbar->setMixed(key, false);
            showChecked(commands.action(shown.command), false);
            showChecked(toolbar->buttonAction(key), false);
        }
        return;
    }
    status->setInsertMode(doc->RichTextBox1->overwriteMode());

    richtext::RichTextBox* box = doc->RichTextBox1;
    for (const EmphasisShown& shown : emphasisShown) {
        const richtext::Tri value = (box->*shown.property)();
        const QString key = QString::fromLatin1(shown.button);
        QAction* item = commands.action(shown.command);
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
            QAction* item = commands.action(shown.command);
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
        // The panel names the font drawn; the tip says which one was asked for.
        const QString drawn = tracking::drawnFamily(*name);
        const bool substituted = drawn.compare(*name, Qt::CaseInsensitive) != 0;
        status->setFontText(
            tracking::fontPanelText(drawn, *size),
            substituted ? QStringLiteral("%1 is not installed: shown in %2").arg(*name, drawn)
                        : QString());
        doc->LastFontName = *name;
        doc->LastFontSize = float(*size);
    }
}

// The caret's line and column and the file's encoding and line breaks: each a question the
// control answers from its indexes, never by reading the text up to the caret.
void CommandState::showCaretAndFormat(frmText* doc) {
    StatusBar* status = main.StatusBar1();
    if (!doc) {
        status->clearCaret();
        status->setFileFormat(QString(), QString());
        return;
    }
    const richtext::RichTextBox* box = doc->RichTextBox1;
    const richtext::LineColumn at = box->caretLineColumn();
    status->setCaret(at.line + 1, at.column + 1);
    const bool rich = box->kind() == richtext::Kind::Rich;
    status->setFileFormat(rich ? QStringLiteral("RTF") : box->encodingName(),
                          box->lineEndingName());
}

QMenuBar* CommandState::shownMenuBar() const {
    if (docBar && !docBar->isHidden()) return docBar;
    return ownBar;
}

void CommandState::activeChildChanged() {
    // Hiding the bar that holds the keyboard focus (a menu just closed with Escape) moves the
    // focus and deactivates the document for a moment, which calls this again from inside:
    // the bars are set once the switch is over, for the window active then.
    if (switchingBars) {
        switchAgain = true;
        return;
    }
    switchingBars = true;
    do {
        switchAgain = false;
        frmText* doc = main.activeDocument();
        QMenuBar* wanted = doc ? docBar : ownBar;
        QMenuBar* other = doc ? ownBar : docBar;
        if (wanted->isHidden()) {
            (doc ? documentShown : mainShown).apply();
            wanted->show();
        }
        other->hide();
    } while (switchAgain);
    switchingBars = false;
    if (!main.activeDocument()) main.StatusBar1()->setInsertMode(false);
    showActiveDocumentAfresh();
}

void CommandState::showActiveDocumentAfresh() {
    if (frmText* doc = main.activeDocument()) {
        // The font panel is rewritten even for a font equal to the last one shown.
        doc->LastFontName.clear();
        doc->LastFontSize = 0;
    }
    refreshCommands();
}

void CommandState::showRecentProjects(const QStringList& captions) {
    commands.recentSeparator()->setVisible(!captions.isEmpty());
    for (int k = 1; k <= menus::RecentCount; ++k) {
        QAction* a = commands.action(menus::recentFile(k));
        const bool shown = k <= captions.size();
        if (shown) a->setText(QStringLiteral("&%1 ").arg(k) + captions.at(k - 1));
        a->setVisible(shown);
    }
}

// ---- the main toolbar ------------------------------------------------------------------------

void CommandState::wireToolbar() {
    MainToolbar* toolbar = main.Toolbar1();
    connect(toolbar, &MainToolbar::buttonClicked, this, &CommandState::toolbarButtonClicked);
    connect(toolbar, &MainToolbar::itemClicked, this, &CommandState::toolbarItemClicked);
    connect(toolbar, &MainToolbar::layoutChanged, this, &CommandState::SaveToolbarLayout);
    connect(toolbar, &MainToolbar::rightClicked, this, [this, toolbar] {
        if (toolbar->isFlatLook())
            mnuToolbarButtonRaised_Click();
        else
            mnuToolbarButtonFlat_Click();
        main.Picture1()->setToolbarsFlat(toolbar->isFlatLook());
    });
    connect(toolbar, &MainToolbar::hoverDescription, this, [this](const QString& description) {
        if (description.isEmpty())
            main.StatusBar1()->showDate();
        else
            main.StatusBar1()->showDescription(description);
    });
}

void CommandState::toolbarButtonClicked(const QString& key) {
    if (const auto route = ToolbarRouting::forButton(key)) runToolbarRoute(*route);
}

void CommandState::toolbarItemClicked(const QString& buttonKey, const QString& itemKey) {
    if (const auto route = ToolbarRouting::forItem(buttonKey, itemKey)) runToolbarRoute(*route);
}

void CommandState::runToolbarRoute(const ToolbarRouting::Route& route) {
    if (route.needsDocument && !main.activeDocument()) {
        main.NoDocumentMessage();
        return;
    }
    commands.run(route.command);
}

void CommandState::ToolbarToggle(bool enable) {
    main.Toolbar1()->setDocumentButtonsEnabled(enable);
    documentButtonsOn = enable;
    syncToolbarWithCommands();
    if (enable) showActiveDocumentAfresh(); // plain text holds no formatting
}

void CommandState::syncToolbarWithCommands() {
    MainToolbar* toolbar = main.Toolbar1();
    // A button is usable exactly when its command is: a command not built yet, or one the
    // active document cannot take, is disabled in the menus and on the toolbar alike.
    for (const ToolbarRouting::Route& route : ToolbarRouting::routes()) {
        QAction* a = route.item.isEmpty() ? toolbar->buttonAction(route.button)
                                          : toolbar->itemAction(route.button, route.item);
        if (!a) continue;
        const bool usable =
            commands.isBound(route.command) && commands.action(route.command)->isEnabled();
        a->setEnabled(usable && (!route.whileDocumentsOpen || documentButtonsOn));
    }
}

void CommandState::mnuToolbarButtonFlat_Click() {
    main.state().ToolBarStyle = 1;
    ApplyToolbarStyle();
}

void CommandState::mnuToolbarButtonRaised_Click() {
    main.state().ToolBarStyle = 0;
    ApplyToolbarStyle();
}

void CommandState::ApplyToolbarStyle() {
    main.Toolbar1()->setFlatLook(main.state().ToolBarStyle == 1);
    refreshCommands();
    main.documents().RefreshAllDocProperties();
}

void CommandState::mnuToolBarCustomize_Click() {
    main.Toolbar1()->customize(&main);
}

void CommandState::SaveToolbarLayout() {
    main.store().setToolbarLayout(Dialogs::applicationTitle(), main.Toolbar1()->saveLayout());
}

void CommandState::restoreToolbarLayoutSoon() {
    if (!Timer3) {
        Timer3 = new QTimer(this);
        Timer3->setObjectName(QStringLiteral("Timer3"));
        Timer3->setInterval(1);
        Timer3->setSingleShot(true);
        connect(Timer3, &QTimer::timeout, this, &CommandState::RestoreToolbarLayout);
    }
    Timer3->start();
}

void CommandState::RestoreToolbarLayout() {
    const QString layout = main.store().toolbarLayout(Dialogs::applicationTitle());
    if (!layout.isEmpty()) main.Toolbar1()->restoreLayout(layout);
}
