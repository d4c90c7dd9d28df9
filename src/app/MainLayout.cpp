#include "app/MainLayout.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr int Margin = 4; // left, right and top edge of the pane, in pixels
constexpr int MinimumToolbarHeight = 26;

} // namespace

// With clientHeight 9000, list top 400, toolbar 390, label 200, drive 300 and minimum 600, the
// list gets (9000 - 400 - 2000) / 2 = 3300. The tops then run 3850, 4390, 4690 and 5090, the tree
// is 9000 - 5090 - 1450 = 2460 high, and the last toolbar starts at 7700.
MainLayout::PaneGeometry MainLayout::layoutPane(const PaneMetrics& m) {
    PaneGeometry g;
    // Whole twips, then halved with the remainder dropped.
    const long long spare = std::llround(m.clientHeight - m.list1Top - 2000);
    g.list1Height = std::max<double>(double(spare / 2), m.minimumHeight);
    g.toolbar2Top = m.list1Top + g.list1Height + 150;
    g.label1Top = g.toolbar2Top + m.toolbar2Height + 150;
    g.drive1Top = g.label1Top + m.label1Height + 100;
    g.treeView1Top = std::round(g.drive1Top + m.drive1Height + 100);
    // When this minimum applies, the toolbar below is pushed down and no longer keeps a fixed
    // distance from the bottom.
    g.treeView1Height = std::max(m.clientHeight - g.treeView1Top - 1450, m.minimumHeight);
    g.toolbar3Top = g.treeView1Top + g.treeView1Height + 150;
    return g;
}

// Solves that sum for clientHeight so that the toolbar ends one margin above the pane's bottom. A
// pane of 8150 with a toolbar of 390 and a margin of 60 gives 9000. It holds while the tree is
// above its minimum height.
double MainLayout::clientHeightForPane(double paneHeight, double toolbar3Height,
                                       double bottomMargin) {
    // Toolbar3 bottom = clientHeight - 1450 + 150 + toolbar3Height.
    return paneHeight + 1300 - toolbar3Height - bottomMargin;
}

LeftPane::LeftPane(QWidget* parent) : QWidget(parent) {
    setObjectName("Picture1");
    setMinimumWidth(MinimumWidth);
    setMaximumWidth(MaximumWidth);

    label2_ = new QLabel("Project List", this);
    label2_->setObjectName("Label2");
    list1_ = new QListWidget(this);
    list1_->setObjectName("List1");
    list1_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    toolbar2_ = new QToolBar(this);
    toolbar2_->setObjectName("Toolbar2");
    label1_ = new QLabel("Disk Tree View", this);
    label1_->setObjectName("Label1");
    drive1_ = new QComboBox(this);
    drive1_->setObjectName("Drive1");
    treeView1_ = new QTreeWidget(this);
    treeView1_->setObjectName("TreeView1");
    treeView1_->setHeaderHidden(true);
    toolbar3_ = new QToolBar(this);
    toolbar3_->setObjectName("Toolbar3");

    for (QToolBar* bar : {toolbar2_, toolbar3_}) {
        bar->setIconSize(QSize(16, 16));
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->installEventFilter(this);
    }

    // Left edges never change; widths follow the pane's width, tops and heights its height.
    const int width = DefaultWidth - 2 * Margin;
    for (QWidget* w : std::initializer_list<QWidget*>{label2_, list1_, toolbar2_, label1_, drive1_,
                                                      treeView1_, toolbar3_})
        w->setGeometry(Margin, 0, width, w->sizeHint().height());
    label2_->move(Margin, Margin);
    list1_->move(Margin, Margin + label2_->sizeHint().height() + 2);

    relayout();
}

// There are 1440 twips to an inch, so 96 dpi gives 15 per pixel.
double LeftPane::twipsPerPixel() const {
    return 1440.0 / logicalDpiY();
}

// Reserves at least 26 pixels even while a toolbar has no buttons, as during construction.
int LeftPane::toolbarHeight(QToolBar* bar) const {
    return std::max(bar->sizeHint().height(), MinimumToolbarHeight);
}

