#pragma once
// The Yes/No/Cancel question asked while working through several selected items, with the
// check box that applies the answer to the rest. It is hidden, not destroyed, after each
// answer, so the box and the last answer carry over between questions of one run.

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

class frmYesNoAll : public QDialog {
    Q_OBJECT
public:
    explicit frmYesNoAll(QWidget* mainWindow);

    QLabel* Label1 = nullptr;
    QCheckBox* chkAll = nullptr;
    QPushButton* Command1 = nullptr; // &Yes
    QPushButton* Command2 = nullptr; // &No
    QPushButton* Command3 = nullptr; // &Cancel, the default and the Esc button
    QString Tag;                     // the last answer: "6", "7", "2" or ""

    // Every run over a set of items starts by asking again.
    void startAsking();
    // Every question of the run answers Yes without being shown.
    void answerAllYes();

    // Returns 6, 7 or 2 (0 when the dialog closed without an answer).
    int fncYesNoAll(const QString& question);

public slots:
    void reject() override; // the frame's close box and Esc count as Cancel

private:
    void answer(int code);
};
