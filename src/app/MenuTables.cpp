#include "app/MenuTables.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QSet>

namespace menus {

namespace {

Item item(const QString& name, const QString& caption, const QString& shortcut = QString(),
          const QString& hint = QString()) {
    Item i;
    i.name = name;
    i.caption = caption;
    i.shortcut = shortcut;
    i.hint = hint;
    return i;
}

Item menu(const QString& name, const QString& caption, const QList<Item>& children) {
    Item i = item(name, caption);
    i.children = children;
    return i;
}

Item checkItem(const QString& name, const QString& caption, const QString& shortcut = QString()) {
    Item i = item(name, caption, shortcut);
    i.checkable = true;
    return i;
}

Item hiddenItem(const QString& name, const QString& caption) {
    Item i = item(name, caption);
    i.hidden = true;
    return i;
}

QList<Item> recentEntries() {
    QList<Item> entries;
    Item sep = item(QStringLiteral("mnuRecentFile0"), QString());
    sep.hidden = true;
    entries << sep;
    for (int k = 1; k <= RecentCount; ++k)
        entries << hiddenItem(QStringLiteral("mnuRecentFile%1").arg(k),
                              QStringLiteral("RecentFile%1").arg(k));
    return entries;
}

// Menus the two kinds of window share (the document window's File and Edit differ).
QList<Item> projectListMenu() {
    return {
        item("mnuOpenFromList", "&Open selected item(s)", {}, "Enter"),
        item("mnuCopyListPath", "Copy selected &pathname(s) to clipboard"),
        item("mnuAddAll", "&Add all open documents"),
        item("mnuLinkAdd", "Add '&read-only' file shortcut..."),
        item("mnuRemoveFile", "&Remove selected item(s)", {}, "Del"),
        item("mnuSelectAll", "Select &all"),
        item("mnuProjListClearSelected", "&Clear selections"),
        item("mnuListSort", "&Sort"),
        item("mnuListEditPrj", "&Edit project file as document"),
    };
}

QList<Item> treeMenu(bool withKeys) {
    return {
        item("mnuTreeOpen", "&Open selected item(s)"),
        item("mnuTreeOpenExt", "Open selected item(s) with e&xternal app"),
        item("mnuTreeAdd2List", "Add &selected item(s) to project list"),
        item("mnuTreeCopyPath", "Copy selected &pathname(s) to clipboard"),
        item("mnuTreeSync", "&Synchronize w/current directory"),
        item("mnuTreeDirChg", "Change to selected &directory"),
        item("mnuTreeCollapseAll", "Collapse &All"),
        item("mnuTreeClearSelections", "Clear &Selections"),
        item("mnuTreeDelete", "&Delete selected item(s)", {}, "Del"),
        // In a document window F2 and F5 belong to the document.
        item("mnuTreeRename", "&Rename selected item", withKeys ? "F2" : QString()),
        item("mnuTreeRefresh", "&Refresh selected folder", withKeys ? "F5" : QString()),
        item("mnuTreeCreateFolder", "&Create a new folder"),
        item("mnuTreeExplore", "&Explore folder"),
    };
}

QList<Item> quotesMenu(bool withKeys) {
    return {
        item("mnuLoadQuotes", "&Load quotes file..."),
        item("mnuFindQuote", "&Find a quote...", withKeys ? "Ctrl+F" : QString()),
        item("mnuFindNextQuote", "Find &next", withKeys ? "F3" : QString()),
        item("mnuRandom", "&Pick a random quote"),
        item("mnuCopyQuote", "&Copy selected quote", {}, "Ctrl-C"),
    };
}

QList<Item> optionsMenu(bool main) {
    QList<Item> items{
        item("mnuPrefItem", "&Defaults...", "Ctrl+D"),
        menu("mnuToolbar", "&Toolbar",
             {item("mnuToolBarCustomize", "&Customize..."),
              menu("mnuToolbarButtonStyle", "&Button style",
                   {checkItem("mnuToolbarButtonRaised", "&raised"),
                    checkItem("mnuToolbarButtonFlat", "&flat")})}),
    };
    if (main) {
        Item sep = separator();
        sep.name = QString();
        items << sep;
    }
    items << item("mnuIntEmail", "Compose &Email message")
          << item("mnuIntNews", main ? "Read &News" : "Read &news")
          << item("mnuIntSnews", "Read &Secure news") << item("mnuIntFTP", "Start &FTP program")
          << hiddenItem("mnuVeltrixFTP", "Start Veltrix &FTP")
          << item("mnuSAR", "&Disk Search && Replace");
    return items;
}

QList<Item> windowMenu() {
    return {
        item("mnuWindowCascade", "&Cascade"),
        item("mnuWindowTileHoriz", "&Tile horizontal"),
        item("mnuWindowTileVertical", "Tile &vertical"),
        item("mnuWindowArrange", "&Arrange Icons"),
        separator(),
        item("mnuNextPane", "&Next window", {}, "Ctrl+F6"),
        item("mnuMinRest", "Minimize or restore &All", "F12"),
        item("mnuWindowSendBack", "&Send to back"),
    };
}

QList<Item> helpMenu() {
    return {
        item("mnuUserManual", "&User manual", {}, "F1"),
        item("mnuHTMLTagRef", "&HTML Tag reference"),
        item("mnuAbout", "&About Veltrix Text && HTML Scrivlet"),
    };
}

// The File menu's first items, the same in both kinds of window.
QList<Item> projectFileItems() {
    return {
        item("mnuNewProject", "&New project"),
        item("mnuOpen", "&Open a project...", "Ctrl+O"),
        item("mnuSaveProject", "Save &project file"),
        item("mnuSaveProjectAs", "Save project file &as..."),
        item("mnuSaveAll", "Save &all"),
        separator(),
        item("mnuOpenFile", "Open a &document..."),
    };
}

// The File menu's last items; in a document window Ctrl+S saves the document, not the notes.
QList<Item> closingFileItems(bool main) {
    return {
        separator(),
        item("mnuCloseAll", "Close &all open documents"),
        separator(),
        item("mnuOpenAutoComplete", "Load &Auto-Complete file..."),
        item("mnuTextBlocksOpen", "Load Often Used &Text Blocks..."),
        item("mnuNotesOpen", "Load &Notes..."),
        item("mnuNotesSave", "Save &Notes", main ? "Ctrl+S" : QString()),
        separator(),
        item("mnuExit", "E&xit", {}, "Alt+F4"),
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
             {item("mnuNew", "&New document", "Ctrl+N"),
              checkItem("mnuAutoCompleteToggle", "Toggle &Auto-Complete", "Shift+F4")}),
        menu("mnuProjList", "Project &list", projectListMenu()),
        menu("mnuTreeView", "&Tree view", treeMenu(true)),
        menu("mnuQuotes", "&Quotes", quotesMenu(true)),
        menu("mnuOptions", "&Options", optionsMenu(true)),
        menu("mnuWindow", "&Window", windowMenu()),
        menu("mnuHelp", "&Help", helpMenu()),
    };
}

QList<Item> buildDocument() {
    QList<Item> file = projectFileItems();
    file << QList<Item>{
        item("mnuSaveFile", "&Save document", "Ctrl+S"),
        item("mnuSaveFileAs", "Save document &as..."),
        item("mnuClose", "&Close document"),
        separator(),
        item("mnuPrint", "&Print document...", "Ctrl+P"),
        separator(),
        item("mnuCopyPath", "Copy document &pathname to clipboard"),
        item("mnuViewFile", "&View document in external app", "Shift+F5"),
        item("mnuAddFile", "&Add current document"),
    };
    file << closingFileItems(false);
    file << recentEntries();
    QList<Item> edit{
        item("mnuUndoItem", "&Undo", {}, "Ctrl+Z"),
        separator(),
        item("mnuCut", "Cu&t", {}, "Ctrl+X"),
        item("mnuCopy", "&Copy to clipboard", {}, "Ctrl+C"),
        item("mnuPaste", "&Paste from clipboard", {}, "Ctrl+V"),
        menu("mnuPasteAs", "Paste &as",
             {item("mnuPasteAsText", "Plain &text"), item("mnuPasteAsRTF", "&Rich text format"),
              item("mnuPasteAsLink", "&HTML link")}),
        item("mnuDelete", "&Delete", {}, "Del"),
        item("mnuSelAll", "Select &All", {}, "Ctrl+A"),
        separator(),
        item("mnuFind", "&Find...", "Ctrl+F"),
        item("mnuFindNext", "Find &next", "F3"),
        item("mnuReplace", "R&eplace...", "Ctrl+H"),
        separator(),
        item("mnuRefresh", "&Refresh", "F5"),
        menu("mnuDateTime", "Insert &Date/Time",
             {item("mnuDateGeneral", "General date"), item("mnuDateLong", "Long date"),
              item("mnuDateMed", "Medium date"), item("mnuDateShort", "Short date"),
              item("mnuTimeLong", "Long time"), item("mnuTimeMed", "Medium time"),
              item("mnuTimeShort", "Short time")}),
        item("mnuObjInsert", "Insert &Object..."),
        menu("mnuStripMenu", "&Strip",
             {item("mnuStrip", "&CRLF's"), item("mnuStripBlanks", "excess &blanks"),
              item("mnuStripASCII", "&ASCII character...")}),
        separator(),
        menu("mnuEmphasis", "&Emphasis",
             {checkItem("mnuBold", "&Bold", "Ctrl+B"), checkItem("mnuItalic", "&Italic", "Ctrl+I"),
              checkItem("mnuUnderline", "&Underlined", "Ctrl+U"),
              checkItem("mnuStrikeThru", "&Strikethru"),
              item("mnuEmphasisRemove", "&Remove emphasis", "Ctrl+R")}),
        menu("mnuStyle", "&Style",
             {item("mnuFont", "&Font..."),
              menu("mnuAlign", "&Align",
                   {checkItem("mnuAlignLeft", "&left"), checkItem("mnuAlignCenter", "&center"),
                    checkItem("mnuAlignRight", "&right")}),
              menu("mnuIndent", "&Indent",
                   {item("mnuIndentLeft", "&left..."), item("mnuIndentHang", "&hanging..."),
                    item("mnuIndentRight", "&right...")}),
              checkItem("mnuBullet", "&Bulleted..."), checkItem("mnuProtect", "&Protect text"),
              checkItem("mnuSelCharOffset", "Display super/subscript &tool", "Ctrl+T")}),
        separator(),
        item("mnuNew", "&New document", "Ctrl+N"),
        checkItem("mnuAutoCompleteToggle", "Toggle &Auto-Complete", "Shift+F4"),
        item("mnuAutoComplete", "&Auto-Complete", "F4"),
    };
    return {
        menu("mnuFile", "&File", file),
        menu("mnuEdit", "&Edit", edit),
        menu("mnuProjList", "Project &list", projectListMenu()),
        menu("mnuTreeView", "&Tree view", treeMenu(false)),
        menu("mnuQuotes", "&Quotes", quotesMenu(false)),
        menu("mnuOptions", "&Options", optionsMenu(false)),
        menu("mnuWindow", "&Window", windowMenu()),
        menu("mnuHelp", "&Help", helpMenu()),
    };
}

void buildInto(QMenu* parent, QMenuBar* bar, const QList<Item>& items,
               QHash<QString, QAction*>& actions) {
    for (const Item& i : items) {
        if (i.name.isEmpty() || (i.caption.isEmpty() && i.children.isEmpty())) {
            QAction* sep = parent ? parent->addSeparator() : bar->addSeparator();
            if (!i.name.isEmpty()) {
                sep->setObjectName(i.name);
                sep->setVisible(!i.hidden);
                actions.insert(i.name, sep);
            }
            continue;
        }
        if (!i.children.isEmpty()) {
            QMenu* sub = parent ? parent->addMenu(i.caption) : bar->addMenu(i.caption);
            sub->setObjectName(i.name);
            sub->menuAction()->setObjectName(i.name);
            actions.insert(i.name, sub->menuAction());
            buildInto(sub, nullptr, i.children, actions);
            continue;
        }
        const QString text = i.hint.isEmpty() ? i.caption : i.caption + '\t' + i.hint;
        QAction* a = parent->addAction(text);
        a->setObjectName(i.name);
        if (!i.shortcut.isEmpty()) a->setShortcut(QKeySequence(i.shortcut));
        a->setCheckable(i.checkable);
        a->setVisible(!i.hidden);
        actions.insert(i.name, a);
    }
}

const QSet<QString>& documentOwnItems() {
    static const QSet<QString> names{"mnuSaveFile",      "mnuSaveFileAs",   "mnuClose",
                                     "mnuPrint",         "mnuCopyPath",     "mnuViewFile",
                                     "mnuAddFile",       "mnuUndoItem",     "mnuCut",
                                     "mnuCopy",          "mnuPaste",        "mnuPasteAsText",
                                     "mnuPasteAsRTF",    "mnuPasteAsLink",  "mnuDelete",
                                     "mnuSelAll",        "mnuRefresh",      "mnuDateGeneral",
                                     "mnuDateLong",      "mnuDateMed",      "mnuDateShort",
                                     "mnuTimeLong",      "mnuTimeMed",      "mnuTimeShort",
                                     "mnuObjInsert",     "mnuStrip",        "mnuStripBlanks",
                                     "mnuStripASCII",    "mnuBold",         "mnuItalic",
                                     "mnuUnderline",     "mnuStrikeThru",   "mnuEmphasisRemove",
                                     "mnuFont",          "mnuAlignLeft",    "mnuAlignCenter",
                                     "mnuAlignRight",    "mnuIndentLeft",   "mnuIndentHang",
                                     "mnuIndentRight",   "mnuBullet",       "mnuProtect",
                                     "mnuSelCharOffset", "mnuAutoComplete", "mnuExit"};
    return names;
}

} // namespace

