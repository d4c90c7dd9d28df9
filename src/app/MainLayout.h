#pragma once
// The main window's left pane "Picture1": project list above, disk tree below, and the
// arithmetic that shares the pane's height between them. The pane's width is the user's (a
// splitter beside it); everything in it takes the whole width.

#include <QWidget>

class QComboBox;
class QLabel;
class QListWidget;
class QToolBar;
class QTreeWidget;

namespace MainLayout {

// Lengths in twips. clientHeight stands for the main window's height less its toolbar and
// status bar (H - T - S); see clientHeightForPane() for how a pane's height maps to it.
struct PaneMetrics {
    double clientHeight = 0;
    double list1Top = 0;
    double toolbar2Height = 0;
    double label1Height = 0;
    double drive1Height = 0;
    double minimumHeight = 450; // neither list nor tree gets less
};

struct PaneGeometry {
    double list1Height = 0;
    double toolbar2Top = 0;
    double label1Top = 0;
    double drive1Top = 0;
    double treeView1Top = 0;
    double treeView1Height = 0;
    double toolbar3Top = 0;
};

PaneGeometry layoutPane(const PaneMetrics& m);

// The reserves of the rules (2000 below the list, 1450 below the tree) were measured with
// the window's title bar, menu bar and borders included. Our pane knows only its own height,
// so it adds back what makes the tree toolbar end bottomMargin above the pane's bottom.
double clientHeightForPane(double paneHeight, double toolbar3Height, double bottomMargin);

} // namespace MainLayout

class LeftPane : public QWidget {
    Q_OBJECT
public:
    explicit LeftPane(QWidget* parent = nullptr);

    QLabel* label2() const { return label2_; }
    QListWidget* list1() const { return list1_; }
    QToolBar* toolbar2() const { return toolbar2_; }
    QLabel* label1() const { return label1_; }
    QComboBox* drive1() const { return drive1_; }
    QTreeWidget* treeView1() const { return treeView1_; }
    QToolBar* toolbar3() const { return toolbar3_; }

    void setListFontSize(double points);
    // The two small toolbars follow the main toolbar's look.
    void setToolbarsFlat(bool flat);
    bool toolbarsFlat() const { return flat; }

    double twipsPerPixel() const;
    // Recomputes the layout from the current size (done on every resize).
    void relayout();

    // The width the pane starts with, and takes at once when it stands in a splitter that is
    // shown. Held between the narrowest and the widest width.
    static constexpr int DefaultWidth = 230;
    static constexpr int MinimumWidth = 120;
    static constexpr int MaximumWidth = 1200;
    void setPreferredWidth(int pixels);

    QSize sizeHint() const override;
    // Tall enough for the smallest list and tree and everything around them.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyFlat(QToolBar* bar);
    int toolbarHeight(QToolBar* bar) const;
    MainLayout::PaneGeometry computeFor(int paneHeight) const;

    QLabel* label2_ = nullptr;
    QListWidget* list1_ = nullptr;
    QToolBar* toolbar2_ = nullptr;
    QLabel* label1_ = nullptr;
    QComboBox* drive1_ = nullptr;
    QTreeWidget* treeView1_ = nullptr;
    QToolBar* toolbar3_ = nullptr;
    bool flat = true;
    int preferredWidth = DefaultWidth;
};
