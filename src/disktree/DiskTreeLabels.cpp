/*
 * Edits node names in place and carries them over to the disk. Timer1_Timer() saves the old name
 * and opens the editor; the delegate puts the typed text into pendingText instead of the node, and
 * the closeEditor signal passes it on to TreeView1_AfterLabelEdit(). That method renames on disk
 * and reads the parent folder again, or restarts Timer1 for another try. savedLabel keeps the name
 * from before the first try across the retries, and editing points to the node whose editor is
 * open.
 */
#include "disktree/DiskTree.h"

#include "disktree/DiskTreeDetail.h"
#include "disktree/FileOperations.h"
#include "disktree/TreeHost.h"
#include "disktree/TreePaths.h"
#include "platform/AppPaths.h"

#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <cerrno>
#include <functional>

using namespace DiskTreeDetail;

namespace {

// Paints the drop highlight and hands finished label edits to the tree.
class LabelDelegate : public QStyledItemDelegate {
public:
    // pending, hasPending and icons are borrowed from the tree and must outlive the delegate;
    // icons is indexed from 0 to 3 by the node's state.
    LabelDelegate(QObject* parent, std::function<QTreeWidgetItem*()> highlight, QString* pending,
                  bool* hasPending, const QIcon* icons)
        : QStyledItemDelegate(parent), highlight(std::move(highlight)), pending(pending),
          hasPending(hasPending), icons(icons) {}

    // The picture follows the node's kind; the items do not carry one each.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->icon = icons[index.data(DiskTree::StateRole).toULongLong() & 3];
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize = QSize(16, 16);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem o(option);
        const QTreeWidgetItem* h = highlight();
        // A delegate gets an index, not an item, so the highlighted node is recognised by its key.
        if (h && index.data(DiskTree::KeyRole).toString() == DiskTree::keyOf(h))
            o.state |= QStyle::State_Selected;
        QStyledItemDelegate::paint(painter, o, index);
    }
    // What the user typed stays while the item changes under the editor.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (editor->property("labelStarted").toBool()) return;
        editor->setProperty("labelStarted", true);
        QStyledItemDelegate::setEditorData(editor, index);
    }
    // The tree renames on disk first; the label changes when the folder is read again.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override {
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            *pending = line->text();
            *hasPending = true;
        }
    }

private:
    std::function<QTreeWidgetItem*()> highlight;
    QString* pending;
    bool* hasPending;
    const QIcon* icons;
};

} // namespace

// ---- label editing ----------------------------------------------------------------------

void DiskTree::installLabelEditing() {
    auto* delegate = new LabelDelegate(
        TreeView1, [this] { return highlight; }, &pendingText, &hasPendingText, icons);
    TreeView1->setItemDelegate(delegate);
    connect(delegate, &QAbstractItemDelegate::closeEditor, this, [this] {
        // On a commit setModelData() has run before this signal, on Escape it has not, so the flag
        // tells the two apart. Both members are copied and cleared here so that the next edit
        // starts without old text.
        const bool committed = hasPendingText;
        const QString text = pendingText;
        hasPendingText = false;
        pendingText.clear();
        // After the view has finished with its editor.
        QTimer::singleShot(0, this,
                           [this, committed, text] { TreeView1_AfterLabelEdit(!committed, text); });
    });
}

void DiskTree::mnuTreeRename_Click() {
    QTreeWidgetItem* item = selectedNode();
    if (!item) return;
    if (imageIndex(item) == Root) {
        Dialogs::message(owner(), QStringLiteral("Cannot rename the drive from this application."),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
        return;
    }
    Timer1_Timer();
}

void DiskTree::Timer1_Timer() {
    // A rejected name starts Timer1 again; stopping it here keeps it to one run per start, and
    // drops a waiting start when this method is called directly.
    Timer1->stop();
    QTreeWidgetItem* item = selectedNode();
    if (!item || imageIndex(item) == Root) return;
    if (refuseUndecodable(owner(), item)) return;
    TreeView1_BeforeLabelEdit();
    // Remembers the node for TreeView1_AfterLabelEdit(), as the selection may be another by then.
    editing = item;
    TreeView1->scrollToItem(item);
    TreeView1->editItem(item, 0);
}

void DiskTree::TreeView1_BeforeLabelEdit() {
    // After a rejected name the node may show that name, so an old name already saved is not
    // overwritten.
    if (savedLabel.isEmpty())
        if (QTreeWidgetItem* item = selectedNode()) savedLabel = item->text(0);
}

void DiskTree::TreeView1_AfterLabelEdit(bool cancelled, const QString& newText) {
    QTreeWidgetItem* item = editing ? editing : selectedNode();
    editing = nullptr;
    if (!item || imageIndex(item) == Root) return;
    if (cancelled) {
        // This matters after a failed try, which has left the refused name on the node.
        if (!savedLabel.isEmpty()) item->setText(0, savedLabel);
        savedLabel.clear();
        return;
    }
    if (newText.isEmpty()) {
        Dialogs::message(owner(),
                         QStringLiteral("You must enter a value, or hit Escape to cancel."),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
        selectNode(item);
        Timer1->start();
        return;
    }
    const QString oldName = savedLabel.isEmpty() ? item->text(0) : savedLabel;
    if (newText == oldName) {
        item->setText(0, oldName);
        savedLabel.clear();
        return;
    }
    const QString folderKey = parentFolderKey(item);
    const QString oldPath = keyOf(item);
    const QString newPath = TreePaths::childKey(folderKey, newText);
    item->setText(0, newText);
    QString reason;
    // error stays 0 when the text itself is refused, before the disk is touched. After such a
    // name, or EEXIST, another name can help, so the editor opens again below; after any other
    // error the folder is read again and the node returns under its old name. For example, a/b
    // reopens the editor, while EACCES does not.
    int error = 0;
    if (newText.contains(QLatin1Char('/')))
        reason = QStringLiteral("A name cannot contain \"/\".");
    else if (newText == QLatin1String(".") || newText == QLatin1String(".."))
        reason = QStringLiteral("The names \".\" and \"..\" are reserved.");
    else if ((error = FileOperations::renameEntry(oldPath, newPath)) != 0)
        reason = AppPaths::systemErrorText(error);
    if (!reason.isEmpty()) {
        Dialogs::message(owner(), QStringLiteral("Error: ") + newText + CrLf + reason,
                         Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
        if (error == EEXIST || error == 0) {
            // The name from before the edit stays saved; Escape brings it back.
            if ((item = node(oldPath))) {
                selectNode(item);
                Timer1->start();
            }
            return;
        }
    }
    if (reason.isEmpty()) host.pathMoved(oldPath, newPath);
    // Read the folder again so that keys follow the new name.
    QTreeWidgetItem* parent = node(folderKey);
    // Reading the folder again replaces its nodes, so item is no longer valid after this point and
    // the renamed node is found by its path.
    if (parent && imageIndex(parent) == Root) {
        removeChildren(parent);
        ListFolder(folderKey);
        AddTreeNodes(folderKey);
    } else if (parent) {
        ReloadTreeNode(parent);
    }
    savedLabel.clear();
    if (QTreeWidgetItem* renamed = node(reason.isEmpty() ? newPath : oldPath)) {
        selectNode(renamed);
        TreeView1->scrollToItem(renamed);
    }
}
