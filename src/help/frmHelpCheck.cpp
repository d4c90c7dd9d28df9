/*
 * Offers to copy the help files again, in one dialog object reused for the whole run. Buttons,
 * Escape and the close box all pass through Command1_Click. It ends the dialog with Accepted for
 * Install and Rejected for Cancel.
 */
#include "help/frmHelpCheck.h"

#include "help/Help.h"
#include "help/HelpFiles.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

frmHelpCheck& frmHelpCheck::instance() {
    // QPointer turns null when the dialog is deleted, so a later call would make a new one instead
    // of returning a dead one.
    static QPointer<frmHelpCheck> dialog;
    if (!dialog) {
        dialog = new frmHelpCheck;
        // Widgets must go before the application object does.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete dialog.data(); });
    }
    return *dialog;
}

frmHelpCheck::frmHelpCheck(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmHelpCheck"));
    setWindowTitle(QStringLiteral("Program Notice"));
    setModal(true);
    Label1 = new QLabel(this);
    Label1->setWordWrap(true);
    Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);

    const char* captions[] = {"Install Help Engine", "Cancel"};
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (int i = 0; i < int(Command1.size()); ++i) {
        Command1[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        // Without auto-default, Enter goes to the default Cancel button even while Install has the
        // focus.
        Command1[i]->setAutoDefault(false);
        buttons->addWidget(Command1[i]);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    Command1[CancelButton]->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setMinimumWidth(520);
}

void frmHelpCheck::Command1_Click(int index) {
    if (index == InstallButton) {
        const QString problem = Help::reinstallHelpFiles();
        if (!problem.isEmpty()) {
            Dialogs::message(this, QStringLiteral("Error: ") + problem);
            Dialogs::message(this, HelpFiles::notInstalledMessage(), Dialogs::Buttons::Ok,
                             Dialogs::Icon::Exclamation);
        }
        // Accepted says that the copy was tried, not that it worked; a failure was reported above.
        done(Accepted);
        return;
    }
    done(Rejected);
}

// Command1_Click ends with done(), since calling reject() there would lead back here without end.
void frmHelpCheck::reject() {
    Command1_Click(CancelButton);
}

void frmHelpCheck::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The object is reused, so the focus would otherwise stay where the last use left it.
    Command1[CancelButton]->setFocus();
}

void frmHelpCheck::closeEvent(QCloseEvent* e) {
    // The close box cancels; the window only hides, so the instance lives on.
    if (isVisible()) Command1_Click(CancelButton);
    if (isVisible()) hide();
    e->ignore();
}

#include "moc_frmHelpCheck.cpp"
