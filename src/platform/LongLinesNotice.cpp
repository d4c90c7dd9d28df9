#include "platform/LongLinesNotice.h"

#include "platform/NoticeBar.h"

#include <QPushButton>

LongLinesNotice::LongLinesNotice(QWidget* parent) : QFrame(parent) {
    label = new QLabel(this);
    label->setWordWrap(true);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    setUpNoticeBar(this, QStringLiteral("longLinesNotice"), label)->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
}

void LongLinesNotice::setLines(int count, long splitAbove, long rowBytes) {
    this->count = count;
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
