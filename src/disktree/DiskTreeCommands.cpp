#include "disktree/DiskTree.h"

#include "disktree/DiskTreeDetail.h"
#include "disktree/FileOperations.h"
#include "disktree/TreeHost.h"
#include "disktree/TreePaths.h"
#include "platform/AppPaths.h"
#include "platform/SystemLauncher.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QTreeWidget>

using namespace DiskTreeDetail;

// ---- commands ---------------------------------------------------------------------------

void DiskTree::mnuRCTreeOpen_Click() {
    // A null selection gives image -1 and ends in the default branch, as do the drive and folders
    // already open, so this command never closes a folder.
    QTreeWidgetItem* item = selectedNode();
    switch (imageIndex(item)) {
    case Leaf: {
        if (item->text(0).right(4).compare(QLatin1String(".PRJ"), Qt::CaseInsensitive) == 0) {
            const int answer = Dialogs::message(
                owner(),
                QStringLiteral("File: ") + item->text(0) + CrLf +
                    QStringLiteral("If you want to open it as a project, press 'Yes'; as a "
                                   "document, press 'No'.  Press 'Cancel' to skip."),
                Dialogs::Buttons::YesNoCancel, Dialogs::Icon::Information);
            if (answer == Dialogs::Cancel) return;
            if (answer == Dialogs::Yes) {
                host.openProject(keyOf(item));
                return;
            }
        }
        QString path = keyOf(item);
        host.OpenPath(path);
        break;
    }
    case Closed:
        ToggleTreeNode(item);
        break;
    default:
        break;
    }
}

