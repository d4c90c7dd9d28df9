#pragma once
// A text popup of the help: a small frameless window that closes on the next click or key.

#include <QFrame>

class QLabel;

class HelpPopup : public QFrame {
    Q_OBJECT
public:
    HelpPopup(const QString& html, QWidget* parent);
    QLabel* text;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};
