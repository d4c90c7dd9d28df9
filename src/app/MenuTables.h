#pragma once
// The menu bars of the main window and of the document windows as data, and the builder that
// puts the program's one set of command actions into QMenus. Both bars hold the same actions;
// where the two bars show a command differently (a caption, a key that belongs to the
// document in a document window) each bar keeps its own presentation, applied when it shows.

#include "app/Commands.h"

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <optional>

class QAction;
class QMenu;
class QMenuBar;

namespace menus {

// The submenus the program fills or updates as they open.
enum class Submenu { Other, Edit, Window };

struct Item {
    std::optional<Command> command; // none for a submenu or a separator
    QString name;                   // a submenu's or a named separator's object name
    QString caption;                // "&Save document"
    QString shortcut;               // real keys, "Ctrl+S", or several: "Ctrl+W; Ctrl+F4"
    QString hint;                   // shown after a tab only, the key is handled elsewhere
    QList<Item> children;           // a submenu when not empty
    bool checkable = false;
    bool hidden = false;
    Submenu role = Submenu::Other;
};

inline Item separator() {
    return Item{};
}

// The main window's menu bar, menu by menu.
const QList<Item>& mainMenus();
// The document window's menu bar: the main menus plus the document's own items.
const QList<Item>& documentMenus();

// Number of recent-project entries after the separator.
constexpr int RecentCount = 5;
Command recentFile(int index); // 1..RecentCount

// How one bar shows its commands.
struct Presentation {
    struct Entry {
        QAction* action;
        QString text;
        QList<QKeySequence> shortcuts;
    };
    QList<Entry> entries;
    QHash<Submenu, QMenu*> submenus;
    void apply() const;
};

// Builds the menus into the bar from the shared actions and returns how the bar shows them.
Presentation build(QMenuBar* bar, const QList<Item>& menus, const CommandSet& commands);

} // namespace menus
