#include "options/frmOptions.h"

#include "help/Help.h"
#include "options/OptionsHost.h"
#include "options/TabStops.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Captions and patterns alternate, separated by "|". The quotes, text blocks, auto-complete and
// notes buttons share this filter through browseTextFile().
const QString TextFilter = QStringLiteral("Text files (*.txt)|*.txt|All Files|*.*");

// The object name lets a widget be found with findChild(); it has no effect on what the user sees.
QLabel* label(const char* name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QLineEdit* edit(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QCheckBox* check(const char* name, const QString& text, QWidget* parent) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// Made without a parent: addTab() in the constructor hands the page to the tab widget, which then
// owns it.
QWidget* frame(int index) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("Frame2_%1").arg(index));
    return w;
}

} // namespace

// The tab functions create most of the numbered buttons themselves, so Command1 is complete, and
// fill() can be called, only after all the tabs are built.
frmOptions::frmOptions(OptionsHost& host, QWidget* parent) : QDialog(parent), host(host) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Defaults"));
    Help::setHelpContext(this, 4000); // F1 shows the same topic as "&Help"
    auto* layout = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("TabStrip1"));
    tabs->addTab(projectTab(), QStringLiteral("&Project"));
    tabs->addTab(treeTab(), QStringLiteral("&Tree view"));
    tabs->addTab(quotesTab(), QStringLiteral("&Quotes"));
    tabs->addTab(textBlocksTab(), QStringLiteral("Text &blocks"));
    tabs->addTab(autoCompleteTab(), QStringLiteral("&Auto-Complete"));
    tabs->addTab(notesTab(), QStringLiteral("&Notes"));
    tabs->addTab(internetTab(), QStringLiteral("&Internet"));
    layout->addWidget(tabs);
    setMinimumWidth(600); // all seven tabs in view

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(addButton(0, QStringLiteral("&OK")));
    QPushButton* cancel = addButton(1, QStringLiteral("&Cancel"));
    // Enter in an edit field therefore presses Cancel, not OK. addButton() turns autoDefault off,
    // so a button that gains the focus does not take over this role.
    cancel->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(addButton(5, QStringLiteral("&Help")));
    layout->addLayout(buttons);
}

// The index serves three times: in the object name, as the key in Command1 and as the argument of
// Command1_Click(). A new button needs an unused index and a case there, or its click does
// nothing.
QPushButton* frmOptions::addButton(int index, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QStringLiteral("Command1_%1").arg(index));
    b->setAutoDefault(false);
    Command1.insert(index, b);
    // index is captured by value because the parameter is gone by the time the button is clicked.
    connect(b, &QPushButton::clicked, this, [this, index] { Command1_Click(index); });
    return b;
}

// Puts an existing edit field and its "Browse..." button side by side. The field was created as a
// child of the page and moves into the row here; the row gets its own parent when the caller adds
// it to the page's layout.
QWidget* frmOptions::browseRow(QLineEdit* line, int buttonIndex) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    line->setParent(row);
    h->addWidget(line);
    h->addWidget(addButton(buttonIndex, QStringLiteral("Browse...")));
    return row;
}

QWidget* frmOptions::projectTab() {
    QWidget* page = frame(1);
    auto* v = new QVBoxLayout(page);
    Check2 =
        check("Check2", QStringLiteral("At startup, automatically load most recent project"), page);
    Check3 = check("Check3", QStringLiteral("Remember window states"), page);
    Check6 = check("Check6", QStringLiteral("Show hidden text"), page);
    Check6->setToolTip(QStringLiteral("Text an RTF document marks as hidden is shown with a "
                                      "dotted underline in documents opened afterwards. "
                                      "Hidden or not, it is kept when the document is saved."));
    Check7 = check("Check7", QStringLiteral("Reopen the documents that were open at exit"), page);
    v->addWidget(Check2);
    v->addWidget(Check7);
    v->addWidget(Check3);
    v->addWidget(Check6);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    Text1 = edit(QStringLiteral("Text1"), page);
    form->addRow(label("Label2", QStringLiteral("Default open/save file extensions:"), page),
                 Text1);
    Text3 = edit(QStringLiteral("Text3"), page);
    // Tab positions are numbers separated by commas.
    Text3->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ,]*")), Text3));
    form->addRow(label("Label7", QStringLiteral("Tab stops:"), page), Text3);
    spellingLanguage = new QComboBox(page);
    spellingLanguage->setObjectName(QStringLiteral("cboSpellingLanguage"));
    spellingLanguage->setToolTip(QStringLiteral(
        "The dictionary spelling is checked with. A web page or an RTF document that names its "
        "own language is checked in that one, where its dictionary is installed."));
    form->addRow(label("lblSpelling", QStringLiteral("Spelling language:"), page),
                 spellingLanguage);
    v->addLayout(form);

    auto* fontRow = new QHBoxLayout;
    Label1 = label("Label1", QString(), page);
    Label3 = label("Label3", QString(), page);
    fontRow->addWidget(label("Label5", QStringLiteral("Font:"), page));
    fontRow->addWidget(Label1, 1);
    fontRow->addWidget(label("Label4", QStringLiteral("Size:"), page));
    fontRow->addWidget(Label3);
    fontRow->addWidget(addButton(2, QStringLiteral("&Fonts...")));
    v->addLayout(fontRow);

    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(
        label("Label8", QStringLiteral("Document background (click to change):"), page));
    colorRow->addWidget(addButton(4, QStringLiteral("&Colors...")));
    colorRow->addStretch();
    v->addLayout(colorRow);
    v->addStretch();
    return page;
}

