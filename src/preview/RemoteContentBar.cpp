#include "preview/RemoteContentBar.h"

#include "platform/NoticeBar.h"

#include <QLabel>
#include <QPushButton>

RemoteContentBar::RemoteContentBar(QWidget* parent) : QFrame(parent) {
    label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    auto* layout = setUpNoticeBar(this, "RemoteContentBar", label);
    allowButton = new QPushButton(tr("&Allow"));
    allowButton->setObjectName("AllowRemoteContent");
    allowButton->setToolTip(tr("Load content from the network for this document"));
    layout->addWidget(allowButton);
    connect(allowButton, &QPushButton::clicked, this, &RemoteContentBar::allowRequested);
    hide();
}

void RemoteContentBar::showBlocked(const QStringList& urls) {
    if (urls.isEmpty()) {
        hide();
        return;
    }
    const QString first = urls.first();
    label->setText(urls.size() == 1 ? tr("Remote content was blocked: %1").arg(first)
                                    : tr("Remote content was blocked: %1 and %n more", nullptr,
                                         int(urls.size() - 1))
                                          .arg(first));
    label->setToolTip(urls.join(u'\n'));
    show();
}
