#include "platform/FileChangedBar.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

FileChangedBar::FileChangedBar(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // Background and text colour are set together, so a dark theme cannot put light text on the
    // pale yellow.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xff, 0xf4, 0xc4));
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    reloadButton = new QPushButton(QStringLiteral("Reload"), this);
    keepButton = new QPushButton(QStringLiteral("Keep mine"), this);
    differencesButton = new QPushButton(QStringLiteral("Show differences"), this);
    layout->addWidget(label, 1);
    layout->addWidget(reloadButton);
    layout->addWidget(keepButton);
    layout->addWidget(differencesButton);
    // Hides before emitting, so a directly connected slot that shows the bar again has the last
    // word.
    connect(reloadButton, &QPushButton::clicked, this, [this] {
        hide();
        emit reloadRequested();
    });
    connect(keepButton, &QPushButton::clicked, this, [this] {
        hide();
        emit keepRequested();
    });
    // The bar stays up here, because looking at the differences does not settle what to do.
    connect(differencesButton, &QPushButton::clicked, this, &FileChangedBar::differencesRequested);
    hide();
}

void FileChangedBar::showChanged() {
    label->setText(QStringLiteral("The file has been changed on disk."));
    reloadButton->show();
    // Undoes the "OK" that an earlier showDeleted may have left on this button.
    keepButton->setText(QStringLiteral("Keep mine"));
    differencesButton->show();
    show();
}

void FileChangedBar::showDeleted() {
    showDeleted(QString());
}

void FileChangedBar::showDeleted(const QString& path) {
    const QFileInfo there(path);
    if (!path.isEmpty() && there.isDir())
        label->setText(QStringLiteral("The file has been deleted on disk, and a folder now stands "
                                      "at its path. Use Save As to keep the document under "
                                      "another name."));
    else if (!path.isEmpty() && there.exists() && !there.isFile())
        label->setText(QStringLiteral("The file has been deleted on disk, and something that is "
                                      "not a file now stands at its path. Use Save As to keep "
                                      "the document under another name."));
    else
        label->setText(QStringLiteral(
            "The file has been deleted on disk. Saving the document writes it again."));
    reloadButton->hide();
    keepButton->setText(QStringLiteral("OK"));
    differencesButton->hide();
    show();
}

DifferencesDialog::DifferencesDialog(QWidget* owner, const QString& caption, const QString& listing)
    : QDialog(owner) {
    setWindowTitle(QStringLiteral("Differences: ") + caption);
    resize(720, 480);
    auto* layout = new QVBoxLayout(this);
    view = new QPlainTextEdit(this);
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view->setPlainText(listing.isEmpty() ? QStringLiteral("The texts are the same.") : listing);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so pressing it arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(view);
    layout->addWidget(buttons);
}
