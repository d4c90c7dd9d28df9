#include "disktree/DiskTree.h"

#include "disktree/FileOperations.h"
#include "disktree/TreeHost.h"
#include "disktree/TreePaths.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/SystemLauncher.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <unistd.h>
#include <vector>

namespace {

const QString CrLf = QStringLiteral("\r\n");
const char* const ImageKeys[] = {"root", "closed", "open", "leaf"};
enum Image { Root, Closed, Open, Leaf };
// Marks a node whose name the system's encoding cannot give back; no file operation can
// reach it by that name.
constexpr int UndecodableRole = Qt::UserRole + 10;

// Names in the order the tree keeps them: without regard to case, then by case.
bool lessName(const QString& a, const QString& b) {
    const QString fa = a.toCaseFolded(), fb = b.toCaseFolded();
    return fa != fb ? fa < fb : a < b;
}

int imageIndex(const QTreeWidgetItem* item) {
    return item ? int(item->data(0, DiskTree::StateRole).toULongLong() & 3) : -1;
}

class BusyPointer {
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};

int twipsPerPixel(const QWidget* widget) {
    const int dpi = widget ? widget->logicalDpiY() : 96;
    return qMax(1, 1440 / qMax(1, dpi));
}

// Paints the drop highlight and hands finished label edits to the tree.
class LabelDelegate : public QStyledItemDelegate {
public:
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
    for (int i = 0; i < 4; ++i)
        icons[i] =
            QIcon(QStringLiteral(":/disktree/icons/%1.svg").arg(QLatin1String(ImageKeys[i])));

    TreeView1->setColumnCount(1);
    TreeView1->setHeaderHidden(true);
    TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setExpandsOnDoubleClick(false);
    TreeView1->setUniformRowHeights(true);
    TreeView1->setSortingEnabled(false);
    TreeView1->setDragDropMode(QAbstractItemView::NoDragDrop);
    TreeView1->setAcceptDrops(true);
    TreeView1->viewport()->setAcceptDrops(true);
    auto* delegate = new LabelDelegate(
        TreeView1, [this] { return highlight; }, &pendingText, &hasPendingText, icons);
    TreeView1->setItemDelegate(delegate);
    connect(delegate, &QAbstractItemDelegate::closeEditor, this, [this] {
        const bool committed = hasPendingText;
        const QString text = pendingText;
        hasPendingText = false;
        pendingText.clear();
        // After the view has finished with its editor.
        QTimer::singleShot(0, this,
                           [this, committed, text] { TreeView1_AfterLabelEdit(!committed, text); });
    });
    TreeView1->installEventFilter(this);
    TreeView1->viewport()->installEventFilter(this);

    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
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
        if (imageIndex(item) == Closed) ToggleTreeNode(item);
    });
    connect(TreeView1, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (settingExpansion) return;
        if (imageIndex(item) == Open) {
            ToggleTreeNode(item);
        } else if (imageIndex(item) == Root) {
            settingExpansion = true;
            item->setExpanded(true); // the root is never closed
            settingExpansion = false;
        }
    });

    for (const QString& drive : TreePaths::drives())
        Drive1->addItem(drive);
    // The selector names the current directory's drive; the tree itself stays empty until a
    // drive is chosen or the tree is synchronised.
    Drive1->setCurrentIndex(
        Drive1->findText(TreePaths::driveOf(QDir::currentPath(), TreePaths::drives())));
    connect(Drive1, &QComboBox::activated, this, [this] { Drive1_Change(); });

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &DiskTree::Timer1_Timer);
    Timer2 = new QTimer(this);
    Timer2->setInterval(200);
    connect(Timer2, &QTimer::timeout, this, &DiskTree::Timer2_Timer);

    runDrag = [this](QMimeData* data, Qt::DropActions actions) {
        auto* drag = new QDrag(TreeView1);
        drag->setMimeData(data);
        return drag->exec(actions, Qt::CopyAction);
    };

    buildPopup();
    buildToolbar();
}

DiskTree::~DiskTree() = default;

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
        const QString key = QString::fromLatin1(b.key);
        QAction* action = Toolbar3->addAction(
            QIcon(QStringLiteral(":/disktree/icons/%1.svg").arg(key)), QString::fromLatin1(b.tip));
        action->setObjectName(key);
        action->setToolTip(QString::fromLatin1(b.tip));
        connect(action, &QAction::triggered, this, [this, key] { Toolbar3_ButtonClick(key); });
    }
}

void DiskTree::Toolbar3_ButtonClick(const QString& key) {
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

QTreeWidgetItem* DiskTree::newNode(const QString& key, const QString& text, const QString& image) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, text);
    item->setData(0, KeyRole, key);
    item->setData(0, StateRole, qulonglong(++serial) << 2);
    item->setCheckState(0, Qt::Unchecked);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    if (image != QLatin1String("root")) flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    setImage(item, image);
    byKey.insert(key, item);
    return item;
}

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

