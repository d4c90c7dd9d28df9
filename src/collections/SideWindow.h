#pragma once
// Helpers shared by the three side windows: the window-state codes of their sub-window and
// the conversion of the remembered sizes between twips and pixels.

class QMdiSubWindow;
class QWidget;

namespace collections {

// 0 normal, 1 minimised, 2 maximised.
int windowStateCode(const QMdiSubWindow* window);
void setWindowStateCode(QMdiSubWindow* window, int state);

int twipsPerPixel(const QWidget* widget);

} // namespace collections
