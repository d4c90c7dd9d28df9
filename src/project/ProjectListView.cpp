/*
 * Keeps the list widget in step with the project's entries and turns mouse, key, tooltip and drag
 * events into the list's commands. Each line made here carries the index of its entry as item
 * data, so a line is resolved through that index and not through its text. Events enter at
 * eventFilter(), which splits them between the list and its viewport; a true result keeps the
 * widget from handling them itself. The toolbar, popup, keys and double click end in shared
 * commands. ListDragActive marks a drag started here and yielding() a long loop under way; either
 * one makes the list refuse drops.
 */
#include "project/ProjectList.h"

#include "platform/EventYield.h"
#include "project/BusyCursor.h"
#include "project/ProjectDrops.h"
#include "project/ProjectHost.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QToolBar>
#include <QToolTip>
#include <QUrl>

namespace {

QIcon icon(const QString& name) {
    return QIcon(QStringLiteral(":/project/") + name + ".svg");
}

} // namespace

// --- lines -----------------------------------------------------------------------------------

void ProjectList::appendLine(int index) {
    // The text may be just the last part of the path, so two entries can look alike; the stored
    // index tells them apart.
    auto* item = new QListWidgetItem(ProjectModel::listText(project.entry(index)));
    item->setData(Qt::UserRole, index);
    list->addItem(item);
}

void ProjectList::rebuildLines() {
    ++generation;
    list->clear();
    auto* zero = new QListWidgetItem(ProjectModel::newDocumentLine());
    zero->setData(Qt::UserRole, 0);
    list->addItem(zero);
    for (int i = 1; i <= project.count(); ++i)
        appendLine(i);
}

// A line out of range has no item and gives an empty string.
QString ProjectList::lineEntry(int line) const {
    const QListWidgetItem* item = list->item(line);
    return item ? project.entry(item->data(Qt::UserRole).toInt()) : QString();
}

// A line out of range clears the selection but does not move the current line.
void ProjectList::SelectListLine(int line, bool focus) {
    if (line >= 0 && line < list->count())
        list->setCurrentRow(line, QItemSelectionModel::ClearAndSelect);
    else
        list->clearSelection();
    if (focus) list->setFocus(Qt::OtherFocusReason);
}

// The entry must already be in the model under this index, because appendLine() reads its text
// from there.
void ProjectList::AddToProject(int index) {
    appendLine(index);
    SelectListLine(list->count() - 1, true);
}

