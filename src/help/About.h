#pragma once
// "About Veltrix Text & HTML Scrivlet": the version, the libraries in use, the licence and two
// web pages of the product, each with a "Go" button. One instance serves the whole run.

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;

class About : public QDialog {
    Q_OBJECT
public:
    static About& instance(); // created on first use, deleted when the program quits

    explicit About(QWidget* parent = nullptr);

    static QString defaultAddress(int index);
    void setAddresses(const QString& first, const QString& second);
    QString address(int index) const;

    // "Veltrix Text && HTML Scrivlet 1.08": a doubled ampersand shows as one.
    static QString versionLine(int major, int minor);

    QLabel* Label2; // the version line
    std::array<QLabel*, 2> webAddress;
    QPushButton* Command1;                // "OK"
    std::array<QPushButton*, 2> Command2; // "Go"

public slots:
    void Command1_Click();
    void Command2_Click(int index);
    void reject() override; // Escape acts as OK

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
};
