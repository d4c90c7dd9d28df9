/*
 * Draws a small "A" beside a large bold one on a fixed 22 by 22 pixel widget and turns each mouse
 * press into the pressed signal. The button goes along with the signal, so the receiver decides
 * what a click does.
 */
#include "project/FontSizePicture.h"

#include <QMouseEvent>
#include <QPainter>

FontSizePicture::FontSizePicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Picture1"));
    setFixedSize(22, 22);
    setToolTip(QStringLiteral("Font size"));
}

void FontSizePicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(palette().color(QPalette::WindowText));
    QFont small = font();
    small.setPixelSize(8);
    QFont large = font();
    large.setPixelSize(15);
    large.setBold(true);
    p.setFont(small);
    p.drawText(QRect(1, 8, 8, 12), Qt::AlignCenter, QStringLiteral("A"));
    p.setFont(large);
    p.drawText(QRect(8, 2, 14, 19), Qt::AlignCenter, QStringLiteral("A"));
}

void FontSizePicture::mousePressEvent(QMouseEvent* event) {
    emit pressed(event->button());
    event->accept();
}
