#include "project/ProjectList.h"

#include "platform/CheckedRead.h"
#include "platform/Dialogs.h"
#include "platform/EventYield.h"
#include "project/BusyCursor.h"
#include "project/ProjectFile.h"
#include "project/ProjectHost.h"
#include "project/ProjectSort.h"
#include "project/frmYesNoAll.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>

namespace {

const QString CrLf = QStringLiteral("\r\n");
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
    watchedList = list;
    watchedViewport = list->viewport();
    // Both need the filter: mouse and drop events reach the viewport, while key events go to the
    // list widget itself.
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
    // Built on first use and then shared by opening and removing, which is why both set its mode
    // before their first question.
    if (!dialog) dialog = new frmYesNoAll(host.window());
    return dialog;
}

int ProjectList::fncYesNoAll(const QString& question) {
    return yesNoAll()->fncYesNoAll(question);
}

// --- long loops ------------------------------------------------------------------------------

EventYield ProjectList::longLoopYield() {
    return EventYield(yieldSlice, [this](bool yielding) { holdCommands(yielding); });
}

void ProjectList::holdCommands(bool yielding) {
    // A depth is counted instead of a flag because a command run during a yield may yield too.
    // When the inner one ends, the depth goes from 2 to 1 and the toolbar stays disabled; only the
    // outer end brings it back to 0.
    yieldDepth += yielding ? 1 : -1;
    if (toolbar) toolbar->setEnabled(yieldDepth == 0);
    if (yieldGuard) yieldGuard(yielding);
}

// --- adding entries ------------------------------------------------------------------------

int ProjectList::FindPathInList(const QString& path) {
    // Returns the line of the entry, or the number of lines when there is none: with 5 lines, 1 to
    // 4 are hits and 5 means not found. Callers must compare with list->count() and not test for
    // zero or a negative value.
    const int lines = list->count();
    for (int line = 1; line < lines; ++line) {
        if (lineEntry(line).compare(path, Qt::CaseInsensitive) == 0) {
            // A hit also becomes the current line and is added to the selection; the lines
            // selected before stay selected.
            list->setCurrentRow(line, QItemSelectionModel::Select);
            return line;
        }
    }
    return lines;
}

