#include "disktree/DiskTree.h"

#include "disktree/DiskTreeDetail.h"
#include "disktree/TreeHost.h"
#include "disktree/TreePaths.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

using namespace DiskTreeDetail;

const QString DiskTree::LimitWarning =
    QStringLiteral("Treeview Warning: The Microsoft limit of 32,767 folders and files that can "
                   "be shown at one time, has been exceeded.") +
    CrLf + QStringLiteral("The Tree view behavior is unpredictable when this limit is exceeded.") +
    CrLf +
    QStringLiteral("To recover: Click 'Collapse All', then open only the folder(s) you need.");

DiskTree::DiskTree(TreeHost& host, QComboBox* drive1, QTreeWidget* treeView1, QToolBar* toolbar3,
                   QObject* parent)
    : QObject(parent), Drive1(drive1), TreeView1(treeView1), Toolbar3(toolbar3), host(host) {
    // The pictures live in the static library; bring them in before the first use.
    Q_INIT_RESOURCE(disktree);
    // The icons follow the order of ImageKeys, so one index serves both arrays.
    for (int i = 0; i < 4; ++i)
        icons[i] =
            QIcon(QStringLiteral(":/disktree/icons/%1.svg").arg(QLatin1String(ImageKeys[i])));

    TreeView1->setColumnCount(1);
    TreeView1->setHeaderHidden(true);
    TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The first click of a double click has already toggled the folder; expansion by the control
    // would toggle it a second time.
    TreeView1->setExpandsOnDoubleClick(false);
    TreeView1->setUniformRowHeights(true);
    TreeView1->setSortingEnabled(false);
    TreeView1->setDragDropMode(QAbstractItemView::NoDragDrop);
    // NoDragDrop switches drop acceptance off, so these two calls have to come after it. The drop
    // events themselves arrive at the viewport.
    TreeView1->setAcceptDrops(true);
    TreeView1->viewport()->setAcceptDrops(true);
    installLabelEditing();
    TreeView1->installEventFilter(this);
    TreeView1->viewport()->installEventFilter(this);

    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // A double click ends with a release that Qt reports as one more click. Without the flag,
        // that click would flip the leaf or toggle the folder again.
        if (ignoreNextClick || pressOnBranch) {
            ignoreNextClick = false;
            return;
        }
        // A click on the check box itself: the control has flipped it already.
        if (item == pressItem && item->checkState(0) != pressCheckState) return;
        TreeView1_NodeClick(item);
    });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] {
        ignoreNextClick = true;
        TreeView1_DblClick();
    });
    connect(TreeView1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (settingExpansion) return;
        // The picture tells whether there is work to do: a node already shown as open is left
        // alone, so an expansion signal for it does not close it again.
        if (imageIndex(item) == Closed) ToggleTreeNode(item);
    });
    connect(TreeView1, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (settingExpansion) return;
        if (imageIndex(item) == Open) {
            ToggleTreeNode(item);
        } else if (imageIndex(item) == Root) {
            // setExpanded sends itemExpanded from within this handler; the flag makes that handler
            // return at once.
            settingExpansion = true;
            item->setExpanded(true); // the root is never closed
            settingExpansion = false;
        }
    });

    for (const QString& drive : TreePaths::drives())
        Drive1->addItem(drive);
    // The selector names the current directory's drive; start-up loads the tree (showFolder).
    Drive1->setCurrentIndex(
        Drive1->findText(TreePaths::driveOf(QDir::currentPath(), TreePaths::drives())));
    // activated is sent for the user's choice, not for setCurrentIndex, so the preselection above
    // loads nothing.
    connect(Drive1, &QComboBox::activated, this, [this] { Drive1_Change(); });
    Drive1->installEventFilter(this);

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &DiskTree::Timer1_Timer);
    Timer2 = new QTimer(this);
    // Unlike Timer1 this one repeats until stopped, at five steps a second.
    Timer2->setInterval(200);
    connect(Timer2, &QTimer::timeout, this, &DiskTree::Timer2_Timer);

    // exec returns once the drag has ended, with the effect the receiver chose. The QDrag takes
    // ownership of the data, and Copy is the default when the offered actions include it.
    runDrag = [this](QMimeData* data, Qt::DropActions actions) {
        auto* drag = new QDrag(TreeView1);
        drag->setMimeData(data);
        return drag->exec(actions, Qt::CopyAction);
    };

    buildPopup();
    buildToolbar();
}

