#include "project/ProjectList.h"

#include "platform/Dialogs.h"
#include "project/BusyCursor.h"
#include "project/EventYield.h"
#include "project/ProjectDrops.h"
#include "project/ProjectFile.h"
#include "project/ProjectHost.h"
#include "project/ProjectSort.h"
#include "project/frmYesNoAll.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QToolBar>
#include <QToolTip>
#include <QUrl>

namespace {

const QString CrLf = QStringLiteral("\r\n");

void yieldNow() {
    QCoreApplication::processEvents();
}

QIcon icon(const QString& name) {
    return QIcon(QStringLiteral(":/project/") + name + ".svg");
}

} // namespace

// Resources of a static library are registered by hand (outside any namespace).
static void initIcons() {
    Q_INIT_RESOURCE(project_icons);
}

ProjectList::ProjectList(ProjectHost& host, RecentFilesStore& recentStore, QListWidget* list,
                         QToolBar* toolbar, QObject* parent)
    : QObject(parent), host(host), recentProjects(recentStore), list(list), toolbar(toolbar) {
    initIcons();
    list->setObjectName(QStringLiteral("List1"));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setUniformItemSizes(true);
    list->setDragEnabled(false); // drags are started here, with a modifier held
    list->setAcceptDrops(true);
    list->viewport()->setAcceptDrops(true);
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    buildToolbar();
    buildPopup();
    rebuildLines();
}

ProjectList::~ProjectList() {
    if (list) {
        list->removeEventFilter(this);
        list->viewport()->removeEventFilter(this);
    }
}

frmYesNoAll* ProjectList::yesNoAll() {
    if (!dialog) dialog = new frmYesNoAll(host.window());
    return dialog;
}

int ProjectList::fncYesNoAll(const QString& question) {
    return yesNoAll()->fncYesNoAll(question);
}

// --- lines -----------------------------------------------------------------------------------

