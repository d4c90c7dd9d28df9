#pragma once
// The Defaults dialog: seven tabs of preferences. It is filled from the values in memory each
// time it opens, reports its outcome through its tag ("0" OK, "1" Cancel) and is hidden, not
// destroyed, when it closes, so it keeps the selected tab.

#include "options/Preferences.h"

#include <QDialog>

class OptionsHost;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class frmOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmOptions(OptionsHost& host, QWidget* parent = nullptr);

    QString tag() const { return outcome; }
    void setTag(const QString& tag) { outcome = tag; }

    // Fills every control from the values in memory.
    void fill(const Preferences& values);
    // The controls' contents as they are (texts untrimmed).
    Preferences chosen() const;

    QTabWidget* TabStrip1() const { return tabs; }
    QPushButton* button(int index) const { return Command1.value(index); }
    int backColor() const { return faceColor; }

public slots:
    void Command1_Click(int index);

protected:
    void reject() override;

private:
    QWidget* projectTab();
    QWidget* treeTab();
    QWidget* quotesTab();
    QWidget* textBlocksTab();
    QWidget* autoCompleteTab();
    QWidget* notesTab();
    QWidget* internetTab();
    QPushButton* addButton(int index, const QString& caption);
    QWidget* browseRow(QLineEdit* edit, int buttonIndex);
    void browseTextFile(QLineEdit* edit, const QString& title, const QString& shownFile);
    void browseApplication(QLineEdit* edit);
    void chooseFont();
    void setFaceColor(int color);
    void fillSpellingLanguages(const QString& chosenName);

    OptionsHost& host;
    QString outcome;
    int faceColor = 0;
    QTabWidget* tabs = nullptr;
    QMap<int, QPushButton*> Command1;
    QCheckBox *Check1 = nullptr, *Check2 = nullptr, *Check3 = nullptr, *Check4 = nullptr,
              *Check5 = nullptr, *Check6 = nullptr, *Check7 = nullptr;
    QRadioButton* optDelete[2] = {nullptr, nullptr};
    QLineEdit *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr, *Text4 = nullptr,
              *Text5 = nullptr, *Text6 = nullptr;
    QLineEdit* Text7[4] = {nullptr, nullptr, nullptr, nullptr};
    QLabel *Label1 = nullptr, *Label3 = nullptr;
    QComboBox* spellingLanguage = nullptr;
};