void DiskTree::forget(QTreeWidgetItem* item) {
    for (int i = 0; i < item->childCount(); ++i)
        forget(item->child(i));
    byKey.remove(keyOf(item));
    if (item == highlight) highlight = nullptr;
    if (item == editing) editing = nullptr;
    if (item == pressItem) pressItem = nullptr;
}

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

void DiskTree::yield() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QWidget* DiskTree::owner() const {
    QWidget* w = host.window();
    return w ? w : TreeView1->window();
}

void DiskTree::warnLimit() {
    Dialogs::message(owner(), LimitWarning, Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
}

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
    if (!path.isEmpty()) current = ChangeToDir(path);
    folderListing.list(path.isEmpty() ? root : path);
    // A folder that could be entered but not read says so; one that could not be entered
    // has been reported already.
    if (folderListing.error && current)
        Dialogs::fileError(owner(), QStringLiteral("Error: "), path.isEmpty() ? root : path,
                           AppPaths::systemErrorText(folderListing.error));
}

void DiskTree::AddTreeNodes(const QString& parentKey) {
    if (parentKey.compare(root, Qt::CaseInsensitive) == 0 && folderListing.names.isEmpty()) {
        if (rootNode()) return;
        QTreeWidgetItem* item = newNode(root, root, QStringLiteral("root"));
        TreeView1->addTopLevelItem(item);
        return;
    }
    const int n = folderListing.size();
    if (n == 0) return;
    QTreeWidgetItem* parent = node(parentKey);
    if (!parent) return;
    const Qt::CheckState checked = parent->checkState(0);
    // Sorted once, on names folded in advance: asking the items for their text in every
    // comparison costs more than reading the folder.
    struct Child {
        QString folded;
        const QString* name;
        QTreeWidgetItem* item;
    };
    std::vector<Child> children;
    children.reserve(size_t(n));
    QTreeWidgetItem* last = nullptr;
    for (int i = 0; i < n; ++i) {
        const QString& name = folderListing.names.at(i);
        const QString key = TreePaths::childKey(parentKey, name);
        if (byKey.contains(key)) continue; // two undecodable names that read alike
        const int attributes = folderListing.attributes.at(i);
        const bool folder = attributes & FolderListing::Directory;
        QTreeWidgetItem* item =
            newNode(key, name, folder ? QStringLiteral("closed") : QStringLiteral("leaf"));
        if (!folder) item->setCheckState(0, checked);
        if (attributes & FolderListing::Undecodable) item->setData(0, UndecodableRole, true);
        children.push_back({name.toCaseFolded(), &name, item});
        last = item;
    }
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
    yield();
    if (!item) return;
    const QString key = keyOf(item);
    const bool open = imageIndex(item) == Open;
    if (open)
        ListFolder(key);
    else if (isRoot)
        ListFolder(QString());
    item = node(key); // the yields may have taken it away
    if (!item) return;
    if ((open || isRoot) && !folderListing.names.isEmpty()) {
        yield();
        AddTreeNodes(key);
        yield();
    } else {
        makeVisible(item);
    }
    item = node(key);
    if (!item) return;
    settingExpansion = true;
    item->setExpanded(open || isRoot);
    settingExpansion = false;
}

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
    yield();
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
    const QString drive = Drive1->currentText();
    if (drive.isEmpty()) return;
    QString remembered = QDir::currentPath();
    if (!TreePaths::isWithin(remembered, drive)) remembered = drive;
    if (::chdir(QFile::encodeName(drive).constData()) != 0) {
        Dialogs::message(owner(), AppPaths::systemErrorText(errno), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Exclamation);
        if (drive != QLatin1String("/")) setDrive(QStringLiteral("/"));
        return;
    }
    root = drive;
    {
        BusyPointer busy;
        clearTree();
        yield();
        ClearFolderListing();
        AddTreeNodes(root);
        ToggleTreeNode(rootNode());
        yield();
        ChangeToDir(remembered);
        if (QTreeWidgetItem* here = node(QDir::currentPath())) makeVisible(here);
        if (host.treeSync()) {
            TreeSyncWithCurDir();
            yield();
        }
        ChangeToDir(remembered);
    }
}