QVector<int> ProjectList::selectedLines() const {
    // Straight from the ranges: selectedRows() tests every row against every range, which
    // takes seconds with thousands of separate selected lines.
    QVector<int> lines;
    const QItemSelection ranges = list->selectionModel()->selection();
    // Starting at row 1 leaves out the new-document line: rows 0 to 3 give 1, 2, 3, and row 0
    // alone gives nothing.
    for (const QItemSelectionRange& range : ranges)
        for (int row = std::max(range.top(), 1); row <= range.bottom(); ++row)
            lines << row;
    // Ranges need not come in row order, and unique() only drops equal neighbours, so the sort
    // must come first. Ranges 5-6 and 2-3 become 2, 3, 5, 6.
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

bool ProjectList::onlyOneSelected() const {
    const QItemSelection ranges = list->selectionModel()->selection();
    return ranges.size() == 1 && ranges.first().height() == 1;
}

void ProjectList::selectCurrentIfNone() {
    if (list->selectionModel()->hasSelection()) return;
    if (QListWidgetItem* current = list->currentItem()) current->setSelected(true);
}

// --- toolbar, popup and picture ---------------------------------------------------------------

void ProjectList::buildToolbar() {
    // The numbers are keys that setPlusImage() calculates with: a remove picture must sit one
    // above its add picture, as 13 does above 12.
    images = {{12, icon("add-document")}, {13, icon("remove-document")},
              {14, icon("add")},          {15, icon("remove")},
              {1, icon("open")},          {2, icon("new")},
              {3, icon("clear")},         {4, icon("sort")}};
    struct ButtonDef {
        const char* key;
        const char* tip;
        int image;
    };
    // Each key is also the string toolbarButtonClicked() compares, and setPlusImage() looks up
    // listAdd and listRemove, so a key must be changed in all these places together.
    const ButtonDef defs[] = {{"listOpen", "Open", 1},
                              {"listNew", "New", 2},
                              {"listClear", "Clear selections", 3},
                              {"listSort", "Sort", 4},
                              {"listAdd", "Add current", 14},
                              {"listRemove", "Remove", 15}};
    toolbar->setObjectName(QStringLiteral("Toolbar2"));
    for (const ButtonDef& s : defs) {
        const QString key = QString::fromLatin1(s.key);
        QAction* action = toolbar->addAction(images.value(s.image), QString::fromLatin1(s.tip));
        action->setObjectName(key);
        action->setToolTip(QString::fromLatin1(s.tip));
        connect(action, &QAction::triggered, this, [this, key] { toolbarButtonClicked(key); });
        buttons.insert(key, action);
    }
}

void ProjectList::toolbarButtonClicked(const QString& key) {
    if (key == QLatin1String("listOpen"))
        mnuOpenFromList_Click();
    else if (key == QLatin1String("listNew"))
        host.mnuNew_Click();
    else if (key == QLatin1String("listClear"))
        mnuProjListClearSelected_Click();
    else if (key == QLatin1String("listSort"))
        mnuListSort_Click();
    else if (key == QLatin1String("listAdd")) {
        // A false result means nothing was added, and the host then tells the user.
        if (!host.addActiveDocumentToProject()) host.NoDocumentMessage();
    } else if (key == QLatin1String("listRemove"))
        RemoveSelectedItems(true);
}

void ProjectList::buildPopup() {
    popup = new QMenu(list);
    popup->setObjectName(QStringLiteral("mnuRCProjList"));
    // The object name given here is what popupItem() searches for; the caption plays no part in
    // that.
    auto add = [this](const char* name, const char* caption, void (ProjectList::*slot)()) {
        QAction* a = popup->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
    };
    add("mnuRCOpenFromList", "&Open selected item(s)", &ProjectList::mnuOpenFromList_Click);
    add("mnuRCCopyPath", "&Copy selected pathname(s) to clipboard",
        &ProjectList::mnuCopyListPath_Click);
    add("mnuRCRemove", "&Remove selected items from project", &ProjectList::mnuRemoveFile_Click);
    add("mnuRCListDragDropHelp", "&Drag/Drop help...", &ProjectList::mnuRCListDragDropHelp_Click);
}

QAction* ProjectList::popupItem(const QString& name) const {
    for (QAction* a : popup->actions())
        if (a->objectName() == name) return a;
    return nullptr;
}

void ProjectList::setPlusImage(int image) {
    // Anything but the alternative pair shows the usual one.
    addImage = image == 12 ? 12 : 14;
    // Both buttons must exist by now, since value() gives null for an unknown key.
    buttons.value(QStringLiteral("listAdd"))->setIcon(images.value(addImage));
    buttons.value(QStringLiteral("listRemove"))->setIcon(images.value(addImage + 1));
}

double ProjectList::listFontSize() const {
    return list->font().pointSizeF();
}

void ProjectList::setListFontSize(double points) {
    // Qt accepts only point sizes above zero, so others leave both fonts alone.
    if (points <= 0) return;
    QFont f = list->font();
    f.setPointSizeF(points);
    list->setFont(f);
    if (fontPartner) {
        QFont t = fontPartner->font();
        t.setPointSizeF(points);
        fontPartner->setFont(t);
    }
}

// The left button steps the font size and starts again at 8 from 13 up: 12 becomes 13, and the
// next click gives 8. Another button swaps the add and remove pictures. Reading the size back
// shows whether a step took effect; the loop gives up after eight tries.
void ProjectList::Picture1_MouseDown(Qt::MouseButton button) {
    if (button == Qt::LeftButton) {
        const double before = listFontSize();
        if (before < 13) {
            double size = before;
            // A step the font cannot show is taken together with the next one.
            for (int step = 0; step < 8 && listFontSize() == before; ++step)
                setListFontSize(size += 1);
        } else {
            setListFontSize(8);
        }
        host.relayout();
    } else {
        setPlusImage(addImage == 14 ? 12 : 14);
    }
    list->setFocus(Qt::OtherFocusReason);
}

// --- mouse, keys, tooltips --------------------------------------------------------------------

int ProjectList::ListLineFromPoint(const QPoint& pos) const {
    // A point outside the viewport is turned away first, so a line scrolled out of view cannot
    // match.
    if (!list->viewport()->rect().contains(pos)) return list->count();
    const QListWidgetItem* item = list->itemAt(pos);
    return item ? list->row(item) : list->count();
}

QString ProjectList::tooltipAt(const QPoint& pos) const {
    const int line = ListLineFromPoint(pos);
    if (line >= list->count()) return QString();
    // Entry 0 is shown as it stands, without the shortcut suffix that tooltipText() could add.
    if (line == 0) return project.entry(0);
    return ProjectModel::tooltipText(lineEntry(line));
}

bool ProjectList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedViewport) return viewportEvent(event);
    if (watched == watchedList) return listEvent(event);
    return QObject::eventFilter(watched, event);
}

