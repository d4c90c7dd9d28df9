#include "platform/WarningBar.h"

#include "platform/NoticeBar.h"

#include <QPushButton>

WarningBar::WarningBar(QWidget* parent) : QFrame(parent) {
    label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    okButton = new QPushButton(QStringLiteral("OK"), this);
    setUpNoticeBar(this, QStringLiteral("warningBar"), label)->addWidget(okButton);
    connect(okButton, &QPushButton::clicked, this, &QWidget::hide);
    hide();
}

void WarningBar::showText(const QString& text) {
    label->setText(text);
    show();
}

QString WarningBar::text() const {
    return label->text();
}
