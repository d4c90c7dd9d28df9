#pragma once
// Every command of the menus and the toolbar as a typed value, and the one set of actions the
// whole program shows: the main window's menu bar and the document menu bar hold the same
// QAction objects. Each action is bound to its handler by a member-function pointer; a command
// that is neither bound nor listed in notBuiltYet() fails the test that walks every menu.

#include <QHash>
#include <QList>
#include <QObject>
#include <functional>

class QAction;

enum class Command {
    // File
    NewProject,
    Open,
    SaveProject,
    SaveProjectAs,
    SaveAll,
    OpenFile,
    NewRtf,
    SaveFile,
    SaveFileAs,
    Close,
    Print,
    PrintPreview,
    ExportPdf,
    ExportPreviewPdf,
    CopyPath,
    ViewFile,
    AddFile,
    CloseAll,
    OpenAutoComplete,
    TextBlocksOpen,
    NotesOpen,
    NotesSave,
    Exit,
    RecentFile1,
    RecentFile2,
    RecentFile3,
    RecentFile4,
    RecentFile5,
    // Edit
    New,
    AutoCompleteToggle,
    UndoItem,
    Cut,
    Copy,
    Paste,
    PasteAsText,
    PasteAsRTF,
    PasteAsLink,
    Delete,
    SelAll,
    Find,
    FindNext,
    Replace,
    GoToLine,
    Refresh,
    DateGeneral,
    DateLong,
    DateMed,
    DateShort,
    TimeLong,
    TimeMed,
    TimeShort,
    ObjInsert,
    Strip,
    StripBlanks,
    StripASCII,
    Bold,
    Italic,
    Underline,
    StrikeThru,
    EmphasisRemove,
    Font,
    AlignLeft,
    AlignCenter,
    AlignRight,
    IndentLeft,
    IndentHang,
    IndentRight,
    Bullet,
    Protect,
    SelCharOffset,
    AutoComplete,
    Spelling,
    SpellCheckToggle,
    // Project list
    OpenFromList,
    CopyListPath,
    AddAll,
    LinkAdd,
    RemoveFile,
    SelectAll,
    ProjListClearSelected,
    ListSort,
    ListEditPrj,
    // Tree view
    TreeOpen,
    TreeOpenExt,
    TreeAdd2List,
    TreeCopyPath,
    TreeSync,
    TreeDirChg,
    TreeCollapseAll,
    TreeClearSelections,
    TreeDelete,
    TreeRename,
    TreeRefresh,
    TreeCreateFolder,
    TreeExplore,
    // Quotes
    LoadQuotes,
    FindQuote,
    FindNextQuote,
    Random,
    CopyQuote,
    // Options
    PrefItem,
    ToolBarCustomize,
    ToolbarButtonRaised,
    ToolbarButtonFlat,
    IntEmail,
    IntNews,
    IntSnews,
    IntFTP,
    VeltrixFTP,
    SAR,
    // Window
    WindowCascade,
    WindowTileHoriz,
    WindowTileVertical,
    WindowArrange,
    NextPane,
    MinRest,
    WindowSendBack,
    Preview,
    // Help
    UserManual,
    HTMLTagRef,
    About,
    Count // not a command
};

namespace commands {

// The action's object name ("mnuSaveAll"), which tests find it by.
const char* objectName(Command command);
// All commands in declaration order.
QList<Command> all();
// Commands that have no handler yet: shown, but disabled.
const QList<Command>& notBuiltYet();

} // namespace commands

class CommandSet : public QObject {
    Q_OBJECT
public:
    explicit CommandSet(QObject* parent);

    QAction* action(Command command) const { return actions.value(command); }
    // The separator above the recent projects, shown with them in every menu bar.
    QAction* recentSeparator() const { return separator; }

    // Connects the command to target's handler; the command is enabled from then on.
    template <class Target, class Result>
    void bind(Command command, Target* target, Result (Target::*handler)()) {
        bindTo(command, target, [target, handler] { (target->*handler)(); });
    }
    void bindTo(Command command, QObject* context, std::function<void()> handler);

    bool isBound(Command command) const { return handlers.contains(command); }
    // Runs the command as its menu item would (the toolbar's routes come here).
    void run(Command command) const;

private:
    QHash<Command, QAction*> actions;
    QAction* separator = nullptr;
    QHash<Command, std::function<void()>> handlers;
};