void ProjectList::appendLine(int index) {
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

QString ProjectList::lineEntry(int line) const {
    const QListWidgetItem* item = list->item(line);
    return item ? project.entry(item->data(Qt::UserRole).toInt()) : QString();
}

void ProjectList::SelectListLine(int line, bool focus) {
    if (line >= 0 && line < list->count())
        list->setCurrentRow(line, QItemSelectionModel::ClearAndSelect);
    else
        list->clearSelection();
    if (focus) list->setFocus(Qt::OtherFocusReason);
}

void ProjectList::AddToProject(int index) {
    appendLine(index);
    SelectListLine(list->count() - 1, true);
}

QVector<int> ProjectList::selectedLines() const {
    // Straight from the ranges: selectedRows() tests every row against every range, which
    // takes seconds with thousands of separate selected lines.
    QVector<int> lines;
    const QItemSelection ranges = list->selectionModel()->selection();
    for (const QItemSelectionRange& range : ranges)
        for (int row = std::max(range.top(), 1); row <= range.bottom(); ++row)
            lines << row;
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

int ProjectList::FindPathInList(const QString& path) {
    const int lines = list->count();
    for (int line = 1; line < lines; ++line) {
        if (lineEntry(line).compare(path, Qt::CaseInsensitive) == 0) {
            list->setCurrentRow(line, QItemSelectionModel::Select);
            return line;
        }
    }
    return lines;
}

void ProjectList::AddNewDocOrLink(const QString& path) {
    const bool found = FindPathInList(path) < list->count();
    yieldNow();
    if (found) return;
    if (project.count() >= ProjectFile::MaxEntries) {
        // The file could not be read back whole.
        Dialogs::message(host.window(),
                         path + CrLf +
                             QStringLiteral("was not added: a project holds at most %1 entries.")
                                 .arg(ProjectFile::MaxEntries),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
        return;
    }
    AddToProject(project.append(path));
    project.ProjectSaved = false;
}

// --- the project file -------------------------------------------------------------------------

void ProjectList::LoadProject() {
    BusyCursor busy;
    project.reset();
    const QString path = project.ProjectPath;
    QString capped;
    if (!path.isEmpty()) {
        const ProjectFile::ReadResult r = ProjectFile::read(path);
        if (!r.ok) {
            if (!r.missing) {
                busy.release();
                Dialogs::fileError(host.window(), QStringLiteral("Error: "), path, r.error);
            }
        } else {
            project.setEntries(r.entries, ProjectModel::loadedTip());
            project.leftOutEntries = r.droppedLines;
            project.leftOutFrom = path;
            if (r.droppedLines > 0 || r.truncated) {
                capped = QStringLiteral("Project ") + path + CrLf;
                if (r.droppedLines > 0)
                    capped += QStringLiteral("%1 line(s) were left out: a project holds at most "
                                             "%2 entries of at most %3 characters each.")
                                  .arg(r.droppedLines)
                                  .arg(ProjectFile::MaxEntries)
                                  .arg(ProjectFile::MaxEntryLength);
                if (r.truncated)
                    capped += (r.droppedLines > 0 ? CrLf : QString()) +
                              QStringLiteral("Only the first %1 MB of the file were read.")
                                  .arg(ProjectFile::MaxFileBytes / (1024 * 1024));
            }
        }
    }
    rebuildLines();
    host.setWindowCaption(ProjectModel::caption(path));
    SelectListLine(0, true);
    project.ProjectSaved = true;
    if (!path.isEmpty()) addToRecent(path);
    if (!host.AnyDocumentOpen()) host.ToolbarToggle(false);
    busy.release();
    if (!capped.isEmpty())
        Dialogs::message(host.window(), capped, Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
}

void ProjectList::mnuSaveProject_click() {
    saveProject();
}

void ProjectList::mnuSaveProjectAs_Click() {
    saveProjectAs();
}

ProjectList::SaveOutcome ProjectList::saveProject() {
    const QString path = project.ProjectPath;
    if (path.isEmpty()) return saveProjectAs();
    if (project.leftOutEntries > 0 && path == project.leftOutFrom) {
        const int answer = Dialogs::message(
            host.window(),
            QStringLiteral("Project ") + path + CrLf +
                QStringLiteral("This file holds %1 more entries than the list shows (a project "
                               "holds at most %2 entries of at most %3 characters each). Saving "
                               "the list here would lose those %1 entries.")
                    .arg(project.leftOutEntries)
                    .arg(ProjectFile::MaxEntries)
                    .arg(ProjectFile::MaxEntryLength) +
                CrLf +
                QStringLiteral("Do you want to save only the shown entries? (No saves the "
                               "project under another name.)"),
            Dialogs::Buttons::YesNo, Dialogs::Icon::Exclamation);
        if (answer != Dialogs::Yes) return saveProjectAs();
    }
    QString error;
    if (!ProjectFile::write(path, project.entries(), &error)) {
        Dialogs::fileError(host.window(), QStringLiteral("Error: "), path, error);
        return SaveOutcome::Failed;
    }
    project.ProjectSaved = true;
    if (path == project.leftOutFrom) project.leftOutEntries = 0; // the user let them go
    host.setWindowCaption(ProjectModel::caption(path));
    addToRecent(path);
    return SaveOutcome::Saved;
}

ProjectList::SaveOutcome ProjectList::saveProjectAs() {
    Dialogs::FileRequest r;
    r.filter = QStringLiteral("Project files (*.prj)|*.prj|All Files|*.*");
    r.defaultExtension = QStringLiteral(".prj");
    r.fileName = project.ProjectPath;
    r.flags = Dialogs::ConfirmOverwrite | Dialogs::HideReadOnly | Dialogs::CreatePrompt;
    const QString name = Dialogs::saveFile(host.window(), r);
    if (name.isEmpty()) return SaveOutcome::Cancelled;
    project.ProjectPath = name;
    const SaveOutcome outcome = saveProject();
    yieldNow();
    if (host.treeSyncOn()) {
        host.TreeSyncWithCurDir();
        yieldNow();
    }
    return outcome;
}

void ProjectList::mnuopen_Click() {
    if (!fncconfirm(QStringLiteral("Project"))) return;
    yieldNow();
    Dialogs::FileRequest r;
    r.title = QStringLiteral("Select a project file");
    r.filter = QStringLiteral("Project Files (*.prj)|*.prj|All Files|*.*");
    r.defaultExtension = QStringLiteral(".prj");
    r.fileName = project.ProjectPath;
    r.flags = Dialogs::HideReadOnly | Dialogs::CreatePrompt;
    const QString name = Dialogs::openFile(host.window(), r);
    if (name.isEmpty()) return;
    project.ProjectPath = name;
    LoadProject();
    yieldNow();
    if (host.treeSyncOn()) {
        host.TreeSyncWithCurDir();
        yieldNow();
    }
}

void ProjectList::mnuNewProject_Click() {
    if (!fncconfirm(QStringLiteral("Project"))) return;
    yieldNow();
    project.ProjectPath.clear();
    LoadProject();
}

void ProjectList::mnuListEditPrj_Click() {
    if (!fncconfirm(QStringLiteral("Project"))) return;
    yieldNow();
    // An untitled project that stayed untitled has no file to show.
    if (project.ProjectPath.isEmpty()) return;
    QString path = project.ProjectPath;
    host.OpenPath(path);
}

bool ProjectList::fncconfirm(const QString& what) {
    if (what.compare(QLatin1String("Project"), Qt::CaseInsensitive) != 0 || project.ProjectSaved)
        return true;
    const int answer = Dialogs::message(
        host.window(),
        QStringLiteral("Project ") + project.ProjectPath + QStringLiteral(" has been changed.") +
            CrLf + QStringLiteral("Do you want to save the changes before continuing?"),
        Dialogs::Buttons::YesNoCancel, Dialogs::Icon::Exclamation);
    if (answer == Dialogs::Cancel) return false;
    if (answer == Dialogs::Yes) {
        // A save that was tried and failed must not let the changes be thrown away; a
        // cancelled Save as dialog is the user's choice not to save.
        const SaveOutcome outcome = saveProject();
        yieldNow();
        return outcome != SaveOutcome::Failed;
    }
    return true;
}

// --- recent projects --------------------------------------------------------------------------

void ProjectList::addToRecent(const QString& path) {
    if (!recentProjects.IsInRecentFiles(path)) recentProjects.PushRecentFile(path);
    refreshRecentMenus();
}

void ProjectList::refreshRecentMenus() {
    if (recentProjects.RefreshRecentFilesMenu())
        host.recentProjectsChanged(recentProjects.visibleCaptions());
}

void ProjectList::mnuRecentFile_Click(int index) {
    if (!recentProjects.isVisible(index)) return;
    if (!fncconfirm(QStringLiteral("Project"))) return;
    yieldNow();
    project.ProjectPath = recentProjects.caption(index);
    LoadProject();
    refreshRecentMenus();
}

bool ProjectList::openProject(const QString& path) {
    if (!fncconfirm(QStringLiteral("Project"))) return false;
    yieldNow();
    project.ProjectPath = path;
    LoadProject();
    return true;
}

bool ProjectList::loadRecentEntry(int k) {
    if (!recentProjects.isVisible(k)) return false;
    project.ProjectPath = recentProjects.caption(k);
    LoadProject();
    return true;
}

void ProjectList::openWelcomeProject(const QString& path) {
    project.ProjectPath = path;
    LoadProject();
    mnuSelectAll_Click();
    // The two folder shortcuts and the web link stay closed.
    for (int line = 1; line <= 3 && line < list->count(); ++line)
        list->item(line)->setSelected(false);
    if (list->count() > 4) list->setCurrentRow(4, QItemSelectionModel::NoUpdate);
    mnuOpenFromList_Click();
}

// --- opening ----------------------------------------------------------------------------------

void ProjectList::mnuOpenFromList_Click() {
    QString extension;
    int filterIndex = 1;
    host.lookupDocumentType(QString(), extension, filterIndex);
    QString failed;
    if (list->currentRow() > 0) {
        frmYesNoAll* ask = yesNoAll();
        ask->startAsking();
        selectCurrentIfNone();
        BusyCursor busy;
        EventYield yield;
        const quint64 started = generation;
        for (int line : selectedLines()) {
            if (generation != started) return; // another command replaced the lines
            list->setCurrentRow(line, QItemSelectionModel::NoUpdate);
            const QString entry = lineEntry(line);
            const QFileInfo info(entry);
            if (ProjectModel::kindOf(entry) == ProjectModel::Kind::ReadOnlyShortcut) {
                const int answer = ask->fncYesNoAll(
                    QStringLiteral("Linked item: ") + entry + CrLf + CrLf +
                    QStringLiteral("Should I open this item in its external application?"));
                yieldNow();
                if (answer == Dialogs::Cancel) return;
                if (answer == Dialogs::Yes) {
                    QString path = entry;
                    host.OpenPath(path);
                }
            } else if (info.isDir()) {
                host.changeToFolder(entry);
            } else {
                QFile file(entry);
                if (!file.open(QIODevice::ReadOnly)) {
                    busy.release();
                    Dialogs::fileError(host.window(), QStringLiteral("Error: "), entry,
                                       file.errorString());
                    host.lookupDocumentType(entry, extension, filterIndex);
                    failed = entry;
                    break;
                }
                file.close();
                QString path = entry;
                host.OpenPath(path);
            }
            yield();
        }
        busy.release();
        if (generation != started) return;
        SelectListLine(list->currentRow(), false);
        if (failed.isNull()) return;
    }
    Dialogs::FileRequest r;
    r.title = QStringLiteral("Select a document to open");
    r.filter = host.documentFilter();
    r.defaultExtension = extension;
    r.filterIndex = filterIndex;
    r.fileName = failed;
    r.flags = Dialogs::HideReadOnly | Dialogs::CreatePrompt;
    QString name = Dialogs::openFile(host.window(), r);
    if (name.isEmpty()) return;
    const int line = list->currentRow();
    if (!failed.isNull() && line > 0) {
        // The replacement takes the entry's place; its line shows what it now opens.
        QListWidgetItem* item = list->item(line);
        project.replace(item->data(Qt::UserRole).toInt(), name);
        item->setText(ProjectModel::listText(name));
        project.ProjectSaved = false;
    }
    host.OpenPath(name);
    yieldNow();
    if (host.treeSyncOn()) {
        host.TreeSyncWithCurDir();
        yieldNow();
    }
}

void ProjectList::mnuLinkAdd_Click() {
    Dialogs::FileRequest r;
    r.title = QStringLiteral("Select a file to create a read-only shortcut for");
    r.filter = QStringLiteral(
        "Acrobat Files (*.pdf)|*.pdf|Powerpoint Files (*.pps)|*.pps|Excel Files (*.xls)|*.xls|"
        "Word Files (*.doc)|*.doc|Write document (*.wri)|*.wri|HTML Help Files (*.chm)|*.chm|"
        "Win Help Files (*.hlp)|*.hlp|Internet URL's (*.url)|*.url|BMP Files (*.bmp)|*.bmp|"
        "GIF Files (*.gif)|*.gif|JPG Files (*.jpg)|*.jpg|Application Files (*.exe)|*.exe|"
        "Shortcuts (*.lnk)|*.lnk|All Files|*.*");
    r.flags = Dialogs::HideReadOnly | Dialogs::FileMustExist | Dialogs::NoDereferenceLinks;
    QString name = Dialogs::openFile(host.window(), r);
    if (name.isEmpty()) return;
    if (!name.endsWith(QLatin1String("LNK"), Qt::CaseInsensitive)) name += QStringLiteral(".lnk");
    const int answer =
        Dialogs::message(host.window(),
                         QStringLiteral("Add a read-only shortcut to the project for") + CrLf +
                             name + QStringLiteral(" ?"),
                         Dialogs::Buttons::YesNo, Dialogs::Icon::Information);
    if (answer == Dialogs::Yes) AddNewDocOrLink(name);
}

// --- the list's commands ----------------------------------------------------------------------

void ProjectList::RemoveSelectedItems(bool ask) {
    frmYesNoAll* question = yesNoAll();
    if (ask)
        question->startAsking();
    else
        question->answerAllYes();
    if (list->currentRow() <= 0) return;
    selectCurrentIfNone();
    QVector<bool> removed(project.count() + 1, false);
    EventYield yield;
    const quint64 started = generation;
    for (int line : selectedLines()) {
        const int index = list->item(line)->data(Qt::UserRole).toInt();
        const int answer = question->fncYesNoAll(QStringLiteral("Remove ") + project.entry(index) +
                                                 CrLf + QStringLiteral("from the project?"));
        if (ask)
            yieldNow();
        else
            yield();
        if (generation != started) return; // another command replaced the lines
        if (answer == Dialogs::Cancel) break;
        if (answer == Dialogs::Yes) removed[index] = true;
    }
    project.compact(removed);
    rebuildLines();
    SelectListLine(0, true);
    project.ProjectSaved = false;
}

void ProjectList::mnuListSort_Click() {
    BusyCursor busy;
    const int lines = list->count();
    QStringList texts;
    QVector<int> indexes;
    texts.reserve(lines);
    indexes.reserve(lines);
    for (int line = 1; line < lines; ++line) {
        const QListWidgetItem* item = list->item(line);
        texts << item->text();
        indexes << item->data(Qt::UserRole).toInt();
    }
    const quint64 started = generation;
    EventYield yield;
    const QVector<int> order = ProjectSort::order(texts, [&yield] { yield(); });
    if (generation != started) return; // the lines changed while sorting
    for (int p = 0; p < order.size(); ++p) {
        QListWidgetItem* item = list->item(p + 1);
        item->setText(texts.at(order.at(p)));
        item->setData(Qt::UserRole, indexes.at(order.at(p)));
    }
    ++generation; // lines moved: a loop that yielded to this sort must not go on
    SelectListLine(0, true);
}

void ProjectList::mnuSelectAll_Click() {
    const int lines = list->count();
    if (lines > 1) {
        QItemSelection range(list->model()->index(1, 0), list->model()->index(lines - 1, 0));
        list->selectionModel()->select(range, QItemSelectionModel::Select);
        // Selecting moves the current line along, so Open works on what was selected.
        list->setCurrentRow(lines - 1, QItemSelectionModel::NoUpdate);
    }
    list->setFocus(Qt::OtherFocusReason);
}

void ProjectList::mnuCopyListPath_Click() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    selectCurrentIfNone();
    QStringList paths;
    for (int line : selectedLines())
        paths << lineEntry(line);
    clipboard->setText(paths.join(CrLf));
}

void ProjectList::mnuAddAll_Click() {
    BusyCursor busy;
    for (int slot : host.openDocumentSlots()) {
        host.addDocumentToProject(slot);
        yieldNow();
    }
}

void ProjectList::mnuRCListDragDropHelp_Click() {
    host.showDragDropHelp();
}

// --- toolbar, popup and picture ---------------------------------------------------------------

void ProjectList::buildToolbar() {
    images = {{12, icon("add-document")}, {13, icon("remove-document")},
              {14, icon("add")},          {15, icon("remove")},
              {1, icon("open")},          {2, icon("new")},
              {3, icon("clear")},         {4, icon("sort")}};
    struct ButtonDef {
        const char* key;
        const char* tip;
        int image;
    };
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
        if (!host.addActiveDocumentToProject()) host.NoDocumentMessage();
    } else if (key == QLatin1String("listRemove"))
        RemoveSelectedItems(true);
}

void ProjectList::buildPopup() {
    popup = new QMenu(list);
    popup->setObjectName(QStringLiteral("mnuRCProjList"));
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
    buttons.value(QStringLiteral("listAdd"))->setIcon(images.value(addImage));
    buttons.value(QStringLiteral("listRemove"))->setIcon(images.value(addImage + 1));
}

double ProjectList::listFontSize() const {
    return list->font().pointSizeF();
}

void ProjectList::setListFontSize(double points) {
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
    if (!list->viewport()->rect().contains(pos)) return list->count();
    const QListWidgetItem* item = list->itemAt(pos);
    return item ? list->row(item) : list->count();
}

QString ProjectList::tooltipAt(const QPoint& pos) const {
    const int line = ListLineFromPoint(pos);
    if (line >= list->count()) return QString();
    if (line == 0) return project.entry(0);
    return ProjectModel::tooltipText(lineEntry(line));
}

bool ProjectList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list->viewport()) return viewportEvent(event);
    if (watched == list) return listEvent(event);
    return QObject::eventFilter(watched, event);
}