void ProjectList::AddNewDocOrLink(const QString& path) {
    // A path already listed, in whatever letter case, is not added again. The search has selected
    // its line, which shows the user where it is.
    if (FindPathInList(path) < list->count()) return;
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
    // Loads whatever ProjectPath names, so callers set it first. The old entries are dropped at
    // once without a question; a caller that must protect unsaved changes has to call fncconfirm
    // before it changes the path.
    BusyCursor busy;
    project.reset();
    const QString path = project.ProjectPath;
    QString capped;
    if (!path.isEmpty()) {
        const ProjectFile::ReadResult r = ProjectFile::read(path);
        if (!r.ok) {
            // A file that does not exist gives an empty project without a message, which is how a
            // new project name starts out.
            if (!r.missing) {
                busy.release();
                Dialogs::fileError(host.window(), QStringLiteral("Error: "), path, r.error);
            }
        } else {
            project.setEntries(r.entries, ProjectModel::loadedTip());
            // The count and the path are kept for saveProject, which warns before it overwrites
            // this very file with the shorter list.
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
    // The notice about left-out lines waits until the list, the caption and the recent menu are up
    // to date, so the user sees the loaded project behind the box.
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
    // saveProjectAs sets ProjectPath and calls back here, so an untitled project passes this line
    // only once.
    if (path.isEmpty()) return saveProjectAs();
    // The warning concerns only the file the entries came from. Under another name nothing is
    // lost, because the original keeps all its lines.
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
        // Choosing the same file again in the Save as dialog leads back to this question, so the
        // longer file is never overwritten without a Yes.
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
    // Cancelling leaves ProjectPath and the changed state as they were.
    if (name.isEmpty()) return SaveOutcome::Cancelled;
    project.ProjectPath = name;
    const SaveOutcome outcome = saveProject();
    if (host.treeSyncOn()) host.TreeSyncWithCurDir();
    return outcome;
}

void ProjectList::mnuopen_Click() {
    // Asked before the dialog, while ProjectPath still names the project whose changes are to be
    // saved.
    if (!fncconfirm(QStringLiteral("Project"))) return;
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
    if (host.treeSyncOn()) host.TreeSyncWithCurDir();
}

void ProjectList::mnuNewProject_Click() {
    if (!fncconfirm(QStringLiteral("Project"))) return;
    // With an empty path LoadProject reads no file and adds nothing to the recent projects; it
    // leaves an empty, untitled project.
    project.ProjectPath.clear();
    LoadProject();
}

void ProjectList::mnuListEditPrj_Click() {
    // Saving first matters here, because the document opened below comes from the file and not
    // from the list.
    if (!fncconfirm(QStringLiteral("Project"))) return;
    // An untitled project that stayed untitled has no file to show.
    if (project.ProjectPath.isEmpty()) return;
    // A copy is passed on, since OpenPath may shorten its argument and ProjectPath must keep the
    // name the project is saved under.
    QString path = project.ProjectPath;
    host.OpenPath(path);
}

bool ProjectList::fncconfirm(const QString& what) {
    // The result tells the caller whether to go on: true when nothing needs saving, after No, and
    // after Yes unless the save failed; false after Cancel.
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
        return saveProject() != SaveOutcome::Failed;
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
    project.ProjectPath = recentProjects.caption(index);
    LoadProject();
    refreshRecentMenus();
}

bool ProjectList::openProject(const QString& path) {
    // False means only that the user or a failed save stopped the change. A file that cannot be
    // read is reported by LoadProject, and the result is still true.
    if (!fncconfirm(QStringLiteral("Project"))) return false;
    project.ProjectPath = path;
    LoadProject();
    return true;
}

bool ProjectList::loadRecentEntry(int k) {
    // Unlike mnuRecentFile_Click this does not ask about unsaved changes, so it suits only callers
    // with nothing to lose.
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
    // Opening needs a current line above 0, and NoUpdate moves it without touching the selection.
    // In a list of 6 lines, 4 and 5 stay selected and 4 becomes current.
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
        EventYield yield = longLoopYield();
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
                if (answer == Dialogs::Cancel) return;
                if (answer == Dialogs::Yes) {
                    QString path = entry;
                    host.OpenPath(path);
                }
            } else if (info.isDir()) {
                host.changeToFolder(entry);
            } else {
                // Only a regular file that can be read opens; a pipe never blocks the list.
                QFile file;
                checkedread::Failure why;
                if (!checkedread::open(file, entry, &why)) {
                    busy.release();
                    Dialogs::fileError(host.window(), QStringLiteral("Error: "), entry,
                                       why.description);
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
    if (host.treeSyncOn()) host.TreeSyncWithCurDir();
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
    // NoDereferenceLinks makes the dialog return a chosen .lnk file itself instead of the file it
    // points to.
    r.flags = Dialogs::HideReadOnly | Dialogs::FileMustExist | Dialogs::NoDereferenceLinks;
    QString name = Dialogs::openFile(host.window(), r);
    if (name.isEmpty()) return;
    // The suffix marks the entry as a shortcut: "a.pdf" is stored as "a.pdf.lnk", while "a.lnk"
    // stays as it is.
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
    // Answers are only collected in the loop, and the entries go in one step afterwards. The
    // project indexes stored in the lines therefore stay valid from the first question to the
    // last.
    frmYesNoAll* question = yesNoAll();
    if (ask)
        question->startAsking();
    else
        question->answerAllYes();
    if (list->currentRow() <= 0) return;
    selectCurrentIfNone();
    // The extra slot makes room for an index equal to project.count().
    QVector<bool> removed(project.count() + 1, false);
    EventYield yield = longLoopYield();
    const quint64 started = generation;
    for (int line : selectedLines()) {
        const int index = list->item(line)->data(Qt::UserRole).toInt();
        const int answer = question->fncYesNoAll(QStringLiteral("Remove ") + project.entry(index) +
                                                 CrLf + QStringLiteral("from the project?"));
        yield();
        // The collected answers refer to the old lines, so they are thrown away and nothing is
        // removed.
        if (generation != started) return; // another command replaced the lines
        // Cancel stops the questions but keeps the answers given so far: after Yes, No, Cancel the
        // first entry is still removed.
        if (answer == Dialogs::Cancel) break;
        if (answer == Dialogs::Yes) removed[index] = true;
    }
    project.compact(removed);
    rebuildLines();
    SelectListLine(0, true);
    project.ProjectSaved = false;
}

void ProjectList::mnuListSort_Click() {
    // Sorts only what is shown. The project keeps its own order, and so the command does not mark
    // it as changed.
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
    EventYield yield = longLoopYield();
    // Each value in order is the old position of the text that belongs at that place. The texts C,
    // A, B with indexes 1, 2, 3 give the order 1, 2, 0, hence the lines A, B, C with indexes 2, 3,
    // 1.
    const QVector<int> order = ProjectSort::order(texts, [&yield] { yield(); });
    // This must come before the first write: the copied texts and indexes no longer match the
    // lines, and there may now be fewer of them.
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
    // With no line selected, the current one is meant to be copied.
    selectCurrentIfNone();
    QStringList paths;
    for (int line : selectedLines())
        paths << lineEntry(line);
    // The line breaks stand only between the paths: three paths give two breaks, and a single path
    // can be pasted as it is.
    clipboard->setText(paths.join(CrLf));
}

void ProjectList::mnuAddAll_Click() {
    BusyCursor busy;
    EventYield yield = longLoopYield();
    // The slots are fetched once, so a document opened while the loop yields is not added.
    for (int slot : host.openDocumentSlots()) {
        host.addDocumentToProject(slot);
        yield();
    }
}

void ProjectList::mnuRCListDragDropHelp_Click() {
    host.showDragDropHelp();
}
