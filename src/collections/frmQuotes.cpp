#include "collections/frmQuotes.h"

#include "collections/CollectionsHost.h"
#include "collections/QuoteList.h"
#include "collections/SideWindow.h"
#include "help/Help.h"
#include "help/HelpFiles.h"
#include "platform/Dialogs.h"

#include <QAbstractListModel>
#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRandomGenerator>
#include <QVBoxLayout>

// The quotes as a list model: a list box of 100,000 lines fills at once.
class QuotesModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override {
        // A flat list: a valid parent is a quote, and quotes have no children.
        return parent.isValid() ? 0 : int(lines.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= lines.size()) return {};
        // The tool tip shows a long quote in full.
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return lines.at(index.row());
        return {};
    }
    // Replace the lines through here, as the reset tells the view to drop its rows and read the
    // new ones. The window reads the member directly.
    void setLines(QStringList text) {
        beginResetModel();
        lines = std::move(text);
        endResetModel();
    }
    QStringList lines;
};

namespace {

// Shows the wait cursor for as long as the object lives, or until release(). Qt stacks override
// cursors, so each one set must be restored exactly once; the flag keeps the destructor from
// restoring again after an early release.
class BusyPointer {
public:
    BusyPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { release(); }
    void release() {
        if (active) QGuiApplication::restoreOverrideCursor();
        active = false;
    }

private:
    bool active = true;
};

} // namespace

frmQuotes::frmQuotes(CollectionsHost& host) : host(host) {
    setObjectName(QStringLiteral("frmQuotes"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    list = new QListView(this);
    list->setObjectName(QStringLiteral("List1"));
    // Lets the view take one row's size for all rows instead of measuring every quote, which
    // matters for long lists.
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    model = new QuotesModel(this);
    list->setModel(model);
    layout->addWidget(list);
    // Key events arrive at the list and mouse presses at its viewport, so both are filtered.
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // While selectQuote moves the selection this stays quiet, because selectQuote
                // calls selectionChanged itself; otherwise the quote would be copied twice.
                if (current.isValid() && !selecting) selectionChanged();
            });
    // A click on the quote that is already current changes nothing in the selection model, so it
    // is caught here.
    connect(list, &QListView::clicked, this, &frmQuotes::selectionChanged);
    connect(list, &QListView::doubleClicked, this, &frmQuotes::mnuCopyQuote_Click);

    popup = new QMenu(QStringLiteral("RCQuotes"), this);
    popup->setObjectName(QStringLiteral("mnuRCQuotes"));
    // The help context is looked up by object name, so the name has to be set first.
    Help::setHelpContext(popup, HelpFiles::menuContext(popup->objectName()));
    auto add = [this](const char* name, const char* caption, void (frmQuotes::*slot)()) {
        QAction* a = popup->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
    };
    add("mnuRCFindQuote", "&Find a quote...", &frmQuotes::mnuFindQuote_Click);
    add("mnuRCFindNextQuote", "Find &next", &frmQuotes::mnuFindNextQuote_Click);
    add("mnuRCRandom", "&Pick a random quote", &frmQuotes::mnuRandom_Click);
    add("mnuRCCopyQuote", "&Copy selected quote", &frmQuotes::mnuCopyQuote_Click);
    // Forgets the right press that opened the menu, so that a command chosen from it is not held
    // back from auto-copy.
    connect(popup, &QMenu::aboutToShow, this, [this] { lastButton = 0; });

    sub = host.mdiArea()->addSubWindow(this);
    // Closing only hides the window; the quotes stay loaded in the model.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->setWindowTitle(QStringLiteral("Quotes"));
    sub->resize(460, 180);
    sub->installEventFilter(this);
    sub->hide();
    host.windowLoaded(this);
}

frmQuotes::~frmQuotes() = default;

QString frmQuotes::caption() const {
    return sub->windowTitle();
}

bool frmQuotes::isShown() const {
    return sub->isVisible();
}

const QStringList& frmQuotes::quotes() const {
    return model->lines;
}

