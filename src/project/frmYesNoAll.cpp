/*
 * Asks a question modally and keeps the answer's code as text in Tag. While the box is ticked,
 * fncYesNoAll shows nothing and returns what Tag still holds, so a run has to begin with
 * startAsking, or with answerAllYes after it.
 */
#include "project/frmYesNoAll.h"

#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmYesNoAll::frmYesNoAll(QWidget* mainWindow) : QDialog(mainWindow) {
    setObjectName(QStringLiteral("frmYesNoAll"));
    setWindowTitle(Dialogs::applicationTitle());
    if (mainWindow) setWindowIcon(mainWindow->windowIcon());
    setModal(true);

    Label1 = new QLabel(this);
    Label1->setWordWrap(true);
    Label1->setMinimumWidth(320);
    chkAll = new QCheckBox(QStringLiteral("&Apply this choice to all selected"), this);
    Command1 = new QPushButton(QStringLiteral("&Yes"), this);
    Command2 = new QPushButton(QStringLiteral("&No"), this);
    Command3 = new QPushButton(QStringLiteral("&Cancel"), this);
    // An auto-default button becomes the default while it has the focus; with that off, Enter
    // presses Cancel even from Yes or No.
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);
    Command3->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(chkAll);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Command1, &QPushButton::clicked, this, [this] { answer(Dialogs::Yes); });
    connect(Command2, &QPushButton::clicked, this, [this] { answer(Dialogs::No); });
    connect(Command3, &QPushButton::clicked, this, [this] { answer(Dialogs::Cancel); });
}

void frmYesNoAll::startAsking() {
    chkAll->setVisible(true);
    chkAll->setChecked(false);
}

void frmYesNoAll::answerAllYes() {
    chkAll->setChecked(true);
    Tag = QString::number(Dialogs::Yes);
}

int frmYesNoAll::fncYesNoAll(const QString& question) {
    if (!chkAll->isChecked()) {
        Label1->setText(question);
        // Otherwise the previous question's answer would be returned if the dialog closed without
        // a new one.
        Tag.clear();
        // The dialog is reused, so the focus could still be on the button clicked last.
        Command3->setFocus();
        Dialogs::exec(this);
    }
    return Tag.toInt();
}

void frmYesNoAll::answer(int code) {
    Tag = QString::number(code);
    done(code);
}

void frmYesNoAll::reject() {
    // QDialog::reject only sets its own result, and fncYesNoAll reads Tag.
    Tag = QString::number(Dialogs::Cancel);
    QDialog::reject();
}