QWidget* frmOptions::treeTab() {
    QWidget* page = frame(2);
    auto* v = new QVBoxLayout(page);
    Check4 =
        check("Check4", QStringLiteral("Automatically synchronize with current directory"), page);
    v->addWidget(Check4);
    auto* group = new QGroupBox(QStringLiteral("Treeview deletion method:"), page);
    group->setObjectName(QStringLiteral("Frame1"));
    auto* g = new QVBoxLayout(group);
    // Radio buttons under the same parent exclude each other. Index 1 stands for treeDelMethod
    // being true, in fill() as well as in chosen().
    optDelete[0] = new QRadioButton(QStringLiteral("Move to Recycle bin"), group);
    optDelete[0]->setObjectName(QStringLiteral("optDelete_0"));
    optDelete[1] = new QRadioButton(QStringLiteral("Delete from disk permanently"), group);
    optDelete[1]->setObjectName(QStringLiteral("optDelete_1"));
    g->addWidget(optDelete[0]);
    g->addWidget(optDelete[1]);
    v->addWidget(group);
    v->addStretch();
    return page;
}

QWidget* frmOptions::quotesTab() {
    QWidget* page = frame(3);
    auto* v = new QVBoxLayout(page);
    Check1 = check("Check1", QStringLiteral("Auto-Copy selected quote to clipboard"), page);
    Check1->setToolTip(QStringLiteral("Check this if you want each newly selected quote "
                                      "automatically copied to the keyboard (single-click copy)."));
    v->addWidget(Check1);
    v->addWidget(
        label("Label6", QStringLiteral("Quotes/taglines file to be loaded at startup:"), page));
    Text2 = edit(QStringLiteral("Text2"), page);
    // Button 3 must match the case in Command1_Click() that fills Text2; the text blocks,
    // auto-complete and notes pages pair 7, 8 and 6 with their own fields in the same way.
    v->addWidget(browseRow(Text2, 3));
    v->addStretch();
    return page;
}

QWidget* frmOptions::textBlocksTab() {
    QWidget* page = frame(4);
    auto* v = new QVBoxLayout(page);
    v->addWidget(
        label("Label10", QStringLiteral("Text blocks file to be loaded at startup:"), page));
    Text5 = edit(QStringLiteral("Text5"), page);
    v->addWidget(browseRow(Text5, 7));
    v->addStretch();
    return page;
}

QWidget* frmOptions::autoCompleteTab() {
    QWidget* page = frame(5);
    auto* v = new QVBoxLayout(page);
    Check5 = check("Check5", QStringLiteral("Enable Auto-Complete at startup"), page);
    v->addWidget(Check5);
    v->addWidget(
        label("Label11", QStringLiteral("Auto-complete file to be loaded at startup:"), page));
    Text6 = edit(QStringLiteral("Text6"), page);
    v->addWidget(browseRow(Text6, 8));
    v->addStretch();
    return page;
}

QWidget* frmOptions::notesTab() {
    QWidget* page = frame(6);
    auto* v = new QVBoxLayout(page);
    v->addWidget(
        label("Label9", QStringLiteral("Personal notes file to be loaded at startup:"), page));
    Text4 = edit(QStringLiteral("Text4"), page);
    v->addWidget(browseRow(Text4, 6));
    v->addStretch();
    return page;
}

