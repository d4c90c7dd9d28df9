#pragma once
// The modeless "Find/Replace" dialog. Closing it only hides it, so its boxes, histories and
// check boxes last the whole run. Its tag holds the mode: "R" replace, empty find.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class FindEngine;

class frmFind : public QDialog {
    Q_OBJECT
public:
    frmFind(FindEngine& engine, QWidget* owner);

    QString Tag;
    QLabel* Label1 = nullptr;
    QComboBox* Combo1[2] = {nullptr, nullptr}; // find box, replace box
    QLabel* Label2 = nullptr;
    QCheckBox* chkCase = nullptr;
    QCheckBox* chkWhole = nullptr;
    QRadioButton* Option1[2] = {nullptr, nullptr}; // current document, all documents
    QPushButton* cmdFind = nullptr;
    QPushButton* cmdReplace = nullptr;
    QPushButton* cmdReplaceAll = nullptr;
    QPushButton* cmdcancel = nullptr;
    QLabel* Label3 = nullptr; // the count line of Replace All

    // Opens the dialog in find or replace mode; selectedText is the active document's
    // selection (empty when none).
    void openDialog(bool replaceMode, const QString& selectedText);

public slots:
    void cmdFind_Click();
    void cmdReplace_Click();
    void cmdReplaceAll_Click();
    void cmdcancel_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void findBoxChanged();
    void setUp();
    void UpdateFindHistory();
    void enableReplacing();

    FindEngine& engine;
    QWidget* owner;
    bool setUpDone = false; // since the dialog was last closed
    bool updatingHistory = false;
};
