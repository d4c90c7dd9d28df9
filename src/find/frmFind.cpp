#include "find/frmFind.h"

#include "help/Help.h"
#include "help/HelpFiles.h"

#include "find/FindEngine.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QComboBox* historyBox(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    // Only UpdateFindHistory adds entries, newest first.
    box->setInsertPolicy(QComboBox::NoInsert);
    // Together with the size policy below, this fixes the width hint at 28 characters plus an
    // icon, so a long history entry does not widen the dialog.
    box->setMinimumContentsLength(28);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}
} // namespace

frmFind::frmFind(FindEngine& engine, QWidget* owner)
    : QDialog(owner), engine(engine), owner(owner) {
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(QStringLiteral("Find/Replace"));
    setWindowIcon(QApplication::windowIcon());
    setModal(false);
    Help::setHelpContext(this, HelpFiles::FindReplaceTopic); // F1 shows the find page

    Label1 = new QLabel(QStringLiteral("Fi&nd What:"), this);
    Combo1[0] = historyBox(this, "Combo1_0");
    Label1->setBuddy(Combo1[0]);
    Label2 = new QLabel(QStringLiteral("Re&place with:"), this);
    Combo1[1] = historyBox(this, "Combo1_1");
    Label2->setBuddy(Combo1[1]);
    chkCase = new QCheckBox(QStringLiteral("Match &Case"), this);
    chkCase->setObjectName(QStringLiteral("chkCase"));
    chkWhole = new QCheckBox(QStringLiteral("Match &Whole word only"), this);
    chkWhole->setObjectName(QStringLiteral("chkWhole"));
    auto* scope = new QGroupBox(this);
    Option1[0] = new QRadioButton(QStringLiteral("Current document"), scope);
    Option1[0]->setObjectName(QStringLiteral("Option1_0"));
    Option1[1] = new QRadioButton(QStringLiteral("All documents"), scope);
    Option1[1]->setObjectName(QStringLiteral("Option1_1"));
    Option1[0]->setChecked(true);
    auto* scopeLayout = new QVBoxLayout(scope);
    scopeLayout->addWidget(Option1[0]);
    scopeLayout->addWidget(Option1[1]);

    cmdFind = new QPushButton(QStringLiteral("&Find next"), this);
    cmdFind->setObjectName(QStringLiteral("cmdFind"));
    cmdFind->setDefault(true);
    cmdReplace = new QPushButton(QStringLiteral("&Replace"), this);
    cmdReplace->setObjectName(QStringLiteral("cmdReplace"));
    cmdReplaceAll = new QPushButton(QStringLiteral("Replace &All"), this);
    cmdReplaceAll->setObjectName(QStringLiteral("cmdReplaceAll"));
    cmdcancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdcancel->setObjectName(QStringLiteral("cmdcancel"));
    for (QPushButton* b : {cmdReplace, cmdReplaceAll, cmdcancel})
        b->setAutoDefault(false);
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Combo1[0], 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Combo1[1], 1, 1);
    grid->addWidget(chkCase, 2, 1);
    grid->addWidget(chkWhole, 3, 1);
    grid->addWidget(scope, 4, 0, 1, 2);
    grid->addWidget(Label3, 5, 0, 1, 2);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdFind, cmdReplace, cmdReplaceAll, cmdcancel})
        buttons->addWidget(b);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2, 6, 1);

    for (QComboBox* box : Combo1)
        box->lineEdit()->installEventFilter(this);
    connect(Combo1[0], &QComboBox::editTextChanged, this, [this] {
        if (!updatingHistory) findBoxChanged();
    });
    connect(chkCase, &QCheckBox::clicked, this, [this](bool on) {
        this->engine.FindMatchCase = on ? 1 : 0;
        this->engine.FindRestart = true;
        this->engine.FindStartDoc = 0;
    });
    connect(chkWhole, &QCheckBox::clicked, this, [this](bool on) {
        this->engine.FindWholeWord = on ? 1 : 0;
        this->engine.FindRestart = true;
        this->engine.FindStartDoc = 0;
    });
    for (QRadioButton* option : Option1) {
        connect(option, &QRadioButton::clicked, this, [this] {
            this->engine.FindAllDocs = Option1[1]->isChecked();
            this->engine.FindRestart = true;
            this->engine.FindStartDoc = 0;
        });
    }
    connect(cmdFind, &QPushButton::clicked, this, &frmFind::cmdFind_Click);
    connect(cmdReplace, &QPushButton::clicked, this, &frmFind::cmdReplace_Click);
    connect(cmdReplaceAll, &QPushButton::clicked, this, &frmFind::cmdReplaceAll_Click);
    connect(cmdcancel, &QPushButton::clicked, this, &frmFind::cmdcancel_Click);
}

void frmFind::openDialog(bool replaceMode, const QString& selectedText) {
    // Tag must be set before the boxes are filled: setEditText can run findBoxChanged, which reads
    // it.
    Tag = replaceMode ? QStringLiteral("R") : QString();
    // A selection in the document wins over the last search text. With "abc" selected the box
    // shows "abc"; with no selection it shows engine.FindText.
    Combo1[0]->setEditText(selectedText.isEmpty() ? engine.FindText : selectedText);
    Combo1[1]->setEditText(engine.ReplaceText);
    engine.FindRestart = true;
    if (engine.FindMatchCase) chkCase->setChecked(true);
    if (engine.FindWholeWord) chkWhole->setChecked(true);
    show();
    raise();
    activateWindow();
    // The full set-up, which also moves the focus, runs once per opening. Calling openDialog while
    // the dialog is still up only refreshes the controls.
    if (!setUpDone)
        setUp();
    else
        findBoxChanged(); // the mode may have changed
}

