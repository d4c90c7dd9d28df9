#include "app/WindowCommands.h"

#include "app/DocumentController.h"
#include "app/WindowArranger.h"
#include "app/frmMyMDI.h"
#include "editor/frmText.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

WindowCommands::WindowCommands(frmMyMDI& main, QMdiArea& area)
    : QObject(&main), main(main), mdi(area) {}

void WindowCommands::arrangeWindows(int code) {
    WindowArranger::arrange(&mdi, code);
}

void WindowCommands::mnuWindowCascade_Click() {
    arrangeWindows(0);
    main.state().SaveArrange = 0;
}

void WindowCommands::mnuWindowTileHoriz_Click() {
    arrangeWindows(1);
    main.state().SaveArrange = 1;
}

void WindowCommands::mnuWindowTileVertical_Click() {
    arrangeWindows(2);
    main.state().SaveArrange = 2;
}

void WindowCommands::mnuWindowArrange_Click() {
    arrangeWindows(3);
}

void WindowCommands::mnuNextPane_Click() {
    mdi.activateNextSubWindow();
}

void WindowCommands::mnuMinRest_Click() {
    AppState& s = main.state();
    s.MinimizeAllState = s.MinimizeAllState != 1 ? 1 : 0;
    const QList<QWidget*> shown = main.documents().windowsInLoadOrder();
    const QList<QPointer<QWidget>> windows(shown.begin(), shown.end());
    for (int i = windows.size() - 1; i >= 0; --i) {
        QWidget* w = windows.at(i);
        if (!w) continue;
        if (auto* doc = qobject_cast<frmText*>(w))
            doc->setWindowStateCode(s.MinimizeAllState);
        else if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            s.MinimizeAllState == 1 ? sub->showMinimized() : sub->showNormal();
    }
}

void WindowCommands::mnuWindowSendBack_Click() {
    if (QMdiSubWindow* active = mdi.activeSubWindow()) WindowArranger::sendToBack(&mdi, active);
}

void WindowCommands::fillWindowList(QMenu* menu) {
    for (QAction* a : menu->actions())
        if (a->property("windowListEntry").toBool()) {
            menu->removeAction(a);
            a->deleteLater();
        }
    const QList<QMdiSubWindow*> windows = mdi.subWindowList(QMdiArea::CreationOrder);
    int number = 0;
    for (QMdiSubWindow* w : windows) {
        if (w->isHidden()) continue;
        if (number == 0) menu->addSeparator()->setProperty("windowListEntry", true);
        ++number;
        auto* doc = qobject_cast<frmText*>(w->widget());
        const QString title = doc ? doc->caption() : w->windowTitle();
        QAction* a = menu->addAction(QStringLiteral("&%1 %2").arg(number).arg(title));
        a->setProperty("windowListEntry", true);
        a->setCheckable(true);
        a->setChecked(w == mdi.activeSubWindow());
        connect(a, &QAction::triggered, this, [this, w] {
            if (w->isMinimized()) w->showNormal();
            mdi.setActiveSubWindow(w);
        });
    }
}
