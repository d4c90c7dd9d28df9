#include "disktree/DiskTree.h"

#include "disktree/DiskTreeDetail.h"
#include "disktree/FileOperations.h"
#include "disktree/TreeHost.h"
#include "disktree/TreePaths.h"
#include "platform/AppPaths.h"

#include <QComboBox>
#include <QDir>
#include <QTreeWidget>
#include <algorithm>
#include <cerrno>
#include <unistd.h>
#include <vector>

using namespace DiskTreeDetail;

// ---- loading ----------------------------------------------------------------------------

bool DiskTree::ChangeToDir(const QString& path) {
    if (path.isEmpty()) {
        Dialogs::message(owner(), QStringLiteral("Please enter the directory to CD"));
        return false;
    }
    if (::chdir(QFile::encodeName(path).constData()) != 0) {
        Dialogs::message(owner(),
                         QStringLiteral("Folder: ") + path + CrLf +
                             AppPaths::systemErrorText(errno) + CrLf +
                             QStringLiteral("Cannot resolve to this folder"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
        return false;
    }
    return true;
}

void DiskTree::ListFolder(const QString& path) {
    ClearFolderListing();
    bool current = true;
    // An empty path lists root without changing the current directory.
    if (!path.isEmpty()) current = ChangeToDir(path);
    EventYield yield = longLoopYield();
    folderListing.list(path.isEmpty() ? root : path, [&yield] { yield(); });
    // A folder that could be entered but not read says so; one that could not be entered
    // has been reported already.
    if (folderListing.error && current)
        Dialogs::fileError(owner(), QStringLiteral("Error: "), path.isEmpty() ? root : path,
                           AppPaths::systemErrorText(folderListing.error));
}

void DiskTree::AddTreeNodes(const QString& parentKey) {
    // With an empty listing this creates the drive node, so callers clear folderListing first when
    // they want one; if the node exists already, nothing happens.
    if (parentKey.compare(root, Qt::CaseInsensitive) == 0 && folderListing.names.isEmpty()) {
        if (rootNode()) return;
        QTreeWidgetItem* item = newNode(root, root, QStringLiteral("root"));
        TreeView1->addTopLevelItem(item);
        return;
    }
    // A copy (shared, not duplicated) that stays as it is whatever runs while the loop yields.
    const FolderListing listing = folderListing;
    const int n = listing.size();
    if (n == 0) return;
    QTreeWidgetItem* parent = node(parentKey);
    if (!parent) return;
    const Qt::CheckState checked = parent->checkState(0);
    // Sorted once, on names folded in advance: asking the items for their text in every
    // comparison costs more than reading the folder.
    struct Child {
        QString folded;
        // Points into listing, the local copy above, which outlives the sort.
        const QString* name;
        QTreeWidgetItem* item;
    };
    std::vector<Child> children;
    children.reserve(size_t(n));
    QTreeWidgetItem* last = nullptr;
    EventYield yield = longLoopYield();
    for (int i = 0; i < n; ++i) {
        yield();
        const QString& name = listing.names.at(i);
        const QString key = TreePaths::childKey(parentKey, name);
        if (byKey.contains(key)) continue; // two undecodable names that read alike
        const int attributes = listing.attributes.at(i);
        const bool folder = attributes & FolderListing::Directory;
        QTreeWidgetItem* item =
            newNode(key, name, folder ? QStringLiteral("closed") : QStringLiteral("leaf"));
        // Files take over the parent's checkmark; subfolders do not.
        if (!folder) item->setCheckState(0, checked);
        if (attributes & FolderListing::Undecodable) item->setData(0, UndecodableRole, true);
        children.push_back({name.toCaseFolded(), &name, item});
        last = item;
    }
    if (node(parentKey) != parent) {
        // The folder went while the loop yielded: its new children go with it.
        for (const Child& c : children) {
            const QString key = keyOf(c.item);
            // While the loop yielded, the key may have gone to a newer node, so the entry is
            // removed only if it still leads to this one. The new items have no parent yet and
            // must be deleted here.
            if (byKey.value(key) == c.item) byKey.remove(key);
            delete c.item;
        }
        return;
    }
    // An empty parent takes all its children in one call after sorting. The order is that of
    // lessName(): b, A and a fold to b, a and a, which gives A, a, b. If the parent has children
    // already, the new ones are inserted one at a time.
    if (parent->childCount() == 0) {
        std::sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
            return a.folded != b.folded ? a.folded < b.folded : *a.name < *b.name;
        });
        QList<QTreeWidgetItem*> items;
        items.reserve(n);
        for (const Child& c : children)
            items << c.item;
        parent->addChildren(items);
    } else {
        for (const Child& c : children)
            insertSorted(parent, c.item);
    }
    makeVisible(last);
    if (n > 32767) warnLimit();
}

