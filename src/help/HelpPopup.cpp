/*
 * Shows one rich text in a small popup that fits its height to the wrapped text and goes away for
 * good on a click or key.
 */
#include "help/HelpPopup.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

HelpPopup::HelpPopup(const QString& html, QWidget* parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("HelpPopup"));
    // close() also deletes the object, so it has to be made with new and no plain pointer to it
    // may be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QPalette tips = palette();
    tips.setColor(QPalette::Window, tips.color(QPalette::ToolTipBase));
    tips.setColor(QPalette::WindowText, tips.color(QPalette::ToolTipText));
    setPalette(tips);
    text = new QLabel(this);
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setText(html);
    text->setFixedWidth(360);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(text);
    adjustSize();
}

void HelpPopup::mousePressEvent(QMouseEvent*) {
    close();
}

void HelpPopup::keyPressEvent(QKeyEvent*) {
    close();
}

#include "moc_HelpPopup.cpp"
