/*
 * Edits the toolbar layout as two lists, with each line carrying its button's key in Qt::UserRole.
 * The constructor and reset both go through fill, which deals every entry into exactly one list;
 * adding and removing then move the same item across, so no button is lost or doubled. The shown
 * list keeps the user's order, while the available list stays in default order. Nothing is applied
 * to a toolbar here: the result is read with shownKeys.
 */
#include "app/ToolbarCustomizeDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// The entries are kept as a copy, and their order is the default order that reset and
// removeSelected go by.
ToolbarCustomizeDialog::ToolbarCustomizeDialog(const QList<Entry>& allEntries,
                                               const QStringList& shown, QWidget* parent)
    : QDialog(parent), entries(allEntries) {
    setWindowTitle("Customize Toolbar");
    setObjectName("ToolbarCustomizeDialog");

    available = new QListWidget(this);
    available->setObjectName("availableButtons");
    shownButtons = new QListWidget(this);
    shownButtons->setObjectName("shownButtons");
    for (QListWidget* list : {available, shownButtons}) {
        list->setIconSize(QSize(24, 24));
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setMinimumSize(200, 300);
    }

    add = new QPushButton(tr("&Add ->"), this);
    remove = new QPushButton(tr("<- &Remove"), this);
    up = new QPushButton(tr("Move &Up"), this);
    down = new QPushButton(tr("Move &Down"), this);
    resetToDefault = new QPushButton(tr("R&eset"), this);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addStretch();
    auto* right = new QVBoxLayout;
    right->addStretch();
    right->addWidget(up);
    right->addWidget(down);
    right->addSpacing(16);
    right->addWidget(resetToDefault);
    right->addStretch();

    auto* grid = new QGridLayout(this);
    auto* availableLabel = new QLabel(tr("A&vailable buttons:"), this);
    availableLabel->setBuddy(available);
    auto* shownLabel = new QLabel(tr("&Toolbar buttons:"), this);
    shownLabel->setBuddy(shownButtons);
    grid->addWidget(availableLabel, 0, 0);
    grid->addWidget(shownLabel, 0, 2);
    grid->addWidget(available, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(shownButtons, 1, 2);
    grid->addLayout(right, 1, 3);
    grid->addWidget(box, 2, 0, 1, 4);

    connect(add, &QPushButton::clicked, this, &ToolbarCustomizeDialog::addSelected);
    connect(remove, &QPushButton::clicked, this, &ToolbarCustomizeDialog::removeSelected);
    connect(up, &QPushButton::clicked, this, &ToolbarCustomizeDialog::moveUp);
    connect(down, &QPushButton::clicked, this, &ToolbarCustomizeDialog::moveDown);
    connect(resetToDefault, &QPushButton::clicked, this, &ToolbarCustomizeDialog::reset);
    // The slot takes no item and works on the current row, which a double-click has just set.
    connect(available, &QListWidget::itemDoubleClicked, this, &ToolbarCustomizeDialog::addSelected);
    connect(shownButtons, &QListWidget::itemDoubleClicked, this,
            &ToolbarCustomizeDialog::removeSelected);
    connect(available, &QListWidget::currentRowChanged, this,
            &ToolbarCustomizeDialog::updateButtons);
    connect(shownButtons, &QListWidget::currentRowChanged, this,
            &ToolbarCustomizeDialog::updateButtons);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Comes last because fill ends in updateButtons, which uses both lists and the four editing
    // buttons.
    fill(shown);
}

// Serves both as a lookup and as a sort rank. A key that is not among the entries gives -1.
int ToolbarCustomizeDialog::defaultIndex(const QString& key) const {
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].key.compare(key, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QListWidgetItem* ToolbarCustomizeDialog::makeItem(const Entry& entry) const {
    auto* item = new QListWidgetItem(entry.icon, entry.description);
    // The key is stored apart from the visible description, so every later lookup is independent
    // of the text shown.
    item->setData(Qt::UserRole, entry.key);
    return item;
}

void ToolbarCustomizeDialog::fill(const QStringList& shown) {
    // Clearing deletes the old items, so pointers to lines taken before a fill or reset are no
    // longer valid.
    available->clear();
    shownButtons->clear();
    QList<bool> used(entries.size(), false);
    for (const QString& key : shown) {
        const int i = defaultIndex(key);
        // Unknown and repeated keys are dropped. With the entries Cut, Copy, Paste and the shown
        // keys "paste", "Cut", "PASTE", the shown list becomes Paste, Cut and the available list
        // gets Copy.
        if (i < 0 || used[i]) continue;
        used[i] = true;
        // The item is made from the entry, so shownKeys returns the key as the entry spells it,
        // even if the caller used another case.
        shownButtons->addItem(makeItem(entries[i]));
    }
    // Walking the entries in order is what puts the available list in default order, which
    // removeSelected relies on.
    for (int i = 0; i < entries.size(); ++i)
        if (!used[i]) available->addItem(makeItem(entries[i]));
    updateButtons();
}

QStringList ToolbarCustomizeDialog::shownKeys() const {
    QStringList keys;
    for (int i = 0; i < shownButtons->count(); ++i)
        keys << shownButtons->item(i)->data(Qt::UserRole).toString();
    return keys;
}

QStringList ToolbarCustomizeDialog::availableKeys() const {
    QStringList keys;
    for (int i = 0; i < available->count(); ++i)
        keys << available->item(i)->data(Qt::UserRole).toString();
    return keys;
}

bool ToolbarCustomizeDialog::selectKey(const QString& key) {
    // The shown list is searched first. The matching line becomes current and its list takes the
    // focus.
    for (QListWidget* list : {shownButtons, available}) {
        for (int i = 0; i < list->count(); ++i) {
            // compare gives zero for a match, so a nonzero result means another key.
            if (list->item(i)->data(Qt::UserRole).toString().compare(key, Qt::CaseInsensitive))
                continue;
            list->setCurrentRow(i);
            list->setFocus();
            return true;
        }
    }
    return false;
}

void ToolbarCustomizeDialog::addSelected() {
    const int row = available->currentRow();
    if (row < 0) return;
    // takeItem hands the item over to the caller, and insertItem below gives it to the other list;
    // between the two no list owns it.
    QListWidgetItem* item = available->takeItem(row);
    // With nothing selected the button goes to the end. With row 0 of three selected it goes in at
    // row 1.
    const int at =
        shownButtons->currentRow() < 0 ? shownButtons->count() : shownButtons->currentRow() + 1;
    shownButtons->insertItem(at, item);
    // Selecting the new line makes several adds in a row land one after another in the order they
    // were made.
    shownButtons->setCurrentRow(at);
    updateButtons();
}

void ToolbarCustomizeDialog::removeSelected() {
    const int row = shownButtons->currentRow();
    if (row < 0) return;
    QListWidgetItem* item = shownButtons->takeItem(row);
    // Back into its default place among the available ones.
    const int index = defaultIndex(item->data(Qt::UserRole).toString());
    int at = 0;
    // Stops at the first line that ranks later. With available ranks 0, 2 and 5, a removed button
    // of rank 3 goes in at row 2, before rank 5. If none ranks later it is appended.
    while (at < available->count() &&
           defaultIndex(available->item(at)->data(Qt::UserRole).toString()) < index)
        ++at;
    available->insertItem(at, item);
    // The button states depend on the line count as well as the current row, so they are worked
    // out again once both lists are complete.
    updateButtons();
}

void ToolbarCustomizeDialog::moveUp() {
    const int row = shownButtons->currentRow();
    if (row <= 0) return;
    // The item is taken out before insertItem runs, so row - 1 still means the line that was above
    // it.
    shownButtons->insertItem(row - 1, shownButtons->takeItem(row));
    shownButtons->setCurrentRow(row - 1);
    updateButtons();
}

void ToolbarCustomizeDialog::moveDown() {
    const int row = shownButtons->currentRow();
    if (row < 0 || row >= shownButtons->count() - 1) return;
    // Taking the item out moves the later lines up by one, so row + 1 is the place after the old
    // neighbour. With three lines and row 1, two remain and inserting at 2 appends.
    shownButtons->insertItem(row + 1, shownButtons->takeItem(row));
    shownButtons->setCurrentRow(row + 1);
    updateButtons();
}

void ToolbarCustomizeDialog::reset() {
    QStringList keys;
    // Passing every key leaves the available list empty and the shown list in default order.
    for (const Entry& e : entries)
        keys << e.key;
    fill(keys);
}

// Up is off on the first line and down on the last; with no selection the row is -1, which turns
// off remove, up and down.
void ToolbarCustomizeDialog::updateButtons() {
    const int row = shownButtons->currentRow();
    add->setEnabled(available->currentRow() >= 0);
    remove->setEnabled(row >= 0);
    up->setEnabled(row > 0);
    down->setEnabled(row >= 0 && row < shownButtons->count() - 1);
}
