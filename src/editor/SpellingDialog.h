#pragma once
// The Spelling dialog: shows the document's misspelled words one at a time, from the caret
// on (SpellingWalk), with the dictionary's suggestions, and changes, ignores or adds each.
// The word shown is selected in the document behind it.

#include "editor/SpellingWalk.h"

#include <QDialog>

class DocumentSpelling;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace richtext {
class RichTextBox;
}

class SpellingDialog : public QDialog {
    Q_OBJECT
public:
    SpellingDialog(richtext::RichTextBox& box, DocumentSpelling& spelling, QWidget* parent);

    QPushButton* changeButton() const { return changeOne; }
    QPushButton* changeAllButton() const { return changeEvery; }
    QPushButton* ignoreButton() const { return ignoreOne; }
    QPushButton* ignoreAllButton() const { return ignoreEvery; }
    QPushButton* addButton() const { return addWord; }
    QPushButton* closeButton() const { return close; }

private:
    void showWord(bool found);
    void onChange();
    void onChangeAll();
    void onAdd();

    DocumentSpelling& spelling;
    SpellingWalk walk;
    QLineEdit* notFound = nullptr;
    QLineEdit* changeTo = nullptr;
    QListWidget* suggestions = nullptr;
    QLabel* status = nullptr;
    QPushButton *ignoreOne, *ignoreEvery, *addWord, *changeOne, *changeEvery, *close;
};
