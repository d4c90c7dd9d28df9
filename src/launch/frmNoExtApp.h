#pragma once
// "External application error": offers another application for a document that its associated
// one could not open. One instance serves the whole run, so the application box keeps its
// last text. The tag carries the result: "A" set by the caller, "" while up, "0" OK, "1" Cancel.

#include <QDialog>
#include <QString>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

class frmNoExtApp : public QDialog {
    Q_OBJECT
public:
    static frmNoExtApp& instance(); // created on first use, deleted when the program quits

    explicit frmNoExtApp(QWidget* parent = nullptr);

    static constexpr int HelpContextId = 10000;
    enum ButtonIndex { OkButton = 0, CancelButton = 1, BrowseButton = 2, HelpButton = 3 };

    QString tag;
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* Text2; // "Open with:"
    std::array<QPushButton*, 4> Command1;

public slots:
    void Command1_Click(int index);
    void reject() override; // Escape acts as Cancel

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void browse();
    void activated();
};
