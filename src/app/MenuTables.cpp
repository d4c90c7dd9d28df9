#include "app/MenuTables.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace menus {

namespace {

// A shortcut becomes a working key on the action, while a hint is only printed beside the caption.
// Give an item one or the other: with both, the key works but the hint is the text added to the
// caption.
Item item(Command command, const QString& caption, const QString& shortcut = QString(),
          const QString& hint = QString()) {
    Item i;
    i.command = command;
    i.caption = caption;
    i.shortcut = shortcut;
    i.hint = hint;
    return i;
}

// Leaves command empty, so the children alone mark the item as a submenu. The list must not be
// empty, or buildInto would take the item for a separator.
Item menu(const QString& name, const QString& caption, const QList<Item>& children,
          Submenu role = Submenu::Other) {
    Item i;
    i.name = name;
    i.caption = caption;
    i.children = children;
    i.role = role;
    return i;
}

// The check mark itself is not part of the data; buildInto only makes the action checkable, and
// its state is set elsewhere.
Item checkItem(Command command, const QString& caption, const QString& shortcut = QString()) {
    Item i = item(command, caption, shortcut);
    i.checkable = true;
    return i;
}

// The action is still added to its menu, so it can be made visible later without rebuilding the
// bar.
Item hiddenItem(Command command, const QString& caption) {
    Item i = item(command, caption);
    i.hidden = true;
    return i;
}

// Gives RecentCount + 1 items: the named separator and then one hidden placeholder for each recent
// project. The placeholders read "RecentFile1" to "RecentFile5" until real names replace them.
QList<Item> recentEntries() {
    Item sep;
    // buildInto looks for exactly this name to pick the shared separator action, so the two
    // strings must stay equal.
    sep.name = QStringLiteral("mnuRecentFile0");
    sep.hidden = true;
    QList<Item> entries{sep};
    for (int k = 1; k <= RecentCount; ++k)
        entries << hiddenItem(recentFile(k), QStringLiteral("RecentFile%1").arg(k));
    return entries;
}

// Menus the two kinds of window share (the document window's File and Edit differ).
QList<Item> projectListMenu() {
    // Enter and Del are hints, so they register no shortcut here. Del also appears in the tree
    // menu and in the document's Edit menu, and Qt triggers none of several enabled actions that
    // claim the same key in one window.
    return {
        item(Command::OpenFromList, "&Open selected item(s)", {}, "Enter"),
        item(Command::CopyListPath, "Copy selected &pathname(s) to clipboard"),
        item(Command::AddAll, "&Add all open documents"),
        item(Command::LinkAdd, "Add '&read-only' file shortcut..."),
        item(Command::RemoveFile, "&Remove selected item(s)", {}, "Del"),
        item(Command::SelectAll, "Select &all"),
        item(Command::ProjListClearSelected, "&Clear selections"),
        item(Command::ListSort, "&Sort"),
        item(Command::ListEditPrj, "&Edit project file as document"),
    };
}

QList<Item> treeMenu(bool withKeys) {
    return {
        item(Command::TreeOpen, "&Open selected item(s)"),
        item(Command::TreeOpenExt, "Open selected item(s) with e&xternal app"),
        item(Command::TreeAdd2List, "Add &selected item(s) to project list"),
        item(Command::TreeCopyPath, "Copy selected &pathname(s) to clipboard"),
        item(Command::TreeSync, "&Synchronize w/current directory"),
        item(Command::TreeDirChg, "Change to selected &directory"),
        item(Command::TreeCollapseAll, "Collapse &All"),
        item(Command::TreeClearSelections, "Clear &Selections"),
        item(Command::TreeDelete, "&Delete selected item(s)", {}, "Del"),
        // In a document window F2 and F5 belong to the document.
        // In a document window F5 refreshes the document: there both keys belong to the tree
        // while it has the focus (it takes them itself), and the menu only shows them.
        item(Command::TreeRename, "&Rename selected item", withKeys ? "F2" : QString(),
             withKeys ? QString() : QStringLiteral("F2")),
        item(Command::TreeRefresh, "&Refresh selected folder", withKeys ? "F5" : QString(),
             withKeys ? QString() : QStringLiteral("F5")),
        item(Command::TreeCreateFolder, "&Create a new folder"),
        item(Command::TreeExplore, "&Explore folder"),
    };
}

// Without keys, Ctrl+F and F3 stay free for Find and Find next in the document window's Edit menu,
// which claim the same two keys.
QList<Item> quotesMenu(bool withKeys) {
    return {
        item(Command::LoadQuotes, "&Load quotes file..."),
        item(Command::FindQuote, "&Find a quote...", withKeys ? "Ctrl+F" : QString()),
        item(Command::FindNextQuote, "Find &next", withKeys ? "F3" : QString()),
        item(Command::Random, "&Pick a random quote"),
        item(Command::CopyQuote, "&Copy selected quote", {}, "Ctrl-C"),
    };
}

// The flag adds a separator and changes the capital in one caption; the commands are the same for
// both bars. A doubled ampersand in a caption shows as a single "&", whereas a single one marks
// the access key.
QList<Item> optionsMenu(bool main) {
    QList<Item> items{
        item(Command::PrefItem, "&Defaults...", "Ctrl+D"),
        menu("mnuToolbar", "&Toolbar",
             {item(Command::ToolBarCustomize, "&Customize..."),
              menu("mnuToolbarButtonStyle", "&Button style",
                   {checkItem(Command::ToolbarButtonRaised, "&raised"),
                    checkItem(Command::ToolbarButtonFlat, "&flat")})}),
    };
    // Must come between the two halves of the list, since items appear in the order they are
    // appended.
    if (main) items << separator();
    items << item(Command::IntEmail, "Compose &Email message")
          << item(Command::IntNews, main ? "Read &News" : "Read &news")
          << item(Command::IntSnews, "Read &Secure news")
          << item(Command::IntFTP, "Start &FTP program")
          << hiddenItem(Command::VeltrixFTP, "Start Veltrix &FTP")
          << item(Command::SAR, "&Disk Search && Replace");
    return items;
}

QList<Item> windowMenu() {
    return {
        item(Command::WindowCascade, "&Cascade"),
        item(Command::WindowTileHoriz, "&Tile horizontal"),
        item(Command::WindowTileVertical, "Tile &vertical"),
        item(Command::WindowArrange, "&Arrange Icons"),
        separator(),
        item(Command::NextPane, "&Next window", {}, "Ctrl+F6"),
        item(Command::MinRest, "Minimize or restore &All", "F12"),
        item(Command::WindowSendBack, "&Send to back"),
        separator(),
        checkItem(Command::Preview, "&Preview", "Ctrl+Shift+P"),
    };
}

QList<Item> helpMenu() {
    return {
        item(Command::UserManual, "&User manual", {}, "F1"),
        item(Command::HTMLTagRef, "&HTML Tag reference"),
        item(Command::About, "&About Veltrix Text && HTML Scrivlet"),
    };
}

// The File menu's first items, the same in both kinds of window.
QList<Item> projectFileItems() {
    return {
        item(Command::NewProject, "&New project"),
        item(Command::Open, "&Open a project...", "Ctrl+O"),
        item(Command::SaveProject, "Save &project file"),
        item(Command::SaveProjectAs, "Save project file &as..."),
        item(Command::SaveAll, "Save &all"),
        separator(),
        item(Command::OpenFile, "Open a &document..."),
        item(Command::NewRtf, "New &RTF document"),
    };
}

// The File menu's last items; in a document window Ctrl+S saves the document, not the notes.
QList<Item> closingFileItems(bool main) {
    // The flag decides whether Ctrl+S is attached to Save Notes.
    return {
        separator(),
        item(Command::CloseAll, "Close &all open documents"),
        separator(),
        item(Command::OpenAutoComplete, "Load &Auto-Complete file..."),
        item(Command::TextBlocksOpen, "Load Often Used &Text Blocks..."),
        item(Command::NotesOpen, "Load &Notes..."),
        item(Command::NotesSave, "Save &Notes", main ? "Ctrl+S" : QString()),
        separator(),
        item(Command::Exit, "E&xit", {}, "Alt+F4"),
    };
}

QList<Item> buildMain() {
    QList<Item> file = projectFileItems();
    file << QList<Item>{};
    file << closingFileItems(true);
    file << recentEntries();
    return {
        menu("mnuFile", "&File", file),
        menu("mnuEdit", "&Edit",
             {item(Command::New, "&New document", "Ctrl+N"),
              checkItem(Command::AutoCompleteToggle, "Toggle &Auto-Complete", "Shift+F4"),
              separator(), item(Command::GoToLine, "&Go to line...", "Ctrl+G")},
             Submenu::Edit),
        menu("mnuProjList", "Project &list", projectListMenu()),
        menu("mnuTreeView", "&Tree view", treeMenu(true)),
        menu("mnuQuotes", "&Quotes", quotesMenu(true)),
        menu("mnuOptions", "&Options", optionsMenu(true)),
        menu("mnuWindow", "&Window", windowMenu(), Submenu::Window),
        menu("mnuHelp", "&Help", helpMenu()),
    };
}

QList<Item> buildDocument() {
    QList<Item> file = projectFileItems();
    file << QList<Item>{
        item(Command::SaveFile, "&Save document", "Ctrl+S"),
        item(Command::SaveFileAs, "Save document &as..."),
        item(Command::Close, "&Close document", "Ctrl+W; Ctrl+F4"),
        separator(),
        item(Command::Print, "&Print document...", "Ctrl+P"),
        item(Command::PrintPreview, "Print previe&w..."),
        item(Command::ExportPdf, "&Export as PDF..."),
        item(Command::ExportPreviewPdf, "Export preview as PD&F..."),
        separator(),
        item(Command::CopyPath, "Copy document &pathname to clipboard"),
        item(Command::ViewFile, "&View document in external app", "Shift+F5"),
        item(Command::AddFile, "&Add current document"),
    };
    file << closingFileItems(false);
    file << recentEntries();
    QList<Item> edit{
        item(Command::UndoItem, "&Undo", {}, "Ctrl+Z"),
        separator(),
        item(Command::Cut, "Cu&t", {}, "Ctrl+X"),
        item(Command::Copy, "&Copy to clipboard", {}, "Ctrl+C"),
        item(Command::Paste, "&Paste from clipboard", {}, "Ctrl+V"),
        menu("mnuPasteAs", "Paste &as",
             {item(Command::PasteAsText, "Plain &text"),
              item(Command::PasteAsRTF, "&Rich text format"),
              item(Command::PasteAsLink, "&HTML link")}),
        item(Command::Delete, "&Delete", {}, "Del"),
        item(Command::SelAll, "Select &All", {}, "Ctrl+A"),
        separator(),
        item(Command::Find, "&Find...", "Ctrl+F"),
        item(Command::FindNext, "Find &next", "F3"),
        item(Command::Replace, "R&eplace...", "Ctrl+H"),
        item(Command::GoToLine, "&Go to line...", "Ctrl+G"),
        separator(),
        item(Command::Spelling, "Spe&lling...", "F7"),
        checkItem(Command::SpellCheckToggle, "Check spelling as you t&ype"),
        separator(),
        item(Command::Refresh, "&Refresh", "F5"),
        menu("mnuDateTime", "Insert &Date/Time",
             {item(Command::DateGeneral, "General date"), item(Command::DateLong, "Long date"),
              item(Command::DateMed, "Medium date"), item(Command::DateShort, "Short date"),
              item(Command::TimeLong, "Long time"), item(Command::TimeMed, "Medium time"),
              item(Command::TimeShort, "Short time")}),
        item(Command::ObjInsert, "Insert &Object..."),
        menu("mnuStripMenu", "&Strip",
             {item(Command::Strip, "&CRLF's"), item(Command::StripBlanks, "excess &blanks"),
              item(Command::StripASCII, "&ASCII character...")}),
        separator(),
        menu("mnuEmphasis", "&Emphasis",
             {checkItem(Command::Bold, "&Bold", "Ctrl+B"),
              checkItem(Command::Italic, "&Italic", "Ctrl+I"),
              checkItem(Command::Underline, "&Underlined", "Ctrl+U"),
              checkItem(Command::StrikeThru, "&Strikethru"),
              item(Command::EmphasisRemove, "&Remove emphasis", "Ctrl+R")}),
        menu("mnuStyle", "&Style",
             {item(Command::Font, "&Font..."),
              menu("mnuAlign", "&Align",
                   {checkItem(Command::AlignLeft, "&left"),
                    checkItem(Command::AlignCenter, "&center"),
                    checkItem(Command::AlignRight, "&right")}),
              menu("mnuIndent", "&Indent",
                   {item(Command::IndentLeft, "&left..."), item(Command::IndentHang, "&hanging..."),
                    item(Command::IndentRight, "&right...")}),
              checkItem(Command::Bullet, "&Bulleted..."),
              checkItem(Command::Protect, "&Protect text"),
              checkItem(Command::SelCharOffset, "Display super/subscript &tool", "Ctrl+T")}),
        separator(),
        item(Command::New, "&New document", "Ctrl+N"),
        checkItem(Command::AutoCompleteToggle, "Toggle &Auto-Complete", "Shift+F4"),
        item(Command::AutoComplete, "&Auto-Complete", "F4"),
    };
    return {
        menu("mnuFile", "&File", file),
        menu("mnuEdit", "&Edit", edit, Submenu::Edit),
        menu("mnuProjList", "Project &list", projectListMenu()),
        menu("mnuTreeView", "&Tree view", treeMenu(false)),
        menu("mnuQuotes", "&Quotes", quotesMenu(false)),
        menu("mnuOptions", "&Options", optionsMenu(false)),
        menu("mnuWindow", "&Window", windowMenu(), Submenu::Window),
        menu("mnuHelp", "&Help", helpMenu()),
    };
}

// Compares with each entry of recentFile, so raising RecentCount also needs new entries in that
// table.
bool isRecentFile(Command command) {
    for (int k = 1; k <= RecentCount; ++k)
        if (recentFile(k) == command) return true;
    return false;
}

void buildInto(QMenu* parent, QMenuBar* bar, const QList<Item>& items, const CommandSet& commands,
               Presentation& shown) {
    for (const Item& i : items) {
        if (!i.children.isEmpty()) {
            QMenu* sub = parent ? parent->addMenu(i.caption) : bar->addMenu(i.caption);
            sub->setObjectName(i.name);
            sub->menuAction()->setObjectName(i.name);
            if (i.role != Submenu::Other) shown.submenus.insert(i.role, sub);
            buildInto(sub, nullptr, i.children, commands, shown);
            continue;
        }
        if (!i.command) {
            // The recent list's separator is one action too: it shows with the list.
            if (i.name == QLatin1String("mnuRecentFile0"))
                parent->addAction(commands.recentSeparator());
            else if (parent)
                parent->addSeparator();
            else
                bar->addSeparator();
            continue;
        }
        QAction* a = commands.action(*i.command);
        parent->addAction(a);
        a->setCheckable(i.checkable);
        if (i.hidden) a->setVisible(false);
        const QString text = i.hint.isEmpty() ? i.caption : i.caption + '\t' + i.hint;
        if (isRecentFile(*i.command)) {
            // Its text is the project's name, set when the list changes.
            if (a->text().isEmpty()) a->setText(text);
            continue;
        }
        shown.entries.append({a, text, QKeySequence::listFromString(i.shortcut)});
    }
}

} // namespace

// The list is built on the first call, and the reference stays valid until the program ends.
const QList<Item>& mainMenus() {
    static const QList<Item> menus = buildMain();
    return menus;
}

const QList<Item>& documentMenus() {
    static const QList<Item> menus = buildDocument();
    return menus;
}

// Turns the one-based number into a table position, so 1 gives list[0] and 5 gives list[4]. The
// index is not checked; callers must keep to the range.
Command recentFile(int index) {
    static const Command list[RecentCount] = {Command::RecentFile1, Command::RecentFile2,
                                              Command::RecentFile3, Command::RecentFile4,
                                              Command::RecentFile5};
    return list[index - 1];
}

void Presentation::apply() const {
    for (const Entry& e : entries) {
        e.action->setText(e.text);
        e.action->setShortcuts(e.shortcuts);
    }
}

// Applies the new bar's presentation at once, which also changes what the shared actions show in a
// bar built earlier. The caller has to keep the result to be able to apply it again; its pointers
// are plain ones and must not be used after the menus or actions are gone.
Presentation build(QMenuBar* bar, const QList<Item>& menus, const CommandSet& commands) {
    Presentation shown;
    buildInto(nullptr, bar, menus, commands, shown);
    shown.apply();
    return shown;
}

} // namespace menus
