#include "help/About.h"

#include "platform/RichTextBox.h"

#include "platform/Dialogs.h"
#include "platform/SystemLauncher.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

About& About::instance() {
    static QPointer<About> dialog;
    if (!dialog) {
        dialog = new About;
        // Deletes the dialog while the application object still exists; a widget must not be left
        // for static destruction, which comes later. Should the dialog be deleted earlier, the
        // pointer turns null: the next call makes a new one, and deleting null does nothing.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete dialog.data(); });
    }
    return *dialog;
}

About::About(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("About Veltrix Text & HTML Scrivlet"));
    setModal(true);

    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::windowIcon().pixmap(48, 48));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont big = Label2->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    Label2->setFont(big);
    Label2->setText(QString(versionLine(SCRIVLET_VERSION_MAJOR, SCRIVLET_VERSION_MINOR))
                        .replace(QLatin1String("&&"), QLatin1String("&")));

    auto* libraries = new QLabel(
        QStringLiteral("A text and HTML editor.\nBuilt with Qt %1 (running on Qt %2) and "
                       "QScintilla %3.")
            .arg(QStringLiteral(QT_VERSION_STR), QString::fromLatin1(qVersion()),
                 richtext::editorLibraryVersion()),
        this);
    libraries->setObjectName(QStringLiteral("Libraries"));
    auto* licence = new QLabel(
        QStringLiteral("This program is free software: you may share and change it under the "
                       "terms of the GNU General Public License, version 3 or later.  It comes "
                       "with no warranty."),
        this);
    licence->setObjectName(QStringLiteral("Licence"));
    licence->setWordWrap(true);

    auto* web = new QGridLayout;
    for (int i = 0; i < 2; ++i) {
        webAddress[i] = new QLabel(defaultAddress(i), this);
        webAddress[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        Command2[i] = new QPushButton(QStringLiteral("Go"), this);
        Command2[i]->setAutoDefault(false);
        connect(Command2[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
        web->addWidget(webAddress[i], i, 0);
        web->addWidget(Command2[i], i, 1);
    }
    web->setColumnStretch(0, 1);
    setAddresses(QString(), QString());

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &About::Command1_Click);

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->addWidget(Label2);
    text->addWidget(libraries);
    text->addWidget(licence);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addLayout(web);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setMinimumWidth(460);
}

QString About::defaultAddress(int) {
    return QString(); // the program has no web page of its own
}

void About::setAddresses(const QString& first, const QString& second) {
    // A web page shows with its "Go" only when one is set.
    const QString addresses[2] = {first.isEmpty() ? defaultAddress(0) : first,
                                  second.isEmpty() ? defaultAddress(1) : second};
    for (int i = 0; i < 2; ++i) {
        webAddress[i]->setText(addresses[i]);
        webAddress[i]->setVisible(!addresses[i].isEmpty());
        Command2[i]->setVisible(!addresses[i].isEmpty());
    }
}

QString About::address(int index) const {
    return webAddress[index]->text();
}

// The minor number is padded to at least two digits: 1 and 8 give 1.08, 1 and 12 give 1.12.
QString About::versionLine(int major, int minor) {
    return QStringLiteral("Veltrix Text && HTML Scrivlet %1.%2")
        .arg(major)
        .arg(minor, 2, 10, QLatin1Char('0'));
}

void About::Command1_Click() {
    done(Accepted);
}

void About::Command2_Click(int index) {
    // Opens the address the label shows at this moment. The dialog stays open whether or not the
    // launch succeeds.
    if (!SystemLauncher::launch(address(index)))
        Dialogs::message(this,
                         QStringLiteral("An error occurred when trying to open your browser.  "
                                        "Check your availiable memory, and make sure there is an "
                                        "application associated with .html files."),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
}

void About::reject() {
    Command1_Click();
}

bool About::event(QEvent* e) {
    // The dialog object is reused, so without this the focus could still be on the Go button
    // pressed last time.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) Command1->setFocus();
    return QDialog::event(e);
}

void About::closeEvent(QCloseEvent* e) {
    if (isVisible()) Command1_Click();
    // Normally done has already hidden the dialog; this covers the case where it is still visible.
    // The event is then ignored, so Qt takes no closing action of its own on the shared instance.
    if (isVisible()) hide();
    e->ignore();
}

#include "moc_About.cpp"
