/*
 * Handles drags out of the tree and into it. startDrag() offers the checked nodes as a list of
 * file URLs that is built on first request, and afterwards takes out the nodes whose files are
 * gone. For an incoming drag dragOver() keeps the folder under the pointer in highlight and starts
 * Timer2 near the upper or lower edge to scroll; drop() then copies or moves into highlight and
 * reads that folder again. dragAllowed goes back to 0 when the tree's own drag ends, and
 * dragOver() uses it to tell such a drag from a foreign one.
 */
#include "disktree/DiskTree.h"

#include "disktree/DiskTreeDetail.h"
#include "disktree/FileOperations.h"
#include "disktree/TreeHost.h"
#include "disktree/TreePaths.h"

#include <QFileInfo>
#include <QMimeData>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <functional>

using namespace DiskTreeDetail;

namespace {

// The file list of a drag from the tree, made when a receiver first asks for it.
class TreeMimeData : public QMimeData {
public:
    explicit TreeMimeData(std::function<QList<QUrl>()> make) : make(std::move(make)) {}
    QStringList formats() const override { return {QStringLiteral("text/uri-list")}; }
    bool hasFormat(const QString& mimeType) const override {
        return mimeType == QLatin1String("text/uri-list");
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType) const override {
        if (mimeType != QLatin1String("text/uri-list")) return {};
        // The flag, not an empty list, records that make() has run, so a drag without files is not
        // gathered twice. The two members are mutable because this method is const.
        if (!made) {
            made = true;
            urls = make();
        }
        QList<QVariant> list;
        for (const QUrl& url : urls)
            list << url;
        return list;
    }

private:
    std::function<QList<QUrl>()> make;
    mutable bool made = false;
    mutable QList<QUrl> urls;
};

} // namespace

// ---- drag and drop ----------------------------------------------------------------------

void DiskTree::startDrag() {
    // Alt alone allows no effect, so no receiver could take the drag.
    if (dragAllowed == 0) return;
    const Qt::DropActions actions =
        dragAllowed == 3 ? (Qt::CopyAction | Qt::MoveAction) : Qt::DropActions(Qt::CopyAction);
    runDrag(dragMimeData(), actions);
    dragCompleted();
}

QMimeData* DiskTree::dragMimeData() {
    return new TreeMimeData([this] {
        BusyPointer busy;
        QList<QUrl> urls;
        for (QTreeWidgetItem* item : checkedNodes())
            urls << QUrl::fromLocalFile(keyOf(item));
        if (urls.isEmpty()) {
            if (QTreeWidgetItem* item = selectedNode()) {
                // The checkmark lets PruneDeletedNodes() find this node after a move, and from
                // then on keeps dragOver() from taking it as its own target.
                item->setCheckState(0, Qt::Checked);
                urls << QUrl::fromLocalFile(keyOf(item));
            }
        }
        return urls;
    });
}

void DiskTree::dragCompleted() {
    dragAllowed = 0;
    PruneDeletedNodes();
}

bool DiskTree::dragOver(const QMimeData* data, const QPoint& pos, bool leaving) {
    auto setHighlight = [this](QTreeWidgetItem* item) {
        if (item == highlight) return;
        highlight = item;
        TreeView1->viewport()->update();
    };
    if (leaving || !data || !data->hasUrls()) {
        setHighlight(nullptr);
        Timer2->stop();
        return false;
    }
    QTreeWidgetItem* item = TreeView1->itemAt(pos);
    if (!item) {
        setHighlight(nullptr);
    } else {
        // Files are no targets. During the tree's own drag a checked folder is none either, since
        // it is among the things being dragged; in a drag from outside its checkmark does not
        // matter.
        const bool target = imageIndex(item) != Leaf && (dragAllowed == 0 || !isChecked(item));
        setHighlight(target ? item : nullptr);
        TreeView1->scrollToItem(item);
    }
    lastDragPos = pos;
    const int tpp = twipsPerPixel(TreeView1);
    const int height = TreeView1->viewport()->height();
    // The edge zones are given in twips. At 96 dpi tpp is 1440 / 96 = 15, so the upper zone is 200
    // / 15 = 13 pixels (y from 1 to 12) and the lower one 450 / 15 = 30; with a height of 400 that
    // is y from 371 to 399.
    if (pos.y() > 0 && pos.y() < 200 / tpp) {
        scrollDirection = -1;
        Timer2->start();
    } else if (pos.y() > height - 450 / tpp && pos.y() < height) {
        scrollDirection = 1;
        Timer2->start();
    } else {
        Timer2->stop();
    }
    return highlight != nullptr;
}

