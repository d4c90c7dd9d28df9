#include "platform/richtext/ScreenUnits.h"

#include <QFont>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QScreen>

namespace richtext {

double screenDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}

QFont fontForPainter(const QFont& font, const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    if (!device || font.pointSizeF() <= 0) return font;
    const double ratio = device->logicalDpiY() / screenDpi();
    if (qFuzzyCompare(ratio, 1.0)) return font;
    QFont out = font;
    out.setPointSizeF(font.pointSizeF() / ratio);
    return out;
}

} // namespace richtext
