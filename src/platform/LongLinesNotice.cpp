#include "platform/LongLinesNotice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

LongLinesNotice::LongLinesNotice(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("longLinesNotice"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    label = new QLabel(this);
    label->setForegroundRole(QPalette::ToolTipText);
    label->setWordWrap(true);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    layout->addWidget(label, 1);
    layout->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
}

void LongLinesNotice::setLines(int count, long splitAbove, long rowBytes) {
    const QString above = QString::number(splitAbove / 1024);
    const QString row = QString::number(rowBytes / 1024);
    label->setText(count == 1
                       ? QStringLiteral("A line of over %1 KB is shown in rows of up to %2 KB "
                                        "to keep typing quick; the file keeps it whole.")
                             .arg(above, row)
                       : QStringLiteral("%1 lines of over %2 KB are shown in rows of up to "
                                        "%3 KB to keep typing quick; the file keeps them "
                                        "whole.")
                             .arg(QString::number(count), above, row));
}

QString LongLinesNotice::text() const {
    return label->text();
}
