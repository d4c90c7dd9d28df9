#pragma once
// The look of the bars above a document: a strip in the tooltip colours holding a label.

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

// Styles the bar and gives it a layout with the label first, taking the spare width.
inline QHBoxLayout* setUpNoticeBar(QFrame* bar, const QString& objectName, QLabel* label) {
    bar->setObjectName(objectName);
    bar->setFrameShape(QFrame::StyledPanel);
    bar->setAutoFillBackground(true);
    bar->setBackgroundRole(QPalette::ToolTipBase);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(6, 2, 6, 2);
    label->setForegroundRole(QPalette::ToolTipText);
    layout->addWidget(label, 1);
    return layout;
}
