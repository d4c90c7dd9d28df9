#pragma once
// The menu bars of the main window and of the document windows as data, and the builder that
// turns them into QMenus. Every action's objectName is its item name ("mnuSaveAll"); the
// window wires actions to the public operation named after the item ("mnuSaveAll_Click").

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QObject;
class QWidget;

namespace menus {

struct Item {
    QString name;         // empty for a separator
    QString caption;      // "&Save document"
    QString shortcut;     // a real key, "Ctrl+S"
    QString hint;         // shown after a tab only, the key is handled elsewhere
    QList<Item> children; // a submenu when not empty
    bool checkable = false;
    bool hidden = false;
};

inline Item separator() {
    return Item{};
}

// The main window's menu bar, menu by menu.
const QList<Item>& mainMenus();
// The document window's menu bar: the main menus plus the document's own items.
const QList<Item>& documentMenus();
// Item names a document window handles itself; everything else is forwarded to the main window.
bool isDocumentOwnItem(const QString& name);
// The operation an item runs: name + "_Click", with the few historical spellings.
QString operationName(const QString& itemName);

// Number of recent-project entries after the separator.
constexpr int RecentCount = 5;

// Builds the menus into the bar and returns the actions by item name.
QHash<QString, QAction*> build(QMenuBar* bar, const QList<Item>& menus);

// Finds the object that carries an operation ("mnuSaveAll_Click"), or nullptr.
using OperationTarget = std::function<QObject*(const QString& operation)>;

// Connects each action to its operation on the object targetFor finds; an action whose
// operation nobody has stays disabled (a command not built yet never pretends to work).
void wire(const QHash<QString, QAction*>& actions, const OperationTarget& targetFor);

// True when obj has a public invokable operation of that name without arguments.
bool hasOperation(const QObject* obj, const QString& operation);
bool invoke(QObject* obj, const QString& operation);

} // namespace menus
