#include "platform/FontDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

FontDialog::FontDialog(QWidget* owner, const Dialogs::FontChoice& choice)
    : QDialog(owner), initial(choice), color(choice.color) {
    QFont font(choice.name);
    font.setPointSizeF(choice.size > 0 ? choice.size : 10);
    font.setBold(choice.bold);
    font.setItalic(choice.italic);
    font.setStrikeOut(choice.strikeOut);
    font.setUnderline(choice.underline);
    // Qt's chooser as a part of this dialog, whose buttons close both.
    fonts = new QFontDialog(this);
    fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    fonts->setWindowFlags(Qt::Widget);
    fonts->setSizeGripEnabled(false);
    fonts->setCurrentFont(font);
    familyShown = fonts->currentFont().family();
    sizeShown = fonts->currentFont().pointSizeF();
    setWindowTitle(fonts->windowTitle());
    connect(fonts, &QDialog::accepted, this, &QDialog::accept);
    connect(fonts, &QDialog::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fonts);
    if (choice.withColor) {
        auto* row = new QHBoxLayout;
        colour = new QPushButton(this);
        colour->setObjectName(QStringLiteral("fontColour"));
        auto* label = new QLabel(QStringLiteral("&Colour:"), this);
        label->setBuddy(colour);
        row->addWidget(label);
        row->addWidget(colour);
        row->addStretch();
        // Among the effects, under Strikeout and Underline, where Qt's chooser has a box for them.
        QBoxLayout* effects = nullptr;
        for (QGroupBox* group : fonts->findChildren<QGroupBox*>())
            if (!group->findChildren<QCheckBox*>().isEmpty())
                effects = qobject_cast<QBoxLayout*>(group->layout());
        if (effects)
            effects->addLayout(row);
        else
            layout->addLayout(row);
        connect(colour, &QPushButton::clicked, this, &FontDialog::chooseColor);
        showColor();
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

Dialogs::FontChoice FontDialog::choice() const {
    Dialogs::FontChoice out = initial;
    const QFont font = fonts->currentFont();
    out.name = initial.name.isEmpty() && font.family() == familyShown ? QString() : font.family();
    out.size = initial.size <= 0 && qFuzzyCompare(font.pointSizeF(), sizeShown) ? initial.size
                                                                                : font.pointSizeF();
    out.bold = font.bold();
    out.italic = font.italic();
    out.strikeOut = font.strikeOut();
    out.underline = font.underline();
    out.color = color;
    return out;
}

void FontDialog::chooseColor() {
    const int chosen = Dialogs::color(this, color.value_or(0));
    if (chosen < 0) return;
    color = chosen;
    showColor();
}

void FontDialog::showColor() {
    if (!color) {
        colour->setIcon(QIcon());
        colour->setText(QStringLiteral("Several colours..."));
        return;
    }
    QPixmap swatch(28, 14);
    swatch.fill(Dialogs::toQColor(*color));
    QPainter(&swatch).drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    colour->setIcon(swatch);
    colour->setIconSize(swatch.size());
    colour->setText(QStringLiteral("Choose..."));
}