QWidget* frmOptions::internetTab() {
    QWidget* page = frame(7);
    auto* form = new QFormLayout(page);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    const char* labels[4][2] = {{"Label12", "&Email:"},
                                {"Label13", "&News:"},
                                {"Label14", "&Snews:"},
                                {"Label15", "&FTP:"}};
    // Row i gets button 9 + i, and Command1_Click() goes back with index - 9: the Snews row is i =
    // 2, its button is 11, and 11 leads to Text7[2].
    for (int i = 0; i < 4; ++i) {
        Text7[i] = edit(QStringLiteral("Text7_%1").arg(i), page);
        QLabel* l = label(labels[i][0], QString::fromLatin1(labels[i][1]), page);
        QWidget* row = browseRow(Text7[i], 9 + i);
        // The form's field is the whole row, so the buddy is set by hand; the "&" letter of the
        // label then puts the focus into the edit field itself.
        l->setBuddy(Text7[i]);
        form->addRow(l, row);
    }
    return page;
}

void frmOptions::fill(const Preferences& p) {
    Check2->setChecked(p.autoLoadProject);
    Check3->setChecked(p.saveWindowState);
    Check6->setChecked(p.showHiddenText);
    fillSpellingLanguages(p.spellingLanguage);
    Check7->setChecked(p.reopenDocuments);
    // An empty value stands for the default list: the field shows what is in effect.
    Text1->setText(p.extensions.isEmpty() ? host.defaultExtensions() : p.extensions);
    Text3->setText(p.tabs);
    Label1->setText(p.fontName);
    Label3->setText(QString::number(double(float(p.fontSize)), 'g', 7));
    setFaceColor(p.backColor);
    Check4->setChecked(p.treeSync);
    optDelete[p.treeDelMethod ? 1 : 0]->setChecked(true);
    Check1->setChecked(p.autoCopy);
    Text2->setText(p.quoteFile);
    Text5->setText(p.textBlocksFile);
    Check5->setChecked(p.autoCompleteAtStartup);
    Text6->setText(p.autoTagFile);
    Text4->setText(p.notesFile);
    Text7[0]->setText(p.emailApp);
    Text7[1]->setText(p.newsApp);
    Text7[2]->setText(p.snewsApp);
    Text7[3]->setText(p.ftpApp);
}

// The installed dictionaries, after the user's own language; one chosen before that is no
// longer installed stays chosen.
void frmOptions::fillSpellingLanguages(const QString& chosenName) {
    spellingLanguage->clear();
    spellingLanguage->addItem(QStringLiteral("The system's language"), QString());
    for (const auto& [name, language] : host.spellingLanguages())
        spellingLanguage->addItem(language + QStringLiteral(" (") + name + QLatin1Char(')'), name);
    if (chosenName.isEmpty()) return;
    if (spellingLanguage->findData(chosenName) < 0)
        spellingLanguage->addItem(chosenName + QStringLiteral(" (not installed)"), chosenName);
    spellingLanguage->setCurrentIndex(spellingLanguage->findData(chosenName));
}

Preferences frmOptions::chosen() const {
    Preferences p;
    p.autoLoadProject = Check2->isChecked();
    p.saveWindowState = Check3->isChecked();
    p.showHiddenText = Check6->isChecked();
    p.spellingLanguage = spellingLanguage->currentData().toString();
    p.reopenDocuments = Check7->isChecked();
    p.extensions = Text1->text();
    p.tabs = Text3->text();
    p.fontName = Label1->text();
    p.fontSize = TabStops::lenientNumber(Label3->text().trimmed());
    p.backColor = faceColor;
    p.treeSync = Check4->isChecked();
    p.treeDelMethod = optDelete[1]->isChecked();
    p.autoCopy = Check1->isChecked();
    p.quoteFile = Text2->text();
    p.textBlocksFile = Text5->text();
    p.autoCompleteAtStartup = Check5->isChecked();
    p.autoTagFile = Text6->text();
    p.notesFile = Text4->text();
    p.emailApp = Text7[0]->text();
    p.newsApp = Text7[1]->text();
    p.snewsApp = Text7[2]->text();
    p.ftpApp = Text7[3]->text();
    return p;
}

