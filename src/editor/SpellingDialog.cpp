#include "editor/SpellingDialog.h"

#include "editor/DocumentSpelling.h"
#include "platform/RichTextBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* button(const QString& caption, const char* name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

SpellingDialog::SpellingDialog(richtext::RichTextBox& box, DocumentSpelling& spelling,
                               QWidget* parent)
    : QDialog(parent), spelling(spelling),
      walk(box, spelling.session(), spelling.dictionary().name) {
    setObjectName(QStringLiteral("SpellingDialog"));
    setWindowTitle(QStringLiteral("Spelling"));
    auto* grid = new QGridLayout(this);
    notFound = new QLineEdit(this);
    notFound->setObjectName(QStringLiteral("notInDictionary"));
    notFound->setReadOnly(true);
    changeTo = new QLineEdit(this);
    changeTo->setObjectName(QStringLiteral("changeTo"));
    suggestions = new QListWidget(this);
    suggestions->setObjectName(QStringLiteral("suggestions"));
    status = new QLabel(this);
    status->setObjectName(QStringLiteral("status"));
    auto* notFoundLabel = new QLabel(QStringLiteral("&Not in dictionary:"), this);
    notFoundLabel->setBuddy(notFound);
    auto* changeLabel = new QLabel(QStringLiteral("C&hange to:"), this);
    changeLabel->setBuddy(changeTo);
    auto* suggestionsLabel = new QLabel(QStringLiteral("&Suggestions:"), this);
    suggestionsLabel->setBuddy(suggestions);
    grid->addWidget(notFoundLabel, 0, 0);
    grid->addWidget(notFound, 0, 1);
    grid->addWidget(changeLabel, 1, 0);
    grid->addWidget(changeTo, 1, 1);
    grid->addWidget(suggestionsLabel, 2, 0, Qt::AlignTop);
    grid->addWidget(suggestions, 2, 1);

    ignoreOne = button(QStringLiteral("&Ignore"), "ignore", this);
    ignoreEvery = button(QStringLiteral("I&gnore all"), "ignoreAll", this);
    addWord = button(QStringLiteral("&Add to dictionary"), "add", this);
    changeOne = button(QStringLiteral("&Change"), "change", this);
    changeEvery = button(QStringLiteral("Change a&ll"), "changeAll", this);
    close = button(QStringLiteral("Close"), "close", this);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {ignoreOne, ignoreEvery, addWord, changeOne, changeEvery})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    grid->addLayout(buttons, 0, 2, 3, 1);
    const spelling::Dictionary dictionary = spelling.dictionary();
    auto* language = new QLabel(QStringLiteral("Dictionary: ") + dictionary.displayName(), this);
    grid->addWidget(language, 3, 0, 1, 2);
    grid->addWidget(status, 4, 0, 1, 3);

    connect(suggestions, &QListWidget::currentTextChanged, changeTo, &QLineEdit::setText);
    connect(suggestions, &QListWidget::itemDoubleClicked, this, &SpellingDialog::onChange);
    connect(ignoreOne, &QPushButton::clicked, this, [this] { showWord(walk.ignore()); });
    connect(ignoreEvery, &QPushButton::clicked, this, [this] { showWord(walk.ignoreAll()); });
    connect(addWord, &QPushButton::clicked, this, &SpellingDialog::onAdd);
    connect(changeOne, &QPushButton::clicked, this, &SpellingDialog::onChange);
    connect(changeEvery, &QPushButton::clicked, this, &SpellingDialog::onChangeAll);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(520, 300);
    showWord(walk.next());
}

void SpellingDialog::showWord(bool found) {
    suggestions->clear();
    for (QPushButton* b : {ignoreOne, ignoreEvery, addWord, changeOne, changeEvery})
        b->setEnabled(found);
    close->setDefault(!found);
    changeOne->setDefault(found);
    notFound->setText(found ? walk.current()->text : QString());
    changeTo->setEnabled(found);
    changeTo->clear();
    if (!found) {
        status->setText(QStringLiteral("The spelling check is complete."));
        close->setFocus();
        return;
    }
    const QStringList offered = walk.suggestions();
    suggestions->addItems(offered);
    if (offered.isEmpty())
        changeTo->setText(walk.current()->text);
    else
        suggestions->setCurrentRow(0);
    changeTo->setFocus();
    changeTo->selectAll();
}

void SpellingDialog::onChange() {
    if (!walk.current()) return;
    const bool found = walk.change(changeTo->text());
    // The walk stays on a word it could not change.
    if (!found && walk.current()) {
        status->setText(
            QStringLiteral("This text cannot be changed: it is protected or read-only."));
        return;
    }
    status->clear();
    showWord(found);
}

void SpellingDialog::onChangeAll() {
    const int changed = walk.changeAll(changeTo->text());
    showWord(walk.current().has_value());
    if (walk.current())
        status->setText(changed == 1 ? QStringLiteral("Changed in 1 place.")
                                     : QStringLiteral("Changed in %1 places.").arg(changed));
}

void SpellingDialog::onAdd() {
    if (walk.current()) spelling.addWord(walk.current()->text, this);
    showWord(walk.add());
}