void DiskTree::Timer2_Timer() {
    // The node is taken before the bar moves, since another one may lie at that point afterwards.
    // Stopping the timer limits each start to one step.
    QTreeWidgetItem* item = TreeView1->itemAt(lastDragPos);
    Timer2->stop();
    QScrollBar* bar = TreeView1->verticalScrollBar();
    if (scrollDirection < 0) {
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        if (!item) return;
        QTreeWidgetItem* parent = item->parent();
        QTreeWidgetItem* previous = nullptr;
        if (parent) {
            const int i = parent->indexOfChild(item);
            if (i > 0) previous = parent->child(i - 1);
        }
        // The node to bring into view is the last child of the previous sibling, else that
        // sibling, else the parent. For the third child, whose previous sibling has four children,
        // it is child(3) of the parent's child(1).
        QTreeWidgetItem* show = parent;
        if (previous) {
            show = previous;
            if (previous->childCount() > 0) show = previous->child(previous->childCount() - 1);
        }
        if (show) TreeView1->scrollToItem(show);
    } else if (scrollDirection > 0) {
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        if (!item) return;
        QTreeWidgetItem* show = item->childCount() > 0 ? item->child(0) : nullptr;
        if (!show && item->parent()) {
            const int i = item->parent()->indexOfChild(item);
            if (i + 1 < item->parent()->childCount()) show = item->parent()->child(i + 1);
        }
        if (show) TreeView1->scrollToItem(show);
    }
}

Qt::DropAction DiskTree::drop(const QMimeData* data, Qt::DropActions offered,
                              Qt::KeyboardModifiers modifiers) {
    Qt::DropAction effect = Qt::IgnoreAction;
    QTreeWidgetItem* target = highlight;
    if (target && offered != Qt::IgnoreAction && data && data->hasUrls()) {
        BusyPointer busy;
        TreeView1->scrollToItem(target);
        QStringList sources;
        for (const QUrl& url : data->urls())
            if (url.isLocalFile()) sources << url.toLocalFile();
        const bool move = (modifiers & Qt::ShiftModifier) && (offered & Qt::MoveAction);
        const bool copy = !move && (offered & Qt::CopyAction);
        if ((move || copy) && !sources.isEmpty()) {
            const QString folder = keyOf(target);
            const FileOperations::Result result = FileOperations::transfer(
                owner(), move ? FileOperations::Transfer::Move : FileOperations::Transfer::Copy,
                sources, folder);
            // What a move took away, even part way, now lives in the target folder.
            if (move)
                for (const QString& source : sources) {
                    const QString moved = TreePaths::childKey(folder, QFileInfo(source).fileName());
                    // A source counts as moved only if it has left its old place and its name
                    // exists in the folder. Files moved before a failure are thus still reported
                    // to the host, while effect stays IgnoreAction.
                    if (!QFileInfo::exists(source) && QFileInfo::exists(moved))
                        host.pathMoved(source, moved);
                }
            if (result == FileOperations::Result::Done)
                effect = move ? Qt::MoveAction : Qt::CopyAction;
        }
    }
    Timer2->stop();
    focusTree();
    if (highlight) {
        // Show what arrived; the drive's own folder is read again without closing the tree.
        QTreeWidgetItem* item = highlight;
        const QString key = keyOf(item);
        switch (imageIndex(item)) {
        case Open:
            ReloadTreeNode(item);
            break;
        case Root:
            // The drive is refilled by hand because ReloadTreeNode() would rebuild the whole tree
            // around a new drive node. ListFolder() must come before AddTreeNodes(), which reads
            // the listing it leaves behind.
            removeChildren(item);
            ListFolder(key);
            AddTreeNodes(key);
            break;
        default:
            ToggleTreeNode(item);
            break;
        }
    }
    highlight = nullptr;
    TreeView1->viewport()->update();
    return effect;
}