DiskTree::~DiskTree() = default;

// Builds the popup from a table, so a new command is one more row. The object names let an action
// be looked up by name, including the last three, which are created hidden. TreeView1 owns the
// menu.
void DiskTree::buildPopup() {
    mnuRCTree = new QMenu(QStringLiteral("RCTree"), TreeView1);
    mnuRCTree->setObjectName(QStringLiteral("mnuRCTree"));
    struct Entry {
        const char* name;
        const char* caption;
        void (DiskTree::*slot)();
        bool visible;
    };
    const Entry entries[] = {
        {"mnuRCTreeOpen", "&Open", &DiskTree::mnuRCTreeOpen_Click, true},
        {"mnuRCTreeOpenExt", "Open with e&xternal app", &DiskTree::mnuRCTreeOpenExt_Click, true},
        {"mnuRCTreeAdd2List", "Add to project list", &DiskTree::mnuRCTreeAdd2List_Click, true},
        {"mnuRCTreeCopyPath", "Copy &pathname to clipboard", &DiskTree::mnuRCTreeCopyPath_Click,
         true},
        {"mnuRCTreeDirChange", "Change to this &directory", &DiskTree::mnuTreeDirChg_Click, true},
        {"mnuRCTreeDelete", "&Delete", &DiskTree::mnuRCTreeDelete_Click, true},
        {"mnuRCTreeRename", "&Rename", &DiskTree::mnuTreeRename_Click, true},
        {"mnuRCTreeCreateFolder", "&Create a new folder", &DiskTree::mnuTreeCreateFolder_Click,
         true},
        {"mnuRCTreeExplore", "&Explore", &DiskTree::mnuTreeExplore_Click, true},
        {"mnuRCTreeDragDropHelp", "&Drag/Drop help...", &DiskTree::mnuRCTreeDragDropHelp_Click,
         true},
        {"mnuRCTreeCollapseAll", "Collapse &All", &DiskTree::mnuTreeCollapseAll_Click, false},
        {"mnuRCTreeClearSelections", "Clear &Selections", &DiskTree::mnuTreeClearSelections_Click,
         false},
        {"mnuRCTreeRefresh", "&Refresh selected folder", &DiskTree::mnuTreeRefresh_Click, false},
    };
    for (const Entry& e : entries) {
        QAction* action = mnuRCTree->addAction(QString::fromLatin1(e.caption));
        action->setObjectName(QString::fromLatin1(e.name));
        action->setVisible(e.visible);
        connect(action, &QAction::triggered, this, e.slot);
    }
}

void DiskTree::buildToolbar() {
    // The toolbar is optional; without one the commands are still reachable through their slots.
    if (!Toolbar3) return;
    const struct {
        const char* key;
        const char* tip;
    } buttons[] = {{"treeOpen", "Open"},
                   {"treeSyncDir", "Sync w/current directory"},
                   {"treeCollapse", "Collapse all"},
                   {"treeRefresh", "Refresh folder"},
                   {"treeClear", "Clear selections"},
                   {"treeExplore", "Explore"}};
    for (const auto& b : buttons) {
        // One key names the icon file, the action and the command. The lambda holds its own copy
        // because it outlives the loop.
        const QString key = QString::fromLatin1(b.key);
        QAction* action = Toolbar3->addAction(
            QIcon(QStringLiteral(":/disktree/icons/%1.svg").arg(key)), QString::fromLatin1(b.tip));
        action->setObjectName(key);
        action->setToolTip(QString::fromLatin1(b.tip));
        connect(action, &QAction::triggered, this, [this, key] { Toolbar3_ButtonClick(key); });
    }
}

