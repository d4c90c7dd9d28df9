#pragma once
// The disk tree: the drive selector Drive1, the tree TreeView1 with its toolbar Toolbar3, its
// popup menu mnuRCTree and its timers. Folders load when opened and drop their children when
// closed; every node has a check box, and the commands act on the checked nodes or, when none
// is checked, on the selected one. A node's key (Qt::UserRole) is its full path.
//
// The class is defined in parts: DiskTree.cpp (wiring and events), DiskTreeNodes.cpp (node
// bookkeeping), DiskTreeLoading.cpp (loading and sync), DiskTreeCommands.cpp (commands and file
// operations), DiskTreeLabels.cpp (label editing), DiskTreeDragDrop.cpp (drag and drop).

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>

#include "disktree/FolderListing.h"
#include "platform/EventYield.h"

class QAction;
class QComboBox;
class QDropEvent;
class QMenu;
class QMimeData;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TreeHost;

class DiskTree : public QObject {
    Q_OBJECT
public:
    // Item data: the key, and the order of addition times 4 plus the picture (the four kinds
    // root, closed, open, leaf), packed so that large folders stay small.
    enum Role { KeyRole = Qt::UserRole, StateRole };

    DiskTree(TreeHost& host, QComboBox* drive1, QTreeWidget* treeView1, QToolBar* toolbar3,
             QObject* parent = nullptr);
    ~DiskTree() override;

    QComboBox* Drive1;
    QTreeWidget* TreeView1;
    QToolBar* Toolbar3;
    QMenu* mnuRCTree = nullptr;
    QTimer* Timer1 = nullptr; // re-opens the label editor once a message box has closed
    QTimer* Timer2 = nullptr; // one auto-scroll step during a drag over the tree

    // The model.
    QString rootKey() const { return root; }
    QTreeWidgetItem* rootNode() const;
    QTreeWidgetItem* node(const QString& key) const;     // exact key
    QTreeWidgetItem* findNode(const QString& key) const; // exact, then ignoring case
    static QString keyOf(const QTreeWidgetItem* item);
    static QString imageOf(const QTreeWidgetItem* item);
    static bool isChecked(const QTreeWidgetItem* item);
    int nodeCount() const { return int(byKey.size()); }
    QList<QTreeWidgetItem*> nodesInOrder() const; // in the order they were added
    QList<QTreeWidgetItem*> checkedNodes() const;
    QTreeWidgetItem* selectedNode() const;
    void selectNode(QTreeWidgetItem* item);
    QTreeWidgetItem* dropHighlight() const { return highlight; }
    FolderListing folderListing;

    // The operations the main window and the commands share.
    void ClearFolderListing() { folderListing.clear(); }
    void ListFolder(const QString& path);
    void AddTreeNodes(const QString& parentKey);
    bool ChangeToDir(const QString& path);
    void ToggleTreeNode(QTreeWidgetItem* item);
    void ReloadTreeNode(QTreeWidgetItem*& item);
    void PruneDeletedNodes();
    void DeleteTreeItems(bool useRecycleBin);
    bool ShellDeletePaths(const QStringList& paths, bool useRecycleBin);
    // Selects a drive in Drive1 and loads it.
    void setDrive(const QString& drive);
    // Loads the drive of a folder and opens the tree down to it, leaving the current
    // directory as it was (start-up); false when the folder cannot be entered.
    bool showFolder(const QString& path);
    // The folder of the selected node (a file's folder); "" while the tree is empty.
    QString shownFolder() const;

    // While a long loop (loading a folder of many entries, opening, adding or pruning many
    // checked items) yields, the tree's toolbar, popup, drive selector, keys, clicks and drops
    // wait, and the guard is told before and after each yield so that the main window's
    // commands can wait too.
    void setYieldGuard(EventYield::Guard guard) { yieldGuard = std::move(guard); }
    bool yielding() const { return yieldDepth > 0; }
    // How long a long loop runs between yields, in milliseconds (0 yields at every step).
    void setYieldSlice(int ms) { yieldSlice = ms; }