void DiskTree::TreeSyncWithCurDir() {
    const QString current = QDir::currentPath();
    QStringList driveList;
    for (int i = 0; i < Drive1->count(); ++i)
        driveList << Drive1->itemText(i);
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
    yield();
    BusyPointer busy;
    const QStringList chain = TreePaths::keyChain(root, current);
    QTreeWidgetItem* here = findNode(current);
    if (here && imageIndex(here) == Open) {
        ReloadTreeNode(here);
    } else {
        // From the deepest folder already shown, open downwards.
        int start = int(chain.size()) - 1;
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
            key = keyOf(step);
            selectNode(step);
            if (imageIndex(step) == Open)
                ReloadTreeNode(step);
            else
                ToggleTreeNode(step);
            yield();
        }
        if (QTreeWidgetItem* deepest = node(key)) {
            selectNode(deepest);
            TreeView1->scrollToItem(deepest);
        }
    }
    yield();
    ChangeToDir(current);
}

void DiskTree::mnuTreeRefresh_Click() {
    QTreeWidgetItem* item = selectedNode();
    if (!item) {
        focusTree();
        return;
    }
    if (imageIndex(item) == Leaf) item = item->parent();
    while (item && imageIndex(item) != Root &&
           (!FileOperations::isFolder(keyOf(item)) || imageIndex(item) != Open))
        item = item->parent();
    if (!item) item = rootNode();
    ReloadTreeNode(item);
    focusTree();
}

// ---- events -----------------------------------------------------------------------------

void DiskTree::TreeView1_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                   const QPoint& pos) {
    dragAllowed = 0;
    lastButton = button;
    if (button == Qt::RightButton) {
        QWidget* window = owner();
        const QPoint p = TreeView1->viewport()->mapTo(window, pos);
        const int tpp = twipsPerPixel(window);
        host.setPopupPosition(p.x() * tpp, p.y() * tpp);
    } else if (button == Qt::LeftButton &&
               (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        dragAllowed = (modifiers & Qt::ShiftModifier)     ? 3
                      : (modifiers & Qt::ControlModifier) ? 1
                                                          : 0;
        startDrag();
    }
}

void DiskTree::startDrag() {
    // Alt alone allows no effect, so no receiver could take the drag.
    if (dragAllowed == 0) return;
    const Qt::DropActions actions =
        dragAllowed == 3 ? (Qt::CopyAction | Qt::MoveAction) : Qt::DropActions(Qt::CopyAction);
    runDrag(dragMimeData(), actions);
    dragCompleted();
}

void DiskTree::TreeView1_NodeClick(QTreeWidgetItem* item) {
    if (!item) return;
    if (lastButton == Qt::RightButton) {
        selectNode(item);
        mnuRCTree->popup(QCursor::pos());
        return;
    }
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
    if (imageIndex(selectedNode()) == Leaf) mnuRCTreeOpen_Click();
}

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
    if (key == Qt::Key_Escape && !savedLabel.isEmpty()) {
        if (QTreeWidgetItem* item = selectedNode()) item->setText(0, savedLabel);
        savedLabel.clear();
        return true;
    }
    if (key == Qt::Key_Delete) {
        if (modifiers & Qt::ShiftModifier)
            DeleteTreeItems(false);
        else
            mnuTreeDelete_Click();
        return true;
    }
    return false;
}

bool DiskTree::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TreeView1) {
        switch (event->type()) {
        case QEvent::ShortcutOverride: {
            // These keys belong to the tree while it has the focus.
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Return ||
                key->key() == Qt::Key_Enter) {
                event->accept();
                return true;
            }
            break;
        }
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Delete) return true;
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

// ---- commands ---------------------------------------------------------------------------

void DiskTree::mnuRCTreeOpen_Click() {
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
                const QString path = keyOf(item);
                yield();
                host.openProject(path);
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
    bool opened = false;
    QStringList files;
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
            yield();
            focusTree();
        }
    }
}

