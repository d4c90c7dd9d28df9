#include "app/Commands.h"

#include <QAction>

namespace commands {

namespace {

// The command is stored beside its name only so that the order of the table can be checked;
// lookups go by position.
struct Row {
    Command command;
    const char* name;
};

// One row per command, in the enum's order.
const Row rows[] = {
    {Command::NewProject, "mnuNewProject"},
    {Command::Open, "mnuOpen"},
    {Command::SaveProject, "mnuSaveProject"},
    {Command::SaveProjectAs, "mnuSaveProjectAs"},
    {Command::SaveAll, "mnuSaveAll"},
    {Command::OpenFile, "mnuOpenFile"},
    {Command::NewRtf, "mnuNewRtf"},
    {Command::SaveFile, "mnuSaveFile"},
    {Command::SaveFileAs, "mnuSaveFileAs"},
    {Command::Close, "mnuClose"},
    {Command::Print, "mnuPrint"},
    {Command::PrintPreview, "mnuPrintPreview"},
    {Command::ExportPdf, "mnuExportPdf"},
    {Command::ExportPreviewPdf, "mnuExportPreviewPdf"},
    {Command::CopyPath, "mnuCopyPath"},
    {Command::ViewFile, "mnuViewFile"},
    {Command::AddFile, "mnuAddFile"},
    {Command::CloseAll, "mnuCloseAll"},
    {Command::OpenAutoComplete, "mnuOpenAutoComplete"},
    {Command::TextBlocksOpen, "mnuTextBlocksOpen"},
    {Command::NotesOpen, "mnuNotesOpen"},
    {Command::NotesSave, "mnuNotesSave"},
    {Command::Exit, "mnuExit"},
    {Command::RecentFile1, "mnuRecentFile1"},
    {Command::RecentFile2, "mnuRecentFile2"},
    {Command::RecentFile3, "mnuRecentFile3"},
    {Command::RecentFile4, "mnuRecentFile4"},
    {Command::RecentFile5, "mnuRecentFile5"},
    {Command::New, "mnuNew"},
    {Command::AutoCompleteToggle, "mnuAutoCompleteToggle"},
    {Command::UndoItem, "mnuUndoItem"},
    {Command::Cut, "mnuCut"},
    {Command::Copy, "mnuCopy"},
    {Command::Paste, "mnuPaste"},
    {Command::PasteAsText, "mnuPasteAsText"},
    {Command::PasteAsRTF, "mnuPasteAsRTF"},
    {Command::PasteAsLink, "mnuPasteAsLink"},
    {Command::Delete, "mnuDelete"},
    {Command::SelAll, "mnuSelAll"},
    {Command::Find, "mnuFind"},
    {Command::FindNext, "mnuFindNext"},
    {Command::Replace, "mnuReplace"},
    {Command::GoToLine, "mnuGoToLine"},
    {Command::Refresh, "mnuRefresh"},
    {Command::DateGeneral, "mnuDateGeneral"},
    {Command::DateLong, "mnuDateLong"},
    {Command::DateMed, "mnuDateMed"},
    {Command::DateShort, "mnuDateShort"},
    {Command::TimeLong, "mnuTimeLong"},
    {Command::TimeMed, "mnuTimeMed"},
    {Command::TimeShort, "mnuTimeShort"},
    {Command::ObjInsert, "mnuObjInsert"},
    {Command::Strip, "mnuStrip"},
    {Command::StripBlanks, "mnuStripBlanks"},
    {Command::StripASCII, "mnuStripASCII"},
    {Command::Bold, "mnuBold"},
    {Command::Italic, "mnuItalic"},
    {Command::Underline, "mnuUnderline"},
    {Command::StrikeThru, "mnuStrikeThru"},
    {Command::EmphasisRemove, "mnuEmphasisRemove"},
    {Command::Font, "mnuFont"},
    {Command::AlignLeft, "mnuAlignLeft"},
    {Command::AlignCenter, "mnuAlignCenter"},
    {Command::AlignRight, "mnuAlignRight"},
    {Command::IndentLeft, "mnuIndentLeft"},
    {Command::IndentHang, "mnuIndentHang"},
    {Command::IndentRight, "mnuIndentRight"},
    {Command::Bullet, "mnuBullet"},
    {Command::Protect, "mnuProtect"},
    {Command::SelCharOffset, "mnuSelCharOffset"},
    {Command::AutoComplete, "mnuAutoComplete"},
    {Command::Spelling, "mnuSpelling"},
    {Command::SpellCheckToggle, "mnuSpellCheckToggle"},
    {Command::OpenFromList, "mnuOpenFromList"},
    {Command::CopyListPath, "mnuCopyListPath"},
    {Command::AddAll, "mnuAddAll"},
    {Command::LinkAdd, "mnuLinkAdd"},
    {Command::RemoveFile, "mnuRemoveFile"},
    {Command::SelectAll, "mnuSelectAll"},
    {Command::ProjListClearSelected, "mnuProjListClearSelected"},
    {Command::ListSort, "mnuListSort"},
    {Command::ListEditPrj, "mnuListEditPrj"},
    {Command::TreeOpen, "mnuTreeOpen"},
    {Command::TreeOpenExt, "mnuTreeOpenExt"},
    {Command::TreeAdd2List, "mnuTreeAdd2List"},
    {Command::TreeCopyPath, "mnuTreeCopyPath"},
    {Command::TreeSync, "mnuTreeSync"},
    {Command::TreeDirChg, "mnuTreeDirChg"},
    {Command::TreeCollapseAll, "mnuTreeCollapseAll"},
    {Command::TreeClearSelections, "mnuTreeClearSelections"},
    {Command::TreeDelete, "mnuTreeDelete"},
    {Command::TreeRename, "mnuTreeRename"},
    {Command::TreeRefresh, "mnuTreeRefresh"},
    {Command::TreeCreateFolder, "mnuTreeCreateFolder"},
    {Command::TreeExplore, "mnuTreeExplore"},
    {Command::LoadQuotes, "mnuLoadQuotes"},
    {Command::FindQuote, "mnuFindQuote"},
    {Command::FindNextQuote, "mnuFindNextQuote"},
    {Command::Random, "mnuRandom"},
    {Command::CopyQuote, "mnuCopyQuote"},
    {Command::PrefItem, "mnuPrefItem"},
    {Command::ToolBarCustomize, "mnuToolBarCustomize"},
    {Command::ToolbarButtonRaised, "mnuToolbarButtonRaised"},
    {Command::ToolbarButtonFlat, "mnuToolbarButtonFlat"},
    {Command::IntEmail, "mnuIntEmail"},
    {Command::IntNews, "mnuIntNews"},
    {Command::IntSnews, "mnuIntSnews"},
    {Command::IntFTP, "mnuIntFTP"},
    {Command::VeltrixFTP, "mnuVeltrixFTP"},
    {Command::SAR, "mnuSAR"},
    {Command::WindowCascade, "mnuWindowCascade"},
    {Command::WindowTileHoriz, "mnuWindowTileHoriz"},
    {Command::WindowTileVertical, "mnuWindowTileVertical"},
    {Command::WindowArrange, "mnuWindowArrange"},
    {Command::NextPane, "mnuNextPane"},
    {Command::MinRest, "mnuMinRest"},
    {Command::WindowSendBack, "mnuWindowSendBack"},
    {Command::Preview, "mnuPreview"},
    {Command::UserManual, "mnuUserManual"},
    {Command::HTMLTagRef, "mnuHTMLTagRef"},
    {Command::About, "mnuAbout"},
};

// The array takes its size from its rows, so a command added to the enum without a row stops the
// build here. This compares the totals only: two swapped rows still compile and are caught by the
// assertion in objectName().
static_assert(sizeof(rows) / sizeof(rows[0]) == size_t(Command::Count),
              "every command has one row");

} // namespace

// Uses the enum value as the row index, so it is constant time but depends on the table's order.
// Count has no row and must not be passed.
const char* objectName(Command command) {
    const Row& row = rows[int(command)];
    Q_ASSERT(row.command == command);
    return row.name;
}

// Built from the table rather than by counting through the enum, so Count is left out.
QList<Command> all() {
    QList<Command> list;
    for (const Row& row : rows)
        list << row.command;
    return list;
}

// The list is empty, so every command is expected to have a handler. It is static because callers
// receive a reference to it.
const QList<Command>& notBuiltYet() {
    static const QList<Command> list;
    return list;
}

} // namespace commands