void frmFind::setUp() {
    // Set first because processEvents below may let another openDialog call in; that call then
    // takes the short path instead of running this again.
    setUpDone = true;
    // Starts from everything off; findBoxChanged then turns on what the find text and the mode
    // allow. With an empty find box these five stay disabled.
    for (QWidget* w : {static_cast<QWidget*>(cmdFind), static_cast<QWidget*>(cmdReplace),
                       static_cast<QWidget*>(cmdReplaceAll), static_cast<QWidget*>(Combo1[1]),
                       static_cast<QWidget*>(Label2)})
        w->setEnabled(false);
    Label3->clear();
    findBoxChanged();
    // Lets the events queued by showing and activating the dialog be handled before the focus is
    // placed.
    QCoreApplication::processEvents();
    Combo1[0]->setFocus();
    Combo1[0]->lineEdit()->selectAll();
}

// Runs on each edit of the find box, and when the dialog opens. With "abc" in find mode, Find and
// Replace become enabled while Replace All and the replace box are left as they are; in mode "R"
// those are enabled as well.
void frmFind::findBoxChanged() {
    engine.FindRestart = true;
    engine.FindStartDoc = 0;
    const bool empty = Combo1[0]->currentText().isEmpty();
    if (empty) {
        for (QWidget* w : {static_cast<QWidget*>(cmdFind), static_cast<QWidget*>(cmdReplace),
                           static_cast<QWidget*>(cmdReplaceAll), static_cast<QWidget*>(Combo1[1]),
                           static_cast<QWidget*>(Label2)})
            w->setEnabled(false);
        Label3->hide();
        return;
    }
    cmdFind->setEnabled(true);
    cmdReplace->setEnabled(true);
    if (Tag == QLatin1String("R")) enableReplacing();
}

// The enabled state of Replace All also serves as a flag: cmdReplace_Click reads it to tell
// whether replacing has been offered yet.
void frmFind::enableReplacing() {
    Combo1[1]->setEnabled(true);
    Label2->setEnabled(true);
    cmdReplaceAll->setEnabled(true);
    Label3->show();
}

// Records the texts of both boxes after a search or replacement. From the history b, a, the text
// "c" gives c, b, a, while "a" is found at index 1 and selected without being moved.
void frmFind::UpdateFindHistory() {
    updatingHistory = true;
    for (QComboBox* box : Combo1) {
        const QString text = box->currentText();
        // An empty box adds nothing: a blank history line helps nobody.
        if (text.isEmpty()) continue;
        // Case counts here, so "Foo" and "foo" are separate entries.
        const int at = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (at >= 0) {
            box->setCurrentIndex(at);
        } else {
            box->insertItem(0, text);
            box->setCurrentIndex(0);
        }
    }
    updatingHistory = false;
}

void frmFind::cmdFind_Click() {
    // The dialog stays usable while the engine works, so a click can arrive in the middle of a
    // run. Returning here keeps FindText unchanged under that run.
    if (engine.isBusy()) return;
    engine.FindText = Combo1[0]->currentText();
    engine.findNext();
    UpdateFindHistory();
}

void frmFind::cmdReplace_Click() {
    if (engine.isBusy()) return;
    if (!cmdReplaceAll->isEnabled()) {
        // Opened to find: the first press only offers replacing.
        Tag = QStringLiteral("R");
        enableReplacing();
        Combo1[1]->setFocus(Qt::OtherFocusReason); // what comes next is the replacement
        return;
    }
    // Clears the count of an earlier Replace All, which would not describe this replacement.
    Label3->clear();
    engine.FindText = Combo1[0]->currentText();
    engine.replaceOne(Combo1[1]->currentText());
    UpdateFindHistory();
}

void frmFind::cmdReplaceAll_Click() {
    if (engine.isBusy()) return;
    Label3->clear();
    engine.FindText = Combo1[0]->currentText();
    engine.replaceAll(Combo1[1]->currentText(), [this](int count) {
        if (count == 1)
            Label3->setText(QStringLiteral("1 replacement was made."));
        else if (count > 0)
            Label3->setText(QString::number(count) + QStringLiteral(" replacements were made."));
    });
    UpdateFindHistory();
}

void frmFind::cmdcancel_Click() {
    engine.stop(); // a Replace All in progress ends here
    engine.FindStartDoc = 0;
    // Keeps the replacement text for the next openDialog, which fills the box from it.
    engine.ReplaceText = Combo1[1]->currentText();
    Tag.clear();
    // The next openDialog runs the full set-up again, with focus and selection in the find box.
    setUpDone = false;
    if (owner) owner->activateWindow();
    hide();
}

// QDialog calls this for Escape. Its own version would only hide the dialog, leaving a running
// Replace All going and the mode and set-up flag as they were.
void frmFind::reject() {
    cmdcancel_Click();
}

void frmFind::closeEvent(QCloseEvent* event) {
    cmdcancel_Click();
    event->accept();
}

bool frmFind::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // A box that gets the focus shows its whole text selected; after a click, too.
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
    }
    return QDialog::eventFilter(watched, event);
}
