#pragma once
// A bar above a document with one warning and an OK button that hides it: for instance that
// unsaved work is not being protected because no recovery copy can be written.

#include <QFrame>

class QLabel;
class QPushButton;

class WarningBar : public QFrame {
    Q_OBJECT
public:
    explicit WarningBar(QWidget* parent = nullptr);

    void showText(const QString& text); // shows the bar with this text
    QString text() const;

    QLabel* label = nullptr;
    QPushButton* okButton = nullptr;
};