    // Events of the controls, callable directly.
    void TreeView1_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                             const QPoint& pos);
    void TreeView1_NodeClick(QTreeWidgetItem* item);
    void TreeView1_DblClick();
    bool TreeView1_KeyPress(int key);
    bool TreeView1_KeyUp(int key, Qt::KeyboardModifiers modifiers);
    void TreeView1_BeforeLabelEdit();
    void TreeView1_AfterLabelEdit(bool cancelled, const QString& newText);

    // Drag and drop. dragMimeData is what a drag from the tree carries (its file list is
    // produced when a receiver asks for it); dragCompleted ends such a drag.
    QMimeData* dragMimeData();
    void dragCompleted();
    int dragEffects() const { return dragAllowed; }
    // A drag moving over the tree (pos in the viewport); returns whether a drop may happen.
    bool dragOver(const QMimeData* data, const QPoint& pos, bool leaving = false);
    // A drop at the drop highlight; returns the effect done.
    Qt::DropAction drop(const QMimeData* data, Qt::DropActions offered,
                        Qt::KeyboardModifiers modifiers);
    static const QString LimitWarning;

    // Runs a drag from the tree and returns the effect; a QDrag unless a test replaces it.
    std::function<Qt::DropAction(QMimeData*, Qt::DropActions)> runDrag;

public slots:
    void TreeSyncWithCurDir();
    void Drive1_Change();
    void mnuTreeRefresh_Click();

    void mnuRCTreeOpen_Click();
    void mnuTreeOpen_Click();
    void mnuRCTreeOpenExt_Click();
    void mnuTreeOpenExt_Click();
    void mnuRCTreeAdd2List_Click();
    void mnuTreeAdd2List_Click();
    void mnuRCTreeCopyPath_Click();
    void mnuTreeCopyPath_Click();
    void mnuTreeSync_Click();
    void mnuTreeDirChg_Click();
    void mnuTreeCollapseAll_Click();
    void mnuTreeClearSelections_Click();
    void mnuTreeExplore_Click();
    void mnuRCTreeDragDropHelp_Click();

    void mnuTreeCreateFolder_Click();
    void mnuTreeRename_Click();
    void mnuTreeDelete_Click();
    void mnuRCTreeDelete_Click();

    void Timer1_Timer();
    void Timer2_Timer();
    void Toolbar3_ButtonClick(const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidgetItem* newNode(const QString& key, const QString& text, const QString& image);
    void setImage(QTreeWidgetItem* item, const QString& image);
    void insertSorted(QTreeWidgetItem* parent, QTreeWidgetItem* child);
    void removeChildren(QTreeWidgetItem* item);
    void forget(QTreeWidgetItem* item);
    void clearTree();
    void makeVisible(QTreeWidgetItem* item);
    QString parentFolderKey(QTreeWidgetItem* item) const;
    void startDrag();
    void installLabelEditing();
    bool labelEditorOpen() const; // keys that reach the tree from it are the editor's
    void buildPopup();
    void buildToolbar();
    void focusTree();
    EventYield longLoopYield();
    void holdCommands(bool yielding);
    QWidget* owner() const;
    void warnLimit();

    TreeHost& host;
    QString root; // the drive designation of the loaded drive
    QHash<QString, QTreeWidgetItem*> byKey;
    quint64 serial = 0; // order of addition, for the node-order passes
    Qt::MouseButton lastButton = Qt::NoButton;
    int dragAllowed = 0; // 1 copy, 3 copy or move, while a drag from the tree runs
    QString savedLabel;
    QTreeWidgetItem* editing = nullptr;
    QTreeWidgetItem* highlight = nullptr;
    int scrollDirection = 0;
    QPoint lastDragPos;
    bool pressOnBranch = false;   // the press was on the open/close indicator
    bool ignoreNextClick = false; // the release that ends a double click
    QString pendingText;          // the text of a committed label edit
    bool hasPendingText = false;
    Qt::CheckState pressCheckState = Qt::Unchecked;
    QTreeWidgetItem* pressItem = nullptr;
    bool settingExpansion = false;
    QIcon icons[4];
    EventYield::Guard yieldGuard;
    int yieldSlice = 20;
    int yieldDepth = 0; // yields of long loops under way
};
