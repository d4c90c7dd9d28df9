#include "platform/BinaryFileNotice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

BinaryFileNotice::BinaryFileNotice(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("binaryFileNotice"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    auto* label = new QLabel(QStringLiteral("binary file: opened read-only"), this);
    label->setForegroundRole(QPalette::ToolTipText);
    allow = new QPushButton(QStringLiteral("&Allow editing"), this);
    layout->addWidget(label, 1);
    layout->addWidget(allow);
    connect(allow, &QPushButton::clicked, this, [this] {
        hide();
        emit editingAllowed();
    });
}