// Asks objectName() for every command, so in a debug build a misplaced row shows as soon as a set
// is created. The actions are children of this object and are deleted with it.
CommandSet::CommandSet(QObject* parent) : QObject(parent) {
    for (Command command : commands::all()) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(commands::objectName(command)));
        action->setEnabled(false); // until bound
        actions.insert(command, action);
    }
    // Kept outside the hash because it stands for no command. It starts hidden, as there is
    // nothing to separate until recent projects are shown.
    separator = new QAction(this);
    separator->setSeparator(true);
    separator->setObjectName(QStringLiteral("mnuRecentFile0"));
    separator->setVisible(false);
}

// Takes any callable, and the bind() template ends here too. The context object limits the life of
// the connection: once it is destroyed, triggered no longer reaches the handler.
void CommandSet::bindTo(Command command, QObject* context, std::function<void()> handler) {
    // A command is bound once. A second binding would replace the stored handler but leave the
    // first connection in place, so the menu would run both handlers and run() only the newer one.
    Q_ASSERT(!handlers.contains(command));
    handlers.insert(command, handler);
    // Not null for any real command, since the constructor made an action for each row.
    QAction* action = actions.value(command);
    action->setEnabled(true);
    // The lambda holds its own copy of the handler, so the signal does not depend on the hash
    // entry. It also drops the checked flag that triggered carries.
    connect(action, &QAction::triggered, context, [handler] { handler(); });
}

// Goes straight to the stored handler without passing through the action, so the action's enabled
// state is not consulted and triggered is not emitted. An unbound command does nothing.
void CommandSet::run(Command command) const {
    const auto it = handlers.constFind(command);
    if (it != handlers.cend()) (*it)();
}