void DiskTree::mnuTreeOpen_Click() {
    BusyPointer busy;
    EventYield yield = longLoopYield();
    bool opened = false;
    QStringList files;
    // The files are listed before any folder is opened: AddTreeNodes() gives a checked folder's
    // files its checkmark, and they would otherwise be opened along with the folder.
    for (QTreeWidgetItem* item : checkedNodes())
        if (imageIndex(item) == Leaf) files << keyOf(item);
    for (const QString& key : files) {
        QTreeWidgetItem* item = node(key);
        if (!item) continue;
        selectNode(item);
        mnuRCTreeOpen_Click();
        yield();
        opened = true;
    }
    // ToggleTreeNode() rebuilds the children of the folder it opens, so the list from
    // nodesInOrder() is stale after one hit. The scan breaks off there and starts again at the
    // top, until a pass finds no checked closed folder.
    for (bool again = true; again;) {
        again = false;
        for (QTreeWidgetItem* item : nodesInOrder()) {
            if (isChecked(item) && imageIndex(item) == Closed) {
                selectNode(item);
                mnuRCTreeOpen_Click();
                yield();
                opened = true;
                again = true;
                break;
            }
        }
    }
    if (!opened) {
        QTreeWidgetItem* item = selectedNode();
        if (imageIndex(item) == Leaf || imageIndex(item) == Closed) {
            item->setCheckState(0, Qt::Checked);
            mnuRCTreeOpen_Click();
        } else {
            Dialogs::message(owner(), QStringLiteral("Please checkmark the items you want to open"),
                             Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
            focusTree();
        }
    }
}

void DiskTree::mnuRCTreeOpenExt_Click() {
    QTreeWidgetItem* item = selectedNode();
    if (!item) return;
    // Whether the desktop took it is not examined; a program is not run, and the user hears why.
    if (SystemLauncher::open(keyOf(item)) == SystemLauncher::OpenResult::RefusedProgram)
        Dialogs::message(owner(), SystemLauncher::refusedProgramText(keyOf(item)),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
}

void DiskTree::mnuTreeOpenExt_Click() {
    host.resetYesNoAll();
    BusyPointer busy;
    // Yes launches, No skips, Cancel ends the command.
    auto ask = [this](QTreeWidgetItem* item) {
        makeVisible(item);
        const int answer = host.fncYesNoAll(
            QStringLiteral("Item: ") + keyOf(item) + CrLf + CrLf +
            QStringLiteral("Should I open this item in its external application?"));
        if (answer == Dialogs::Yes) {
            selectNode(item);
            mnuRCTreeOpenExt_Click();
        }
        return answer;
    };
    QStringList keys;
    for (QTreeWidgetItem* item : checkedNodes())
        keys << keyOf(item);
    for (const QString& key : keys) {
        QTreeWidgetItem* item = node(key);
        if (item && ask(item) == Dialogs::Cancel) return;
    }
    if (keys.isEmpty()) {
        QTreeWidgetItem* item = selectedNode();
        if (item && ask(item) == Dialogs::Yes) item->setCheckState(0, Qt::Checked);
    }
}

void DiskTree::mnuRCTreeAdd2List_Click() {
    QTreeWidgetItem* item = selectedNode();
    if (!item) return;
    QString path = keyOf(item);
    // Anything but a file is passed on with a closing slash: /srv/data becomes /srv/data/, while /
    // already ends in one and stays as it is.
    if (imageIndex(item) != Leaf && !path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    host.AddNewDocOrLink(path);
}

void DiskTree::mnuTreeAdd2List_Click() {
    BusyPointer busy;
    EventYield yield = longLoopYield();
    QStringList keys;
    for (QTreeWidgetItem* item : checkedNodes())
        keys << keyOf(item);
    for (const QString& key : keys) {
        if (QTreeWidgetItem* item = node(key)) {
            selectNode(item);
            mnuRCTreeAdd2List_Click();
            yield();
        }
    }
    if (keys.isEmpty()) {
        if (QTreeWidgetItem* item = selectedNode()) {
            item->setCheckState(0, Qt::Checked);
            mnuRCTreeAdd2List_Click();
        }
    }
}

void DiskTree::mnuRCTreeCopyPath_Click() {
    QTreeWidgetItem* item = selectedNode();
    if (!item) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(keyOf(item));
}

void DiskTree::mnuTreeCopyPath_Click() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    {
        BusyPointer busy;
        QStringList paths;
        for (QTreeWidgetItem* item : checkedNodes())
            paths << keyOf(item);
        if (paths.isEmpty()) {
            if (QTreeWidgetItem* item = selectedNode()) {
                item->setCheckState(0, Qt::Checked);
                paths << keyOf(item);
            }
        }
        const QString text = paths.join(CrLf);
        if (!text.isEmpty()) clipboard->setText(text);
    }
    focusTree();
}

void DiskTree::mnuTreeSync_Click() {
    TreeSyncWithCurDir();
    QTreeWidgetItem* here = findNode(QDir::currentPath());
    // Without a drive node the first call only loads the drive, and whether it goes further
    // depends on host.treeSync(). If the current folder is not open yet, the second call finds the
    // drive and can open the folders down to it.
    if (!here || (imageIndex(here) != Open && imageIndex(here) != Root)) TreeSyncWithCurDir();
    focusTree();
}

void DiskTree::mnuTreeDirChg_Click() {
    QTreeWidgetItem* item = selectedNode();
    if (item) {
        if (imageIndex(item) == Leaf) item = item->parent();
        if (item) {
            ChangeToDir(keyOf(item));
            if (imageIndex(item) == Open)
                ReloadTreeNode(item);
            else
                ToggleTreeNode(item);
        }
    }
    focusTree();
}

void DiskTree::mnuTreeCollapseAll_Click() {
    const QString current = QDir::currentPath();
    if (!rootNode()) {
        // Nothing to collapse: show the drive of the current directory instead.
        QStringList driveList;
        for (int i = 0; i < Drive1->count(); ++i)
            driveList << Drive1->itemText(i);
        setDrive(TreePaths::driveOf(current, driveList));
    } else {
        // Toggling the drive node discards the whole tree and loads the first level alone, which
        // is what collapses it. It also moves the process to the drive's directory, so
        // ChangeToDir() below has to bring current back.
        ToggleTreeNode(rootNode());
        if (QTreeWidgetItem* here = node(current)) makeVisible(here);
    }
    ChangeToDir(current);
    focusTree();
}

void DiskTree::mnuTreeClearSelections_Click() {
    if (!byKey.isEmpty()) {
        BusyPointer busy;
        for (QTreeWidgetItem* item : std::as_const(byKey))
            item->setCheckState(0, Qt::Unchecked);
    }
    focusTree();
}

void DiskTree::mnuTreeExplore_Click() {
    QTreeWidgetItem* item = selectedNode();
    if (!item) return;
    SystemLauncher::open(imageIndex(item) == Leaf ? parentFolderKey(item) : keyOf(item));
}

void DiskTree::mnuRCTreeDragDropHelp_Click() {
    host.showDragDropHelp();
}

// ---- file operations --------------------------------------------------------------------

void DiskTree::mnuTreeCreateFolder_Click() {
    QTreeWidgetItem* parent = selectedNode();
    if (!parent) return;
    if (imageIndex(parent) == Leaf) parent = parent->parent();
    if (!parent) return;
    const QString parentKey = keyOf(parent);
    QString name = QStringLiteral("New Folder");
    // Each test looks at the name set by the pass before. If New Folder and New Folder1 exist, k =
    // 1 sets New Folder1, k = 2 sets New Folder2, and the test at k = 3 ends the loop. The last
    // name set here is New Folder49; New Folder50 is taken without a test, and createFolder() has
    // the last word on it.
    for (int k = 1; k < 50 && FileOperations::exists(TreePaths::childKey(parentKey, name)); ++k)
        name = QStringLiteral("New Folder%1").arg(k);
    if (FileOperations::exists(TreePaths::childKey(parentKey, name)))
        name = QStringLiteral("New Folder50");
    const QString path = TreePaths::childKey(parentKey, name);
    if (const int error = FileOperations::createFolder(path)) {
        Dialogs::message(owner(), QStringLiteral("Error: ") + path + CrLf +
                                      AppPaths::systemErrorText(error));
        return;
    }
    if (imageIndex(parent) == Closed) {
        // Open the folder so that the new one shows among all the others.
        ToggleTreeNode(parent);
    } else if (!node(path)) {
        insertSorted(parent, newNode(path, name, QStringLiteral("closed")));
        settingExpansion = true;
        parent->setExpanded(true);
        settingExpansion = false;
    }
    // In the closed case the node was made by ToggleTreeNode() from a new listing, so it has to be
    // found by its key, and it may be absent if that listing failed.
    QTreeWidgetItem* created = node(path);
    if (!created) return;
    selectNode(created);
    TreeView1->scrollToItem(created);
    // Timer1_Timer() opens the name editor on the selected node at once, so the node has to be
    // selected first.
    Timer1_Timer();
    if (nodeCount() > 32767) warnLimit();
}

void DiskTree::mnuTreeDelete_Click() {
    DeleteTreeItems(true);
}

void DiskTree::DeleteTreeItems(bool useRecycleBin) {
    BusyPointer busy;
    QStringList paths;
    for (QTreeWidgetItem* item : checkedNodes()) {
        if (imageIndex(item) == Root) continue; // the drive itself is never deleted
        // One undecodable name stops the whole command here, before any path has been deleted.
        if (refuseUndecodable(owner(), item)) return;
        paths << keyOf(item);
    }
    // A checked drive adds no path, so a checkmark on it alone counts as none and the selected
    // node is used.
    if (paths.isEmpty()) {
        QTreeWidgetItem* item = selectedNode();
        if (item && imageIndex(item) != Root) {
            if (refuseUndecodable(owner(), item)) return;
            // PruneDeletedNodes() looks only at checked nodes, so the selected node needs a
            // checkmark to be taken out of the tree afterwards.
            item->setCheckState(0, Qt::Checked);
            makeVisible(item);
            paths << keyOf(item);
        } else if (item) {
            Dialogs::message(owner(),
                             QStringLiteral("Please checkmark the items you want to delete"),
                             Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
        }
    }
    if (paths.isEmpty()) return;
    // The result is not used: PruneDeletedNodes() asks the disk about each path, which also covers
    // a deletion that stopped half way.
    ShellDeletePaths(paths, useRecycleBin);
    PruneDeletedNodes();
}

void DiskTree::mnuRCTreeDelete_Click() {
    QTreeWidgetItem* item = selectedNode();
    if (!item || imageIndex(item) == Root) return;
    if (refuseUndecodable(owner(), item)) return;
    const QString key = keyOf(item);
    ShellDeletePaths({key}, true);
    if (!FileOperations::exists(key)) {
        if ((item = node(key))) {
            forget(item);
            delete item;
        }
    }
    focusTree();
}

bool DiskTree::ShellDeletePaths(const QStringList& paths, bool useRecycleBin) {
    const bool toTrash = useRecycleBin && !host.deletePermanently();
    return FileOperations::deletePaths(owner(), paths, toTrash) == FileOperations::Result::Done;
}

void DiskTree::PruneDeletedNodes() {
    {
        BusyPointer busy;
        QStringList keys;
        for (QTreeWidgetItem* item : checkedNodes())
            if (imageIndex(item) != Root) keys << keyOf(item);
        EventYield yield = longLoopYield();
        for (const QString& key : keys) {
            yield();
            QTreeWidgetItem* item = node(key);
            // Deleting a folder's item deletes its child items too, so a checked node below it
            // must be looked up by key and not held as a pointer. A path still on disk keeps its
            // node.
            if (!item || FileOperations::exists(key)) continue;
            forget(item);
            delete item;
        }
    }
    focusTree();
}
