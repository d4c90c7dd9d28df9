#pragma once
// "Program Notice": shown when the manual or the tag reference cannot be shown, offering to
// copy the help files again. One instance serves the whole run; it hides, never closes.

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;

class frmHelpCheck : public QDialog {
    Q_OBJECT
public:
    static frmHelpCheck& instance(); // created on first use, deleted when the program quits

    explicit frmHelpCheck(QWidget* parent = nullptr);

    enum ButtonIndex { InstallButton = 0, CancelButton = 1 };
    QLabel* Label1;
    std::array<QPushButton*, 2> Command1;

public slots:
    void Command1_Click(int index);
    void reject() override; // Escape acts as Cancel

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
};