void DiskTree::Toolbar3_ButtonClick(const QString& key) {
    // Case is ignored, so "treeOpen" and "treeopen" run the same command; an unknown key does
    // nothing.
    const QString k = key.toLower();
    if (k == QLatin1String("treeopen"))
        mnuTreeOpen_Click();
    else if (k == QLatin1String("treesyncdir"))
        mnuTreeSync_Click();
    else if (k == QLatin1String("treecollapse"))
        mnuTreeCollapseAll_Click();
    else if (k == QLatin1String("treerefresh"))
        mnuTreeRefresh_Click();
    else if (k == QLatin1String("treeclear"))
        mnuTreeClearSelections_Click();
    else if (k == QLatin1String("treeexplore"))
        mnuTreeExplore_Click();
}

// ---- events -----------------------------------------------------------------------------

void DiskTree::TreeView1_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                   const QPoint& pos) {
    // Each press starts afresh, so a mask left over from an earlier drag cannot swallow this
    // press's click.
    dragAllowed = 0;
    lastButton = button;
    if (button == Qt::RightButton) {
        QWidget* window = owner();
        // mapTo requires owner() to be an ancestor of the viewport. The host gets twips: at 15
        // twips per pixel, a press 200 pixels in is passed as 3000.
        const QPoint p = TreeView1->viewport()->mapTo(window, pos);
        const int tpp = twipsPerPixel(window);
        host.setPopupPosition(p.x() * tpp, p.y() * tpp);
    } else if (button == Qt::LeftButton &&
               (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        // Shift is tested first, so Shift with Ctrl gives 3 (copy or move) and Ctrl alone gives 1
        // (copy). Alt alone leaves 0, and startDrag is called all the same.
        dragAllowed = (modifiers & Qt::ShiftModifier)     ? 3
                      : (modifiers & Qt::ControlModifier) ? 1
                                                          : 0;
        startDrag();
    }
}

// Handles left clicks from itemClicked and right clicks from eventFilter, told apart by
// lastButton. A right click selects the node before the popup opens, so that the commands have a
// target.
void DiskTree::TreeView1_NodeClick(QTreeWidgetItem* item) {
    if (!item) return;
    if (lastButton == Qt::RightButton) {
        selectNode(item);
        mnuRCTree->popup(QCursor::pos());
        return;
    }
    // This click belongs to a drag that just ran: it uses up the mask and leaves the node
    // unchanged.
    if (dragAllowed != 0) {
        dragAllowed = 0;
        return;
    }
    if (imageIndex(item) == Leaf)
        item->setCheckState(0, isChecked(item) ? Qt::Unchecked : Qt::Checked);
    else
        ToggleTreeNode(item);
}

void DiskTree::TreeView1_DblClick() {
    dragAllowed = 0;
    // Folders are left out here because their first click has already toggled them.
    if (imageIndex(selectedNode()) == Leaf) mnuRCTreeOpen_Click();
}

// Returns true when the key was used, which makes eventFilter keep it from the tree's own
// handling.
bool DiskTree::TreeView1_KeyPress(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    QTreeWidgetItem* item = selectedNode();
    if (imageIndex(item) == Leaf)
        TreeView1_DblClick();
    else
        ToggleTreeNode(item);
    return true;
}

bool DiskTree::TreeView1_KeyUp(int key, Qt::KeyboardModifiers modifiers) {
    // A saved label means there is text to restore. Clearing it lets the next Escape pass through
    // to others.
    if (key == Qt::Key_Escape && !savedLabel.isEmpty()) {
        if (QTreeWidgetItem* item = selectedNode()) item->setText(0, savedLabel);
        savedLabel.clear();
        return true;
    }
    if (key == Qt::Key_Delete) {
        // Shift+Delete bypasses the recycle bin and the menu command; plain Delete goes through
        // the command.
        if (modifiers & Qt::ShiftModifier)
            DeleteTreeItems(false);
        else
            mnuTreeDelete_Click();
        return true;
    }
    return false;
}

// While a long loop yields, what the user does to the tree and the drive selector waits for
// it: a click, key or drop would change the nodes the loop works on.
static bool waitsForTheLoop(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // Consuming the event is not enough for a drag: the refusal tells its source that no drop
        // is possible now.
        event->ignore();
        return true;
    default:
        return false;
    }
}

