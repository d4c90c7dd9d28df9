#pragma once
// The bar above a preview that says what the page wanted from the network and was not given,
// with the button that allows remote content for the document.

#include <QFrame>

class QLabel;
class QPushButton;

class RemoteContentBar : public QFrame {
    Q_OBJECT
public:
    explicit RemoteContentBar(QWidget* parent = nullptr);
    void showBlocked(const QStringList& urls);

    QLabel* label = nullptr;
    QPushButton* allowButton = nullptr;

signals:
    void allowRequested();
};