// Changes no widget, so minimumSizeHint() can call it for heights the pane does not have.
MainLayout::PaneGeometry LeftPane::computeFor(int paneHeight) const {
    const double tw = twipsPerPixel();
    MainLayout::PaneMetrics m;
    m.clientHeight = MainLayout::clientHeightForPane(paneHeight * tw, toolbarHeight(toolbar3_) * tw,
                                                     Margin * tw);
    m.list1Top = list1_->y() * tw;
    m.toolbar2Height = toolbarHeight(toolbar2_) * tw;
    m.label1Height = label1_->sizeHint().height() * tw;
    m.drive1Height = drive1_->sizeHint().height() * tw;
    m.minimumHeight = 40 * tw;
    return MainLayout::layoutPane(m);
}

void LeftPane::relayout() {
    if (window()->isMinimized()) return;
    const MainLayout::PaneGeometry g = computeFor(height());
    const double tw = twipsPerPixel();
    auto px = [tw](double twips) { return int(std::lround(twips / tw)); };
    const int w = std::max(1, width() - 2 * Margin);
    label2_->resize(w, label2_->height());
    list1_->resize(w, px(g.list1Height));
    toolbar2_->setGeometry(Margin, px(g.toolbar2Top), w, toolbarHeight(toolbar2_));
    label1_->setGeometry(Margin, px(g.label1Top), w, label1_->sizeHint().height());
    drive1_->setGeometry(Margin, px(g.drive1Top), w, drive1_->sizeHint().height());
    treeView1_->setGeometry(Margin, px(g.treeView1Top), w, px(g.treeView1Height));
    toolbar3_->setGeometry(Margin, px(g.toolbar3Top), w, toolbarHeight(toolbar3_));
}

void LeftPane::setPreferredWidth(int pixels) {
    preferredWidth = std::clamp(pixels, MinimumWidth, MaximumWidth);
    updateGeometry();
    auto* splitter = qobject_cast<QSplitter*>(parentWidget());
    if (!splitter || !splitter->isVisible()) return; // the splitter starts from the size hint
    QList<int> sizes = splitter->sizes();
    const int index = splitter->indexOf(this);
    if (index < 0 || sizes.size() < 2) return;
    const int total = std::accumulate(sizes.begin(), sizes.end(), 0);
    const int other = index == 0 ? 1 : 0;
    sizes[index] = preferredWidth;
    sizes[other] = std::max(0, total - preferredWidth);
    splitter->setSizes(sizes);
}

QSize LeftPane::sizeHint() const {
    return QSize(preferredWidth, 480);
}

QSize LeftPane::minimumSizeHint() const {
    // The smallest height whose tree toolbar still ends inside the pane. Below the tree's
    // minimum the list still shrinks by half a pixel per pixel, so step up to it.
    const double tw = twipsPerPixel();
    auto needed = [&](int paneHeight) {
        const double bottom = computeFor(paneHeight).toolbar3Top / tw + toolbarHeight(toolbar3_);
        return int(std::ceil(bottom)) + Margin;
    };
    int height = needed(0);
    for (int i = 0; i < 64; ++i) {
        const int next = needed(height);
        if (next <= height) break;
        height = next;
    }
    return QSize(MinimumWidth, height);
}

void LeftPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void LeftPane::setListFontSize(double points) {
    if (points <= 0) return;
    for (QWidget* w : std::initializer_list<QWidget*>{list1_, treeView1_}) {
        QFont f = w->font();
        f.setPointSizeF(points);
        w->setFont(f);
    }
}

// Remembers the choice as well as applying it, so that buttons added later can follow it.
void LeftPane::setToolbarsFlat(bool isFlat) {
    flat = isFlat;
    applyFlat(toolbar2_);
    applyFlat(toolbar3_);
}

void LeftPane::applyFlat(QToolBar* bar) {
    // Qt's own overflow button is a direct child too and keeps its look.
    for (QToolButton* b : bar->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
        if (b->objectName() != QLatin1String("qt_toolbar_ext_button")) b->setAutoRaise(flat);
}

bool LeftPane::eventFilter(QObject* watched, QEvent* event) {
    // Buttons added later take the current look once the toolbar has laid them out.
    if (event->type() == QEvent::LayoutRequest && (watched == toolbar2_ || watched == toolbar3_))
        applyFlat(static_cast<QToolBar*>(watched));
    // The event is passed on, so the toolbar still does its own layout.
    return QWidget::eventFilter(watched, event);
}