// F2 renames and F5 refreshes while the tree has the focus, whichever menu bar shows.
static bool isTreeKey(const QKeyEvent& key) {
    return (key.key() == Qt::Key_F2 || key.key() == Qt::Key_F5) &&
           (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool DiskTree::labelEditorOpen() const {
    const auto* editor =
        TreeView1->viewport()->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    return editor && !editor->isHidden();
}

bool DiskTree::eventFilter(QObject* watched, QEvent* event) {
    if (yielding() &&
        (watched == TreeView1 || watched == TreeView1->viewport() || watched == Drive1) &&
        waitsForTheLoop(event))
        return true;
    if (watched == Drive1) return false;
    if (watched == TreeView1) {
        // The label editor's own keys come here when it leaves them (a Return ends the edit,
        // a release follows each key): they are not the tree's.
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
            labelEditorOpen())
            return false;
        switch (event->type()) {
        case QEvent::ShortcutOverride: {
            // These keys belong to the tree while it has the focus.
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Return ||
                key->key() == Qt::Key_Enter || isTreeKey(*key)) {
                event->accept();
                return true;
            }
            break;
        }
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Delete) return true;
            if (isTreeKey(*key)) {
                if (key->key() == Qt::Key_F2)
                    mnuTreeRename_Click();
                else
                    mnuTreeRefresh_Click();
                return true;
            }
            if (TreeView1_KeyPress(key->key())) return true;
            break;
        }
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (!key->isAutoRepeat() && TreeView1_KeyUp(key->key(), key->modifiers())) return true;
            break;
        }
        default:
            break;
        }
        return false;
    }
    if (watched != TreeView1->viewport()) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint pos = mouse->position().toPoint();
        pressItem = TreeView1->itemAt(pos);
        pressCheckState = pressItem ? pressItem->checkState(0) : Qt::Unchecked;
        pressOnBranch = pressItem && pos.x() < TreeView1->visualItemRect(pressItem).left();
        ignoreNextClick = false;
        TreeView1_MouseDown(mouse->button(), mouse->modifiers(), pos);
        // A press that started a drag is the drag's alone.
        if (mouse->button() == Qt::LeftButton &&
            (mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
            return true;
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            QTreeWidgetItem* item = TreeView1->itemAt(mouse->position().toPoint());
            if (item && item == pressItem) TreeView1_NodeClick(item);
            return true;
        }
        break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (dragOver(drag->mimeData(), drag->position().toPoint()))
            drag->acceptProposedAction();
        else if (event->type() == QEvent::DragEnter && drag->mimeData()->hasUrls())
            drag->acceptProposedAction(); // keep receiving moves over the tree
        else
            drag->ignore();
        return true;
    }
    case QEvent::DragLeave:
        dragOver(nullptr, QPoint(), true);
        return true;
    case QEvent::Drop: {
        auto* dropEvent = static_cast<QDropEvent*>(event);
        const Qt::DropAction done =
            drop(dropEvent->mimeData(), dropEvent->possibleActions(), dropEvent->modifiers());
        dropEvent->setDropAction(done);
        dropEvent->accept();
        return true;
    }
    default:
        break;
    }
    return false;
}
