/*
 * Builds the bar's label and button. A click first hides the bar, then emits editingAllowed;
 * changing the document's mode is left to the connected code.
 */
#include "platform/BinaryFileNotice.h"

#include "platform/NoticeBar.h"

#include <QPushButton>

BinaryFileNotice::BinaryFileNotice(QWidget* parent) : QFrame(parent) {
    auto* label = new QLabel(QStringLiteral("binary file: opened read-only"), this);
    allow = new QPushButton(QStringLiteral("&Allow editing"), this);
    setUpNoticeBar(this, QStringLiteral("binaryFileNotice"), label)->addWidget(allow);
    connect(allow, &QPushButton::clicked, this, [this] {
        hide();
        emit editingAllowed();
    });
}
