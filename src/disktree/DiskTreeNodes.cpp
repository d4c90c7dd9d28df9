/*
 * Keeps the items of a tree widget and an index from key to item in step. newNode creates an item
 * and records it in byKey, insertSorted gives it a place among its siblings, and forget takes it
 * out of the index before removeChildren deletes it. Lookups and lists read the index rather than
 * the widget, so an item deleted without forget or clearTree would leave a dangling pointer
 * behind. The remaining methods handle selection, scrolling and locking the commands while a long
 * loop lets events through.
 */
#include "disktree/DiskTree.h"

#include "disktree/DiskTreeDetail.h"
#include "disktree/TreeHost.h"

#include <QMenu>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>

using namespace DiskTreeDetail;

// ---- the model -------------------------------------------------------------------------

QString DiskTree::keyOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, KeyRole).toString() : QString();
}

QString DiskTree::imageOf(const QTreeWidgetItem* item) {
    const int i = imageIndex(item);
    return i >= 0 && i < 4 ? QString::fromLatin1(ImageKeys[i]) : QString();
}

bool DiskTree::isChecked(const QTreeWidgetItem* item) {
    return item && item->checkState(0) == Qt::Checked;
}

QTreeWidgetItem* DiskTree::rootNode() const {
    return TreeView1->topLevelItem(0);
}

QTreeWidgetItem* DiskTree::node(const QString& key) const {
    return byKey.value(key);
}

// An exact key wins. Otherwise every key is compared without regard to case, and of several
// matches the node created first is taken, so the answer does not depend on the order of the
// index.
QTreeWidgetItem* DiskTree::findNode(const QString& key) const {
    if (QTreeWidgetItem* exact = byKey.value(key)) return exact;
    QTreeWidgetItem* first = nullptr;
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
        if (it.key().compare(key, Qt::CaseInsensitive) == 0 &&
            (!first || it.value()->data(0, StateRole).toULongLong() <
                           first->data(0, StateRole).toULongLong()))
            first = it.value();
    return first;
}

// Order here means order of creation, not position on screen: the serial number fills the high
// bits of StateRole, so the image bits below it never decide between two nodes.
QList<QTreeWidgetItem*> DiskTree::nodesInOrder() const {
    QList<QTreeWidgetItem*> all = byKey.values();
    std::sort(all.begin(), all.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return a->data(0, StateRole).toULongLong() < b->data(0, StateRole).toULongLong();
    });
    return all;
}

QList<QTreeWidgetItem*> DiskTree::checkedNodes() const {
    QList<QTreeWidgetItem*> checked;
    for (QTreeWidgetItem* item : nodesInOrder())
        if (isChecked(item)) checked << item;
    return checked;
}

QTreeWidgetItem* DiskTree::selectedNode() const {
    const QList<QTreeWidgetItem*> selected = TreeView1->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void DiskTree::selectNode(QTreeWidgetItem* item) {
    if (!item) return;
    TreeView1->setCurrentItem(item);
    item->setSelected(true);
}

// The new item belongs to no tree yet; the caller has to place it, though node() can already find
// it by key.
QTreeWidgetItem* DiskTree::newNode(const QString& key, const QString& text, const QString& image) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, text);
    item->setData(0, KeyRole, key);
    // The two low bits stay free for the image index. The third node, for example, starts at 3 <<
    // 2 = 12.
    item->setData(0, StateRole, qulonglong(++serial) << 2);
    item->setCheckState(0, Qt::Unchecked);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    if (image != QLatin1String("root")) flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    setImage(item, image);
    byKey.insert(key, item);
    return item;
}

// Changes the picture and leaves the creation order alone: with a stored 13 (serial 3, image 1)
// and new image 2, the mask gives 12 and the result is 14. A name that matches none of the first
// three keys ends up as index 3.
void DiskTree::setImage(QTreeWidgetItem* item, const QString& image) {
    int i = 0;
    while (i < 3 && image.compare(QLatin1String(ImageKeys[i]), Qt::CaseInsensitive) != 0)
        ++i;
    const qulonglong order = item->data(0, StateRole).toULongLong() & ~qulonglong(3);
    item->setData(0, StateRole, order | qulonglong(i));
    item->setChildIndicatorPolicy(i == Closed ? QTreeWidgetItem::ShowIndicator
                                  : i == Leaf ? QTreeWidgetItem::DontShowIndicator
                                              : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// Binary search, so the children must already be sorted by lessName. Adding d to a, c, e probes c,
// then e, and inserts at 2. A name equal to existing ones goes in front of them.
void DiskTree::insertSorted(QTreeWidgetItem* parent, QTreeWidgetItem* child) {
    int low = 0, high = parent->childCount();
    while (low < high) {
        const int mid = (low + high) / 2;
        if (lessName(parent->child(mid)->text(0), child->text(0)))
            low = mid + 1;
        else
            high = mid;
    }
    parent->insertChild(low, child);
}

// Drops the whole subtree from the index and clears the remembered pointers into it. Nothing is
// deleted here, so the caller can still use the items.
void DiskTree::forget(QTreeWidgetItem* item) {
    for (int i = 0; i < item->childCount(); ++i)
        forget(item->child(i));
    byKey.remove(keyOf(item));
    if (item == highlight) highlight = nullptr;
    if (item == editing) editing = nullptr;
    if (item == pressItem) pressItem = nullptr;
}

// Forgetting must come before deleting, because forget reads the keys from the items. The item
// itself stays, both in the tree and in the index.
void DiskTree::removeChildren(QTreeWidgetItem* item) {
    for (int i = 0; i < item->childCount(); ++i)
        forget(item->child(i));
    qDeleteAll(item->takeChildren());
}

void DiskTree::clearTree() {
    byKey.clear();
    highlight = editing = pressItem = nullptr;
    TreeView1->clear();
}

void DiskTree::makeVisible(QTreeWidgetItem* item) {
    if (!item) return;
    // The flag is up exactly while the ancestors are expanded, so code that tests it can tell this
    // expansion from one made by the user.
    settingExpansion = true;
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    settingExpansion = false;
    TreeView1->scrollToItem(item);
}

QString DiskTree::parentFolderKey(QTreeWidgetItem* item) const {
    return item && item->parent() ? keyOf(item->parent()) : root;
}

void DiskTree::focusTree() {
    TreeView1->setFocus();
}

EventYield DiskTree::longLoopYield() {
    return EventYield(yieldSlice, [this](bool yielding) { holdCommands(yielding); });
}

// Yields can nest, so the depth is counted: two nested ones go 1, 2, 1, 0, and the commands come
// back at 0. Each call with true needs its matching call with false, or the toolbar and menu stay
// disabled.
void DiskTree::holdCommands(bool yielding) {
    yieldDepth += yielding ? 1 : -1;
    const bool enabled = yieldDepth == 0;
    if (Toolbar3) Toolbar3->setEnabled(enabled);
    mnuRCTree->setEnabled(enabled);
    if (yieldGuard) yieldGuard(yielding);
}

QWidget* DiskTree::owner() const {
    QWidget* w = host.window();
    return w ? w : TreeView1->window();
}

void DiskTree::warnLimit() {
    Dialogs::message(owner(), LimitWarning, Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
}
