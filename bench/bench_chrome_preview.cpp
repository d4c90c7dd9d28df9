// Shows the main window's chrome on its own, for looking at it: toolbar, left pane and status
// bar around two child windows. "raised" as the first argument shows raised buttons,
// "customize" opens the customisation dialog, "mixed" shows Bold in its mixed look,
// "tile" tiles the child windows side by side.
#include "app/MainLayout.h"
#include "app/MainToolbar.h"
#include "app/StatusBar.h"
#include "app/WindowArranger.h"

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QMainWindow window;
    window.setWindowTitle("Veltrix Text and HTML Scrivlet");
    auto* toolbar = new MainToolbar;
    window.addToolBar(toolbar);
    auto* status = new StatusBar;
    window.setStatusBar(status);
    auto* pane = new LeftPane;
    auto* dock = new QDockWidget;
    dock->setObjectName("Picture1Dock");
    dock->setTitleBarWidget(new QWidget);
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    dock->setWidget(pane);
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    pane->list1()->addItems(
        {"/home/user/site/index.htm", "/home/user/site/style.css", "/home/user/notes.rtf"});
    pane->drive1()->addItems({"/", "/home/user"});
    auto* root = new QTreeWidgetItem(pane->treeView1(), {"/"});
    for (const char* name : {"bin", "etc", "home", "usr"})
        new QTreeWidgetItem(root, {name});
    root->setExpanded(true);
    pane->toolbar2()->addAction(MainToolbar::imageIcon(1), "Add");
    pane->toolbar3()->addAction(MainToolbar::imageIcon(14), "Find");
    pane->setToolbarsFlat(mode != "raised");
    auto* area = new QMdiArea;
    window.setCentralWidget(area);
    for (const char* title : {"Untitled:1", "/home/user/site/index.htm"}) {
        auto* sub = area->addSubWindow(new QTextEdit);
        sub->setWindowTitle(title);
        sub->resize(360, 240);
    }
    if (mode == "tile") QTimer::singleShot(200, area, [area] { WindowArranger::arrange(area, 2); });
    toolbar->setFlatLook(mode != "raised");
    if (mode == "mixed") {
        toolbar->setMixed("Bold", true);
        toolbar->buttonAction("Italics")->setChecked(true);
    }
    if (mode == "disabled") toolbar->setDocumentButtonsEnabled(false);
    QObject::connect(toolbar, &MainToolbar::hoverDescription, status, [status](const QString& d) {
        d.isEmpty() ? status->showDate() : status->showDescription(d);
    });
    status->setFontText("Courier New 10");
    status->setInsertMode(true);
    window.resize(1000, 640);
    window.show();
    if (mode == "customize")
        QTimer::singleShot(0, toolbar, [toolbar] { toolbar->customize(nullptr); });
    // Never outstays a screenshot, even when something runs every bench program.
    QTimer::singleShot(30000, &app, &QApplication::quit);
    return app.exec();
}