bool ProjectList::listEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (yielding()) return true; // the open waits for the long command
            ListDragActive = false;
            mnuOpenFromList_Click();
            return true;
        }
        return false;
    }
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Acting on the release and skipping auto-repeat makes a held key remove once. Shift
        // passes false, which removes without asking.
        if (key->key() == Qt::Key_Delete && !key->isAutoRepeat()) {
            if (yielding()) return true;
            RemoveSelectedItems(!(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
        return false;
    }
    case QEvent::FocusIn:
        // Returning false lets the list still do its own focus handling.
        if (list->count() > 0) selectCurrentIfNone();
        return false;
    case QEvent::FocusOut: {
        // A popup menu or another window taking the focus is no reason to drop the line.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
        // Drops a lone selected current line, such as the one FocusIn selected; a larger selection
        // survives the loss of focus.
        QListWidgetItem* current = list->currentItem();
        if (current && current->isSelected() && onlyOneSelected()) current->setSelected(false);
        return false;
    }
    default:
        return false;
    }
}

bool ProjectList::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint pos = mouse->position().toPoint();
        if (mouse->button() == Qt::RightButton) {
            ListDragActive = false;
            const int line = ListLineFromPoint(pos);
            if (line < list->count() && !yielding()) {
                // Select adds the line to the selection instead of replacing it, so the popup's
                // commands act on the lines picked before as well.
                list->setCurrentRow(line, QItemSelectionModel::Select);
                // An inch has 1440 twips, so at 96 dpi a pixel is 15 twips and x = 20 becomes 300.
                const double twipsX = 1440.0 / list->logicalDpiX();
                const double twipsY = 1440.0 / list->logicalDpiY();
                PopupX = qRound(pos.x() * twipsX);
                PopupY = qRound((list->mapTo(host.window(), QPoint(0, 0)).y() + pos.y()) * twipsY);
                host.setPopupPosition(PopupX, PopupY);
                popup->popup(mouse->globalPosition().toPoint());
            }
            return true;
        }
        // Only a press with Shift, Ctrl or Alt can begin a drag. The list still receives the press
        // and does its usual selecting.
        dragArmed =
            mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        pressPos = pos;
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Some button other than the right one must be held. With a start distance of 10, a move
        // of 6 across and 4 down is enough.
        if (dragArmed && (mouse->buttons() & ~Qt::RightButton) &&
            (mouse->position().toPoint() - pressPos).manhattanLength() >=
                QApplication::startDragDistance()) {
            // Disarmed before the drag, because exec() blocks until the drop and the release that
            // ends it may not arrive here.
            dragArmed = false;
            startDrag();
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        dragArmed = false;
        return false;
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton || yielding()) return true;
        ListDragActive = false;
        mnuOpenFromList_Click();
        return true;
    }
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = tooltipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, list->viewport());
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // A drag-enter event derives from the move event, so one cast serves both.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (acceptsDropOnList(drag->mimeData(), drag->possibleActions())) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const Qt::DropAction effect = dropOnList(drop->mimeData(), drop->possibleActions());
        drop->setDropAction(effect);
        if (effect == Qt::IgnoreAction)
            drop->ignore();
        else
            drop->accept();
        return true;
    }
    default:
        return false;
    }
}

// --- drag and drop ----------------------------------------------------------------------------

QMimeData* ProjectList::dragData() {
    selectCurrentIfNone();
    QList<QUrl> urls;
    for (int line : selectedLines())
        urls << QUrl::fromLocalFile(lineEntry(line));
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

void ProjectList::startDrag() {
    // Stays set for the whole of exec(), so the list refuses its own lines as a drop.
    ListDragActive = true;
    auto* drag = new QDrag(list);
    drag->setMimeData(dragData());
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    ListDragActive = false;
}

bool ProjectList::acceptsDropOnList(const QMimeData* data, Qt::DropActions offered) const {
    return !ListDragActive && !yielding() && ProjectDrops::acceptsFileList(data, offered);
}

Qt::DropAction ProjectList::dropOnList(const QMimeData* data, Qt::DropActions offered) {
    if (!acceptsDropOnList(data, offered)) return Qt::IgnoreAction;
    BusyCursor busy;
    EventYield yield = longLoopYield();
    for (QString path : ProjectDrops::fileList(data)) {
        const QFileInfo info(path);
        if (!info.exists()) {
            // The busy cursor goes before the message appears. Paths handled before the missing
            // one stay added, though the drop is reported as ignored.
            busy.release();
            ProjectDrops::reportMissing(host);
            return Qt::IgnoreAction;
        }
        // The trailing slash is what makes kindOf() see a folder: "docs" is stored as "docs/".
        if (info.isDir() && !path.endsWith(u'/')) path += u'/';
        AddNewDocOrLink(path);
        yield();
    }
    return Qt::CopyAction;
}