// Keeps the colour number unchanged in faceColor for chosen() and converts it only for display.
// The caption stays readable on dark faces: navy #000080 has a lightness of 64, below 128, and
// gets white text, while #c0c0c0 with 192 gets black.
void frmOptions::setFaceColor(int color) {
    faceColor = color;
    const QColor face = Dialogs::toQColor(color);
    Command1.value(4)->setStyleSheet(QStringLiteral("background-color: %1; color: %2")
                                         .arg(face.name(), face.lightness() < 128
                                                               ? QStringLiteral("white")
                                                               : QStringLiteral("black")));
}

// Handles the clicks of all numbered buttons. Only 0 and 1 close the dialog; the others change a
// control or show help and leave it open.
void frmOptions::Command1_Click(int index) {
    switch (index) {
    case 0:
        // OK only records the result and closes. The values stay in the controls until the caller
        // fetches them with chosen().
        outcome = QStringLiteral("0");
        accept();
        break;
    case 1:
        // reject() records the "1" itself, so Cancel and Escape end the same way.
        reject();
        break;
    case 2:
        chooseFont();
        break;
    case 3:
        browseTextFile(Text2, QStringLiteral("Select a quotes or tagline file"),
                       host.shownQuotesFile());
        break;
    case 4: {
        const int color = Dialogs::color(this, faceColor);
        // -1 means that no colour was picked, and the present one stays.
        if (color != -1) setFaceColor(color);
        break;
    }
    case 5:
        host.showHelpTopic(4000);
        break;
    case 6:
        browseTextFile(Text4, QStringLiteral("Select a personal notes file"),
                       host.shownNotesFile());
        break;
    case 7:
        browseTextFile(Text5, QStringLiteral("Select a text blocks file"),
                       host.shownTextBlocksFile());
        break;
    case 8:
        browseTextFile(Text6, QStringLiteral("Select an Auto-Complete file"), QString());
        break;
    case 9:
    case 10:
    case 11:
    case 12:
        browseApplication(Text7[index - 9]);
        break;
    default:
        break;
    }
}

void frmOptions::reject() {
    // Closing from the window frame counts as Cancel; the dialog stays loaded.
    outcome = QStringLiteral("1");
    // The qualified call runs the base version, which hides the dialog; an unqualified one would
    // call this function again without end.
    QDialog::reject();
}

void frmOptions::chooseFont() {
    Dialogs::FontChoice font;
    font.name = Label1->text().trimmed();
    // A font that is not installed starts the dialog at the one drawn in its place.
    if (!font.name.isEmpty() && !QFontDatabase::hasFamily(font.name))
        font.name = QFontInfo(QFont(font.name)).family();
    const QString size = Label3->text().trimmed();
    font.size = size.isEmpty() ? 10 : TabStops::lenientNumber(size);
    if (!Dialogs::font(this, font)) return;
    Label1->setText(font.name);
    Label3->setText(QString::number(double(float(font.size)), 'g', 7));
}

void frmOptions::browseTextFile(QLineEdit* line, const QString& title, const QString& shownFile) {
    Dialogs::FileRequest request;
    request.title = title;
    request.filter = TextFilter;
    request.defaultExtension = QStringLiteral(".txt");
    request.flags = Dialogs::HideReadOnly | Dialogs::NoChangeDir | Dialogs::FileMustExist;
    // The field's own text comes first; the file shown in the side window is proposed only when
    // the field is empty. The auto-complete button passes an empty string, so it has no such
    // proposal.
    request.fileName = line->text().isEmpty() ? shownFile : line->text();
    const QString name = Dialogs::openFile(this, request);
    // An empty name means nothing was chosen, and the field keeps its text.
    if (!name.isEmpty()) line->setText(name);
}

void frmOptions::browseApplication(QLineEdit* line) {
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Select a URL protocol application");
    request.filter = QStringLiteral("Application files (*.exe)|*.exe|All Files|*.*");
    // Programs here have no ".exe": the dialog opens on all files.
    request.filterIndex = 2;
    request.flags = Dialogs::HideReadOnly | Dialogs::NoChangeDir | Dialogs::NoValidate |
                    Dialogs::FileMustExist | Dialogs::NoDereferenceLinks;
    // The field may hold a protocol such as "mailto:" instead of a path; apart from the trimming
    // it is passed on as it stands.
    request.fileName = line->text().trimmed();
    const QString name = Dialogs::openFile(this, request);
    if (!name.isEmpty()) line->setText(name);
}