const QList<Item>& mainMenus() {
    static const QList<Item> menus = buildMain();
    return menus;
}

const QList<Item>& documentMenus() {
    static const QList<Item> menus = buildDocument();
    return menus;
}

bool isDocumentOwnItem(const QString& name) {
    return documentOwnItems().contains(name);
}

QString operationName(const QString& itemName) {
    // Two handlers of the main window kept their historical spelling.
    if (itemName == QLatin1String("mnuOpen")) return QStringLiteral("mnuopen_Click");
    if (itemName == QLatin1String("mnuSaveProject")) return QStringLiteral("mnuSaveProject_click");
    return itemName + QStringLiteral("_Click");
}

QHash<QString, QAction*> build(QMenuBar* bar, const QList<Item>& menus) {
    QHash<QString, QAction*> actions;
    buildInto(nullptr, bar, menus, actions);
    return actions;
}

bool hasOperation(const QObject* obj, const QString& operation) {
    if (!obj) return false;
    const QByteArray sig = operation.toLatin1() + "()";
    return obj->metaObject()->indexOfMethod(sig.constData()) >= 0;
}

bool invoke(QObject* obj, const QString& operation) {
    if (!hasOperation(obj, operation)) return false;
    return QMetaObject::invokeMethod(obj, operation.toLatin1().constData(), Qt::DirectConnection);
}

void wire(const QHash<QString, QAction*>& actions, const OperationTarget& targetFor) {
    for (auto it = actions.cbegin(); it != actions.cend(); ++it) {
        QAction* action = it.value();
        const QString& name = it.key();
        if (action->isSeparator() || action->menu()) continue;
        if (name.startsWith(QLatin1String("mnuRecentFile"))) continue; // wired with their index
        const QString op = operationName(name);
        QObject* target = targetFor(op);
        if (!target) {
            action->setEnabled(false);
            continue;
        }
        QObject::connect(action, &QAction::triggered, target, [target, op] { invoke(target, op); });
    }
}

} // namespace menus