// -1 when no quote is selected; selectedQuote then returns an empty string.
int frmQuotes::selectedIndex() const {
    const QModelIndexList rows = list->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

QString frmQuotes::selectedQuote() const {
    const int row = selectedIndex();
    return row < 0 ? QString() : model->lines.at(row);
}

void frmQuotes::LoadQuotes(const QString& path) {
    BusyPointer busy;
    model->setLines({});
    quotes::LoadResult loaded = quotes::load(path);
    const QString capped = quotes::cappedMessage(path, loaded);
    model->setLines(std::move(loaded.lines));
    // A read that failed after opening keeps the quotes read so far, and the commands.
    ToggleQuotesOptions(loaded.opened);
    // The bare path serves as the title, and caption() gives it back as the name of the file
    // shown.
    sub->setWindowTitle(path);
    setWindowTitle(path);
    sub->show();
    show();
    dock();
    // Paints the new quotes at once, while the wait cursor is still on, rather than at the next
    // pass of the event loop.
    list->viewport()->repaint();
    // Released before the message, so the user does not answer a dialog under a wait cursor.
    busy.release();
    if (!capped.isEmpty())
        Dialogs::message(host.dialogOwner(), capped, Dialogs::Buttons::Ok,
                         Dialogs::Icon::Exclamation);
}

// Keeps the flag, the popup menu and the host's commands in step; change them only together.
void frmQuotes::ToggleQuotesOptions(bool enabled) {
    commandsOn = enabled;
    for (QAction* a : popup->actions())
        a->setEnabled(enabled);
    host.quoteCommandsEnabled(enabled);
}

int frmQuotes::windowStateCode() const {
    return collections::windowStateCode(sub);
}

void frmQuotes::setWindowStateCode(int state) {
    collections::setWindowStateCode(sub, state);
}

void frmQuotes::mnuFindQuote_Click() {
    const QString answer = Dialogs::input(
        host.dialogOwner(), QStringLiteral("Input the search string"), QString(), search);
    // An empty answer keeps the former search text and position, so "Find next" can go on from
    // there.
    if (answer.isEmpty()) return;
    search = answer;
    // findNext starts one after the position, so -1 makes a new search begin at the first quote.
    searchPosition = -1;
    mnuFindNextQuote_Click();
}

void frmQuotes::mnuFindNextQuote_Click() {
    // The two find commands call each other, but this cannot loop: the other one calls back only
    // once the search text is not empty.
    if (search.isEmpty()) {
        mnuFindQuote_Click();
        return;
    }
    // Without a match this becomes the number of quotes: if the last match among 10 was at 7, it
    // becomes 10, nothing is selected, and the next call starts at 0. A position kept from a
    // longer, earlier list also restarts at 0.
    searchPosition = quotes::findNext(model->lines, search, searchPosition);
    if (searchPosition < model->lines.size()) selectQuote(searchPosition);
}

void frmQuotes::mnuRandom_Click() {
    const int n = int(model->lines.size());
    // bounded(n) yields 0 to n - 1 and needs at least one quote to choose from.
    if (n == 0) return;
    selectQuote(int(QRandomGenerator::global()->bounded(n)));
}

void frmQuotes::mnuCopyQuote_Click() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(selectedQuote());
}

void frmQuotes::mnuRCQuotes_Click() {
    popup->popup(QCursor::pos());
}

void frmQuotes::selectQuote(int index) {
    // A command, not a press on the list: auto-copy applies.
    lastButton = 0;
    const QModelIndex at = model->index(index);
    selecting = true;
    list->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    selecting = false;
    // Brings the chosen quote to the top of the view, since a search or random pick may land far
    // from the rows now visible.
    list->scrollTo(at, QAbstractItemView::PositionAtTop);
    // Picking the quote already selected copies it too.
    selectionChanged();
}

void frmQuotes::selectionChanged() {
    // lastButton is 0 for a command, 1 for left, 2 for right and 4 for middle; only a right press
    // holds back the copy.
    if (host.autoCopy() && lastButton != 2) mnuCopyQuote_Click();
}

void frmQuotes::dock() {
    if (sub->isMinimized() || sub->isMaximized()) return;
    if (collections::Arranging::underway(host.mdiArea())) return;
    const QWidget* inner = host.mdiArea()->viewport();
    sub->move(inner->width() - sub->width(), inner->height() - sub->height());
}

bool frmQuotes::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sub && event->type() == QEvent::Resize) {
        dock();
    } else if (watched == list->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        // Recorded before the selection moves, because selectionChanged reads it during
        // setCurrentIndex below.
        lastButton = press->button() == Qt::RightButton    ? 2
                     : press->button() == Qt::MiddleButton ? 4
                                                           : 1;
        if (press->button() == Qt::RightButton) {
            const QModelIndex at = list->indexAt(press->position().toPoint());
            if (at.isValid()) {
                list->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
                popup->popup(press->globalPosition().toPoint());
            }
            // The list does not see a right press at all; one on empty space neither selects a
            // quote nor opens the menu.
            return true;
        }
    } else if (watched == list &&
               (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy)) {
            // Ctrl+C copies the quote here, not the document command of the menus.
            event->accept();
            if (event->type() == QEvent::KeyPress) mnuCopyQuote_Click();
            // Qt first sends ShortcutOverride; accepting it makes the key arrive as a normal
            // KeyPress instead of triggering a menu shortcut. The copy is made on that KeyPress,
            // which is then consumed so the list view does not handle it again.
            return event->type() == QEvent::KeyPress;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmQuotes::closeEvent(QCloseEvent* event) {
    // The quote commands go off with the window; the next LoadQuotes that can open its file turns
    // them on again.
    ToggleQuotesOptions(false);
    host.rememberWindowState(SideWindow::Quotes, windowStateCode());
    event->accept();
}
