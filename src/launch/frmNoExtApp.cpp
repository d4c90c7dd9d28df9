#include "launch/frmNoExtApp.h"

#include "help/Help.h"
#include "launch/Launcher.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

frmNoExtApp& frmNoExtApp::instance() {
    static QPointer<frmNoExtApp> dialog;
    if (!dialog) {
        dialog = new frmNoExtApp;
        // Widgets must go before the application object does.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete dialog.data(); });
    }
    return *dialog;
}

frmNoExtApp::frmNoExtApp(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("External application error"));
    setModal(true);
    // No icon of its own: the dialog shows the application's icon, which the main window sets.

    Label1 = new QLabel(Launcher::fallbackHint(qEnvironmentVariable("XDG_CURRENT_DESKTOP")), this);
    Label1->setWordWrap(true);
    Label2 = new QLabel(QStringLiteral("Open with:"), this);
    Text2 = new QLineEdit(Launcher::proposedApplication(QString()), this);
    Label2->setBuddy(Text2);

    const char* captions[] = {"&OK", "&Cancel", "&Browse...", "&Help"};
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (int i = 0; i < int(Command1.size()); ++i) {
        Command1[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        buttons->addWidget(Command1[i]);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    Command1[CancelButton]->setDefault(true);
    Help::setHelpContext(this, HelpContextId);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addSpacing(8);
    layout->addWidget(Label2);
    layout->addWidget(Text2);
    layout->addLayout(buttons);
    setMinimumWidth(480);
}

void frmNoExtApp::Command1_Click(int index) {
    switch (index) {
    case OkButton:
        tag = QStringLiteral("0");
        done(Accepted);
        break;
    case CancelButton:
        tag = QStringLiteral("1");
        done(Rejected);
        break;
    case BrowseButton:
        browse();
        break;
    case HelpButton:
        Help::ShowHelpTopic(this, HelpContextId); // the dialog stays open
        break;
    }
}

void frmNoExtApp::reject() {
    Command1_Click(CancelButton);
}

void frmNoExtApp::browse() {
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Select an application");
    // Programs here carry no name extension, so the filter cannot pick them out by name.
    request.filter = QStringLiteral("Applications|*|All Files|*");
    request.filterIndex = 1;
    request.flags = Dialogs::HideReadOnly + Dialogs::FileMustExist;
    // A bare program name is proposed where it lives, so the dialog opens in its folder.
    const QString text = Text2->text();
    const QString onPath =
        text.contains('/') || text.isEmpty() ? QString() : QStandardPaths::findExecutable(text);
    request.fileName = onPath.isEmpty() ? text : onPath;
    const QString chosen = Dialogs::openFile(this, request);
    if (!chosen.isEmpty()) Text2->setText(chosen);
}

void frmNoExtApp::activated() {
    // Only the first activation of a showing clears the caller's mark.
    if (tag == QLatin1String("A")) tag.clear();
}

bool frmNoExtApp::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) activated();
    return QDialog::event(e);
}

void frmNoExtApp::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    activated();
}

void frmNoExtApp::closeEvent(QCloseEvent* e) {
    // The close box cancels; the window only hides, so the instance lives on.
    if (isVisible()) Command1_Click(CancelButton);
    if (isVisible()) hide();
    e->ignore();
}

#include "moc_frmNoExtApp.cpp"
