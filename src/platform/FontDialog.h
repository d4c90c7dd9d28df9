#pragma once
// The font dialog: Qt's font chooser, and below its effects the text colour. The colour
// shown is the selection's; a selection of several colours shows none and keeps them unless
// the user chooses one. A font name or size left as the dialog first showed it, where the
// selection had several, comes back empty (0 for the size), as it went in.

#include "platform/Dialogs.h"

#include <QDialog>

class QFontDialog;
class QPushButton;

class FontDialog : public QDialog {
    Q_OBJECT
public:
    FontDialog(QWidget* owner, const Dialogs::FontChoice& choice);

    Dialogs::FontChoice choice() const; // what the dialog shows
    QPushButton* colorButton() const { return colour; }

private:
    void chooseColor(); // through the colour dialog
    void showColor();

    QFontDialog* fonts;
    QPushButton* colour = nullptr;
    const Dialogs::FontChoice initial;
    std::optional<int> color; // shown
    QString familyShown;      // first shown for a selection of several fonts
    double sizeShown = 0;
};