void DiskTree::mnuRCTreeOpenExt_Click() {
    if (QTreeWidgetItem* item = selectedNode()) SystemLauncher::launch(keyOf(item));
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
        yield();
        if (answer == Dialogs::Yes) {
            selectNode(item);
            mnuRCTreeOpenExt_Click();
            yield();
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
    if (imageIndex(item) != Leaf && !path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    host.AddNewDocOrLink(path);
}

void DiskTree::mnuTreeAdd2List_Click() {
    BusyPointer busy;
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
    yield();
    QTreeWidgetItem* here = findNode(QDir::currentPath());
    if (!here || (imageIndex(here) != Open && imageIndex(here) != Root)) {
        TreeSyncWithCurDir();
        yield();
    }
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
        ToggleTreeNode(rootNode());
        yield();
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
    SystemLauncher::launch(imageIndex(item) == Leaf ? parentFolderKey(item) : keyOf(item));
}

void DiskTree::mnuRCTreeDragDropHelp_Click() {
    host.showDragDropHelp();
}

// ---- file operations --------------------------------------------------------------------

namespace {
bool refuseUndecodable(QWidget* owner, const QTreeWidgetItem* item) {
    if (!item || !item->data(0, UndecodableRole).toBool()) return false;
    Dialogs::fileError(owner, QStringLiteral("Error: "), DiskTree::keyOf(item),
                       QStringLiteral("The name is not valid UTF-8, so it cannot be reached by "
                                      "this name. Rename it with a file manager first."));
    return true;
}
} // namespace

void DiskTree::mnuTreeCreateFolder_Click() {
    QTreeWidgetItem* parent = selectedNode();
    if (!parent) return;
    if (imageIndex(parent) == Leaf) parent = parent->parent();
    if (!parent) return;
    const QString parentKey = keyOf(parent);
    QString name = QStringLiteral("New Folder");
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
    QTreeWidgetItem* created = node(path);
    if (!created) return;
    selectNode(created);
    TreeView1->scrollToItem(created);
    Timer1_Timer();
    yield();
    if (nodeCount() > 32767) warnLimit();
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
    yield();
}

void DiskTree::Timer1_Timer() {
    Timer1->stop();
    QTreeWidgetItem* item = selectedNode();
    if (!item || imageIndex(item) == Root) return;
    if (refuseUndecodable(owner(), item)) return;
    TreeView1_BeforeLabelEdit();
    editing = item;
    TreeView1->scrollToItem(item);
    TreeView1->editItem(item, 0);
}

void DiskTree::TreeView1_BeforeLabelEdit() {
    if (savedLabel.isEmpty())
        if (QTreeWidgetItem* item = selectedNode()) savedLabel = item->text(0);
}

void DiskTree::TreeView1_AfterLabelEdit(bool cancelled, const QString& newText) {
    QTreeWidgetItem* item = editing ? editing : selectedNode();
    editing = nullptr;
    if (!item || imageIndex(item) == Root) return;
    if (cancelled) {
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
        yield();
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

void DiskTree::mnuTreeDelete_Click() {
    DeleteTreeItems(true);
}

void DiskTree::DeleteTreeItems(bool useRecycleBin) {
    BusyPointer busy;
    QStringList paths;
    for (QTreeWidgetItem* item : checkedNodes()) {
        if (imageIndex(item) == Root) continue; // the drive itself is never deleted
        if (refuseUndecodable(owner(), item)) return;
        paths << keyOf(item);
    }
    if (paths.isEmpty()) {
        QTreeWidgetItem* item = selectedNode();
        if (item && imageIndex(item) != Root) {
            if (refuseUndecodable(owner(), item)) return;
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
    ShellDeletePaths(paths, useRecycleBin);
    yield();
    PruneDeletedNodes();
    yield();
}

void DiskTree::mnuRCTreeDelete_Click() {
    QTreeWidgetItem* item = selectedNode();
    if (!item || imageIndex(item) == Root) return;
    if (refuseUndecodable(owner(), item)) return;
    const QString key = keyOf(item);
    ShellDeletePaths({key}, true);
    yield();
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
    const FileOperations::Result result = FileOperations::deletePaths(owner(), paths, toTrash);
    yield();
    return result == FileOperations::Result::Done;
}

void DiskTree::PruneDeletedNodes() {
    {
        BusyPointer busy;
        QStringList keys;
        for (QTreeWidgetItem* item : checkedNodes())
            if (imageIndex(item) != Root) keys << keyOf(item);
        for (const QString& key : keys) {
            QTreeWidgetItem* item = node(key);
            if (!item || FileOperations::exists(key)) continue;
            forget(item);
            delete item;
        }
    }
    focusTree();
}

// ---- drag and drop ----------------------------------------------------------------------

QMimeData* DiskTree::dragMimeData() {
    return new TreeMimeData([this] {
        BusyPointer busy;
        QList<QUrl> urls;
        for (QTreeWidgetItem* item : checkedNodes())
            urls << QUrl::fromLocalFile(keyOf(item));
        if (urls.isEmpty()) {
            if (QTreeWidgetItem* item = selectedNode()) {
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
        const bool target = imageIndex(item) != Leaf && (dragAllowed == 0 || !isChecked(item));
        setHighlight(target ? item : nullptr);
        TreeView1->scrollToItem(item);
    }
    lastDragPos = pos;
    const int tpp = twipsPerPixel(TreeView1);
    const int height = TreeView1->viewport()->height();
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
                    if (!QFileInfo::exists(source) && QFileInfo::exists(moved))
                        host.pathMoved(source, moved);
                }
            yield();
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
            removeChildren(item);
            ListFolder(key);
            AddTreeNodes(key);
            break;
        default:
            ToggleTreeNode(item);
            break;
        }
        yield();
    }
    highlight = nullptr;
    TreeView1->viewport()->update();
    return effect;
}
