#pragma once
// The project list and everything done with it: loading and saving the project, the recent
// projects, opening, adding, removing and sorting entries, the list toolbar, its popup menu,
// the font-size picture, keys, tooltips and drag and drop. It owns the behaviour of the
// widgets it is given; the main window reaches everything else through ProjectHost.
//
// ProjectList.cpp holds the construction and the commands (the project file, recent projects,
// opening, adding and the list's commands); ProjectListView.cpp the view plumbing (the lines,
// toolbar, popup and picture, mouse, keys, tooltips, drag and drop).

#include "platform/EventYield.h"
#include "project/ProjectModel.h"
#include "project/RecentProjects.h"

#include <QHash>
#include <QIcon>
#include <QListWidget>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QToolBar>
#include <QVector>

class QAction;
class QMenu;
class QMimeData;
class ProjectHost;
class frmYesNoAll;

class ProjectList : public QObject {
    Q_OBJECT
public:
    ProjectList(ProjectHost& host, RecentFilesStore& recentStore, QListWidget* list,
                QToolBar* toolbar, QObject* parent = nullptr);
    ~ProjectList() override;

    ProjectModel& model() { return project; }
    const ProjectModel& model() const { return project; }
    RecentProjects& recent() { return recentProjects; }
    frmYesNoAll* yesNoAll(); // shared with the disk tree's commands

    QListWidget* List1() const { return list; }
    QToolBar* Toolbar2() const { return toolbar; }
    QMenu* mnuRCProjList() const { return popup; }
    QAction* toolbarButton(const QString& key) const { return buttons.value(key); }
    QAction* popupItem(const QString& name) const;

    bool ListDragActive = false;
    // The last right press in twips: X within the list, Y from the main window's top.
    int PopupX = 0;
    int PopupY = 0;

    // The project operations other windows call.
    void LoadProject();
    void AddToProject(int index);
    // The line whose entry equals path without regard to case, selected in addition to the
    // lines already selected; the line count when there is none.
    int FindPathInList(const QString& path);
    void AddNewDocOrLink(const QString& path);
    void SelectListLine(int line, bool focus);
    // The save question before the project is replaced; true means go on (false also when
    // the answer was Yes and the save failed).
    bool fncconfirm(const QString& what);
    int fncYesNoAll(const QString& question);
    void RemoveSelectedItems(bool ask);
    // The line under a point of the list's viewport, or the line count for none.
    int ListLineFromPoint(const QPoint& pos) const;
    QString tooltipAt(const QPoint& pos) const;
    // The entry a list line stands for.
    QString lineEntry(int line) const;

    // The disk tree's open of a project file: asks about a changed project first; false when
    // the answer kept the project.
    bool openProject(const QString& path);
    // Start-up: entry k of the recent projects, if it is shown (false otherwise).
    bool loadRecentEntry(int k);
    // First run: loads the welcome project and opens what follows its first three entries.
    void openWelcomeProject(const QString& path);
    // Rereads the recent projects and hands them to the host when there are any.
    void refreshRecentMenus();

    // The list's and the disk tree's font size ("ListFontSize").
    double listFontSize() const;
    void setListFontSize(double points);
    void setFontPartner(QWidget* tree) { fontPartner = tree; }

    // While a long loop (sorting, opening or adding many entries) yields, the list's own
    // commands wait, and the guard is told before and after each yield so that the main
    // window's commands can wait too.
    void setYieldGuard(EventYield::Guard guard) { yieldGuard = std::move(guard); }
    bool yielding() const { return yieldDepth > 0; }
    // How long a long loop runs between yields, in milliseconds (0 yields at every step).
    void setYieldSlice(int ms) { yieldSlice = ms; }
    // The image of listAdd ("PlusImage"): 14 shows the pair 14 and 15, 12 the pair 12 and 13.
    int plusImage() const { return addImage; }
    void setPlusImage(int image);
    QIcon toolbarImage(int image) const { return images.value(image); }
    void Picture1_MouseDown(Qt::MouseButton button);

    // Drag and drop.
    QMimeData* dragData(); // the selected entries as a file list
    bool acceptsDropOnList(const QMimeData* data, Qt::DropActions offered) const;
    Qt::DropAction dropOnList(const QMimeData* data, Qt::DropActions offered);

public slots:
    void mnuNewProject_Click();
    void mnuopen_Click();
    void mnuSaveProject_click();
    void mnuSaveProjectAs_Click();
    void mnuRecentFile_Click(int index);
    void mnuListEditPrj_Click();
    void mnuOpenFromList_Click();
    void mnuLinkAdd_Click();
    void mnuCopyListPath_Click();
    void mnuAddAll_Click();
    void mnuRemoveFile_Click() { RemoveSelectedItems(true); }
    void mnuSelectAll_Click();
    void mnuProjListClearSelected_Click() { SelectListLine(0, true); }
    void mnuListSort_Click();
    void mnuRCListDragDropHelp_Click();
    void toolbarButtonClicked(const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class SaveOutcome { Saved, Failed, Cancelled };
    SaveOutcome saveProject();
    SaveOutcome saveProjectAs();
    void buildToolbar();
    void buildPopup();
    void appendLine(int index);
    void rebuildLines();
    void addToRecent(const QString& path);
    QVector<int> selectedLines() const; // lines 1..last, in line order
    void selectCurrentIfNone();
    bool onlyOneSelected() const;
    void startDrag();
    bool viewportEvent(QEvent* event);
    bool listEvent(QEvent* event);
    EventYield longLoopYield();
    void holdCommands(bool yielding);

    ProjectHost& host;
    ProjectModel project;
    RecentProjects recentProjects;
    QPointer<QListWidget> list;
    // What the event filter watches, compared only: while the list is destroyed its widgets
    // are no longer of their own types, so they must not be reached through list.
    const QObject* watchedList = nullptr;
    const QObject* watchedViewport = nullptr;
    QPointer<QToolBar> toolbar;
    QMenu* popup = nullptr;
    QPointer<frmYesNoAll> dialog;
    QPointer<QWidget> fontPartner;
    QHash<QString, QAction*> buttons;
    QHash<int, QIcon> images;
    int addImage = 14;
    // Changes whenever the lines are rebuilt or reordered, so a loop that yielded can tell
    // that another command moved the lines under it (appending moves none).
    quint64 generation = 0;
    bool dragArmed = false;
    QPoint pressPos;
    EventYield::Guard yieldGuard;
    int yieldSlice = 20;
    int yieldDepth = 0; // yields of long loops under way
};