// The pointer is taken by reference because reloading the drive clears the tree and makes a new
// drive node. The caller's pointer then leads to that node, or is null if the node went while the
// listing yielded.
void DiskTree::ReloadTreeNode(QTreeWidgetItem*& item) {
    if (!item) return;
    BusyPointer busy;
    const bool isRoot = imageIndex(item) == Root;
    if (!isRoot) {
        removeChildren(item);
    } else {
        clearTree();
        ClearFolderListing();
        AddTreeNodes(root);
        item = rootNode();
        selectNode(item);
    }
    if (!item) return;
    const QString key = keyOf(item);
    const bool open = imageIndex(item) == Open;
    if (open)
        ListFolder(key);
    else if (isRoot)
        ListFolder(QString());
    item = node(key);
    if (!item) return;
    if ((open || isRoot) && !folderListing.names.isEmpty()) {
        AddTreeNodes(key);
    } else {
        makeVisible(item);
    }
    item = node(key);
    if (!item) return;
    settingExpansion = true;
    item->setExpanded(open || isRoot);
    settingExpansion = false;
}

// The pointer is passed by value, so after toggling the drive node a caller's own pointer is stale
// and must be fetched again with rootNode().
void DiskTree::ToggleTreeNode(QTreeWidgetItem* item) {
    if (!item) {
        Dialogs::message(owner(), QStringLiteral("no Selection to enumerate"));
        return;
    }
    switch (imageIndex(item)) {
    case Root:
        ChangeToDir(root);
        ReloadTreeNode(item);
        break;
    case Closed:
        // The picture has to change before the reload, which goes by it: Open lists and expands
        // the folder, Closed leaves it empty and collapsed.
        setImage(item, QStringLiteral("open"));
        ReloadTreeNode(item);
        break;
    case Open:
        setImage(item, QStringLiteral("closed"));
        ReloadTreeNode(item);
        break;
    default:
        break;
    }
}

void DiskTree::setDrive(const QString& drive) {
    int index = Drive1->findText(drive);
    if (index < 0) {
        Drive1->addItem(drive);
        index = Drive1->count() - 1;
    }
    Drive1->setCurrentIndex(index);
    Drive1_Change();
}

void DiskTree::Drive1_Change() {
    // A new drive would take away the nodes a yielding loop works on.
    if (yielding()) return;
    const QString drive = Drive1->currentText();
    if (drive.isEmpty()) return;
    QString remembered = QDir::currentPath();
    if (!TreePaths::isWithin(remembered, drive)) remembered = drive;
    if (::chdir(QFile::encodeName(drive).constData()) != 0) {
        Dialogs::message(owner(), AppPaths::systemErrorText(errno), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Exclamation);
        // Falls back on /, and the test keeps a failure on / itself from leading back here without
        // end. root still names the old drive at this point.
        if (drive != QLatin1String("/")) setDrive(QStringLiteral("/"));
        return;
    }
    root = drive;
    {
        BusyPointer busy;
        clearTree();
        ClearFolderListing();
        AddTreeNodes(root);
        ToggleTreeNode(rootNode());
        ChangeToDir(remembered);
        if (QTreeWidgetItem* here = node(QDir::currentPath())) makeVisible(here);
        if (host.treeSync()) TreeSyncWithCurDir();
        ChangeToDir(remembered);
    }
}