bool ProjectList::listEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            ListDragActive = false;
            mnuOpenFromList_Click();
            return true;
        }
        return false;
    }
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && !key->isAutoRepeat()) {
            RemoveSelectedItems(!(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
        return false;
    }
    case QEvent::FocusIn:
        if (list->count() > 0) selectCurrentIfNone();
        return false;
    case QEvent::FocusOut: {
        // A popup menu or another window taking the focus is no reason to drop the line.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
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
            if (line < list->count()) {
                list->setCurrentRow(line, QItemSelectionModel::Select);
                const double twipsX = 1440.0 / list->logicalDpiX();
                const double twipsY = 1440.0 / list->logicalDpiY();
                PopupX = qRound(pos.x() * twipsX);
                PopupY = qRound((list->mapTo(host.window(), QPoint(0, 0)).y() + pos.y()) * twipsY);
                host.setPopupPosition(PopupX, PopupY);
                popup->popup(mouse->globalPosition().toPoint());
            }
            return true;
        }
        dragArmed =
            mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        pressPos = pos;
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (dragArmed && (mouse->buttons() & ~Qt::RightButton) &&
            (mouse->position().toPoint() - pressPos).manhattanLength() >=
                QApplication::startDragDistance()) {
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
        if (mouse->button() == Qt::RightButton) return true;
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
    ListDragActive = true;
    auto* drag = new QDrag(list);
    drag->setMimeData(dragData());
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    ListDragActive = false;
}

bool ProjectList::acceptsDropOnList(const QMimeData* data, Qt::DropActions offered) const {
    return !ListDragActive && ProjectDrops::acceptsFileList(data, offered);
}

Qt::DropAction ProjectList::dropOnList(const QMimeData* data, Qt::DropActions offered) {
    if (!acceptsDropOnList(data, offered)) return Qt::IgnoreAction;
    BusyCursor busy;
    EventYield yield;
    for (QString path : ProjectDrops::fileList(data)) {
        const QFileInfo info(path);
        if (!info.exists()) {
            busy.release();
            ProjectDrops::reportMissing(host);
            return Qt::IgnoreAction;
        }
        if (info.isDir() && !path.endsWith(u'/')) path += u'/';
        AddNewDocOrLink(path);
        yield();
    }
    return Qt::CopyAction;
}
