#pragma once
// Helpers shared by the three side windows: the window-state codes of their sub-window and
// the conversion of the remembered sizes between twips and pixels.

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace collections {

// 0 normal, 1 minimised, 2 maximised.
int windowStateCode(const QMdiSubWindow* window);
void setWindowStateCode(QMdiSubWindow* window, int state);

int twipsPerPixel(const QWidget* widget);

// While the program arranges the child windows (cascade, tile), the side windows keep the
// places they are given instead of docking to an edge of the area. Guards nest.
class Arranging {
public:
    explicit Arranging(QMdiArea* area);
    ~Arranging();
    Arranging(const Arranging&) = delete;
    Arranging& operator=(const Arranging&) = delete;
    static bool underway(const QMdiArea* area);

private:
    QMdiArea* area;
};

} // namespace collections