bool DiskTree::showFolder(const QString& path) {
    const QString current = QDir::currentPath();
    if (yielding() || !QDir::setCurrent(path)) return false;
    // The drive is the one that holds the folder most closely (the home folder for one in it),
    // whichever the selector showed; then the tree opens down to the folder.
    QStringList driveList;
    for (int i = 0; i < Drive1->count(); ++i)
        driveList << Drive1->itemText(i);
    const QString drive = TreePaths::driveOf(QDir::currentPath(), driveList);
    if (!rootNode() || root != drive) setDrive(drive);
    TreeSyncWithCurDir();
    QTreeWidgetItem* here = findNode(QDir::currentPath());
    if (!here || (imageIndex(here) != Open && imageIndex(here) != Root)) TreeSyncWithCurDir();
    QDir::setCurrent(current);
    return true;
}

QString DiskTree::shownFolder() const {
    QTreeWidgetItem* item = selectedNode();
    if (item && imageIndex(item) == Leaf) item = item->parent();
    return item ? keyOf(item) : QString();
}

void DiskTree::TreeSyncWithCurDir() {
    // Asked for from outside while a loop of the tree yields: the tree follows next time.
    if (yielding()) return;
    const QString current = QDir::currentPath();
    QStringList driveList;
    for (int i = 0; i < Drive1->count(); ++i)
        driveList << Drive1->itemText(i);
    // Without a drive node this may do no more than load the drive; mnuTreeSync_Click() calls a
    // second time for that reason.
    if (!rootNode()) {
        const QString selected = Drive1->currentText();
        if (selected.isEmpty() || !TreePaths::isWithin(current, selected))
            setDrive(TreePaths::driveOf(current, driveList));
        else
            Drive1_Change();
        return;
    }
    if (!TreePaths::isWithin(current, root)) {
        setDrive(TreePaths::driveOf(current, driveList));
        return;
    }
    BusyPointer busy;
    const QStringList chain = TreePaths::keyChain(root, current);
    QTreeWidgetItem* here = findNode(current);
    if (here && imageIndex(here) == Open) {
        ReloadTreeNode(here);
    } else {
        // From the deepest folder already shown, open downwards.
        int start = int(chain.size()) - 1;
        // The search ends at index 0, the drive itself, at the latest.
        while (start > 0 && !findNode(chain.at(start)))
            --start;
        QString key = keyOf(findNode(chain.at(start)));
        for (int i = start; i < chain.size(); ++i) {
            if (i > start) {
                // The next name below the folder actually found, whatever case it had.
                key = TreePaths::childKey(key, chain.at(i).mid(chain.at(i).lastIndexOf('/') + 1));
            }
            QTreeWidgetItem* step = findNode(key);
            if (!step) break; // a hidden or vanished folder: nothing deeper is shown
            // The key is taken before the node is toggled, since toggling the drive replaces its
            // node. It also carries the spelling found in the tree: if the node is /SRV, the chain
            // entry /srv/data gives the name data, which is joined to /SRV.
            key = keyOf(step);
            selectNode(step);
            if (imageIndex(step) == Open)
                ReloadTreeNode(step);
            else
                ToggleTreeNode(step);
        }
        if (QTreeWidgetItem* deepest = node(key)) {
            selectNode(deepest);
            TreeView1->scrollToItem(deepest);
        }
    }
    // ListFolder() entered the folders opened above, so the starting directory is set again.
    ChangeToDir(current);
}

void DiskTree::mnuTreeRefresh_Click() {
    QTreeWidgetItem* item = selectedNode();
    if (!item) {
        focusTree();
        return;
    }
    if (imageIndex(item) == Leaf) item = item->parent();
    // Climbs to the nearest folder that is open in the tree and still exists on disk, or to the
    // drive. With /srv open and /srv/data closed, a refresh on /srv/data reads /srv.
    while (item && imageIndex(item) != Root &&
           (!FileOperations::isFolder(keyOf(item)) || imageIndex(item) != Open))
        item = item->parent();
    if (!item) item = rootNode();
    ReloadTreeNode(item);
    focusTree();
}
