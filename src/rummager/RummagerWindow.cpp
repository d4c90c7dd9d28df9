#include "rummager/RummagerWindow.h"

#include "platform/AppPaths.h"
#include "platform/SettingsStore.h"
#include "platform/SystemLauncher.h"
#include "rummager/EditorHandOver.h"
#include "rummager/Matcher.h"
#include "rummager/ReplaceTemplate.h"
#include "rummager/Replacer.h"
#include "rummager/ResultDelegate.h"
#include "rummager/ResultsModel.h"
#include "rummager/SearchRunner.h"
#include "rummager/UndoStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace rummager {

namespace {

const char Title[] = "Disk Search & Replace";
// The window's settings live in the editor's settings file, in sections of their own.
const char SettingsApp[] = "Rummager";
const char DefaultMasks[] = "*.html;*.htm;*.css;*.js;*.php;*.xml;*.txt";
const char DefaultSkip[] = ".git;node_modules";
constexpr int FolderHistory = 10;
constexpr int TextHistory = 20;
// How much of a long line the window keeps around each match.
constexpr size_t ShownLineBytes = 1000;
// Lines shown unfolded as results come in.
constexpr int UnfoldedLines = 5000;

QComboBox* historyBox(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert); // remember() puts entries first
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(30);
    box->lineEdit()->setClearButtonEnabled(true);
    return box;
}

QCheckBox* checkBox(QWidget* parent, const QString& text, const char* name) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QPushButton* button(QWidget* parent, const QString& text, const char* name) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QString boolText(bool on) {
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

QString listOf(const std::vector<std::pair<std::string, std::string>>& items, int most) {
    QString text;
    int shown = 0;
    for (const auto& item : items) {
        if (shown++ == most) {
            text += QStringLiteral("\n... and %1 more").arg(int(items.size()) - most);
            break;
        }
        text +=
            QStringLiteral("\n%1: %2")
                .arg(QFile::decodeName(item.first.c_str()), QString::fromStdString(item.second));
    }
    return text;
}

} // namespace

RummagerWindow::RummagerWindow(const QString& folder, QWidget* parent)
    : QMainWindow(parent), settings(new SettingsStore), resultsModel(new ResultsModel(this)),
      search(new SearchRunner(this)), editorFolder(QCoreApplication::applicationDirPath()) {
    setObjectName(QStringLiteral("RummagerWindow"));
    setWindowTitle(QLatin1String(Title));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("system-search")));
    buildControls();
    loadSettings(folder);
    undoable = !UndoStore().entries().empty();
    updateButtons();
    findBox->setFocus();

    connect(search, &SearchRunner::resultsReady, this, &RummagerWindow::takeResults);
    connect(search, &SearchRunner::finished, this, &RummagerWindow::searchFinished);
    progressTimer.setInterval(100);
    connect(&progressTimer, &QTimer::timeout, this, &RummagerWindow::showProgress);
}

RummagerWindow::~RummagerWindow() {
    delete search; // stops the threads before the model they fill goes
    search = nullptr;
    delete settings;
}

void RummagerWindow::buildControls() {
    auto* central = new QWidget(this);
    auto* grid = new QGridLayout;
    int row = 0;
    auto label = [&](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, central);
        l->setBuddy(buddy);
        grid->addWidget(l, row, 0);
    };

    folderBox = historyBox(central, "folderBox");
    browseButton = button(central, QStringLiteral("&Browse..."), "browseButton");
    label(QStringLiteral("F&older:"), folderBox);
    grid->addWidget(folderBox, row, 1);
    grid->addWidget(browseButton, row++, 2);

    masksBox = historyBox(central, "masksBox");
    allFiles = checkBox(central, QStringLiteral("&All files"), "allFiles");
    label(QStringLiteral("File &masks:"), masksBox);
    grid->addWidget(masksBox, row, 1);
    grid->addWidget(allFiles, row++, 2);

    skipBox = new QLineEdit(central);
    skipBox->setObjectName(QStringLiteral("skipBox"));
    skipBox->setToolTip(QStringLiteral("Files and folders whose names match are passed over "
                                       "(separate names with \";\"; * and ? may stand in)."));
    auto* folderOptions = new QHBoxLayout;
    subfolders = checkBox(central, QStringLiteral("&Subfolders"), "subfolders");
    followLinks = checkBox(central, QStringLiteral("Follow symbolic &links"), "followLinks");
    folderOptions->addWidget(skipBox, 1);
    folderOptions->addWidget(subfolders);
    folderOptions->addWidget(followLinks);
    label(QStringLiteral("S&kip names:"), skipBox);
    grid->addLayout(folderOptions, row++, 1, 1, 2);

    findBox = historyBox(central, "findBox");
    label(QStringLiteral("Fi&nd what:"), findBox);
    grid->addWidget(findBox, row++, 1, 1, 2);
    replaceBox = historyBox(central, "replaceBox");
    label(QStringLiteral("Re&place with:"), replaceBox);
    grid->addWidget(replaceBox, row++, 1, 1, 2);

    auto* options = new QHBoxLayout;
    matchCase = checkBox(central, QStringLiteral("Match &case"), "matchCase");
    wholeWord = checkBox(central, QStringLiteral("&Whole word only"), "wholeWord");
    regex = checkBox(central, QStringLiteral("Regular e&xpression"), "regex");
    multiLine = checkBox(central, QStringLiteral("M&ulti-line"), "multiLine");
    multiLine->setToolTip(QStringLiteral("Matches of the regular expression may span lines."));
    for (QCheckBox* b : {matchCase, wholeWord, regex, multiLine})
        options->addWidget(b);
    options->addStretch();
    grid->addLayout(options, row++, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QVBoxLayout;
    findButton = button(central, QStringLiteral("&Find"), "findButton");
    findButton->setDefault(true);
    previewButton = button(central, QStringLiteral("Pre&view replace"), "previewButton");
    replaceButton = button(central, QStringLiteral("&Replace in checked files"), "replaceButton");
    undoButton = button(central, QStringLiteral("&Undo last replace"), "undoButton");
    helpButton = button(central, QStringLiteral("&Help"), "helpButton");
    for (QPushButton* b : {findButton, previewButton, replaceButton, undoButton})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(helpButton);

    auto* top = new QHBoxLayout;
    top->addLayout(grid, 1);
    top->addLayout(buttons);

    results = new QTreeView(central);
    results->setObjectName(QStringLiteral("results"));
    results->setModel(resultsModel);
    results->setItemDelegate(new ResultDelegate(results));
    results->setHeaderHidden(true);
    results->setUniformRowHeights(true);
    results->setEditTriggers(QAbstractItemView::NoEditTriggers);
    results->setExpandsOnDoubleClick(false);
    results->setAllColumnsShowFocus(true);
    notes = new QListWidget(central);
    notes->setObjectName(QStringLiteral("notes"));
    notes->setMaximumHeight(fontMetrics().height() * 6);
    notes->hide();

    auto* layout = new QVBoxLayout(central);
    layout->addLayout(top);
    layout->addWidget(results, 1);
    layout->addWidget(notes);
    setCentralWidget(central);

    statusLabel = new QLabel(this);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    progressBar = new QProgressBar(this);
    progressBar->setMaximumWidth(200);
    progressBar->hide();
    cancelButton = button(this, QStringLiteral("Cancel"), "cancelButton");
    cancelButton->hide();
    statusBar()->addWidget(statusLabel, 1);
    statusBar()->addPermanentWidget(progressBar);
    statusBar()->addPermanentWidget(cancelButton);
    resize(900, 640);

    connect(findButton, &QPushButton::clicked, this, &RummagerWindow::find);
    connect(previewButton, &QPushButton::clicked, this, &RummagerWindow::previewReplace);
    connect(replaceButton, &QPushButton::clicked, this, &RummagerWindow::replaceChecked);
    connect(undoButton, &QPushButton::clicked, this, &RummagerWindow::undoLastReplace);
    connect(helpButton, &QPushButton::clicked, this, &RummagerWindow::showHelp);
    connect(browseButton, &QPushButton::clicked, this, &RummagerWindow::browse);
    connect(cancelButton, &QPushButton::clicked, this, &RummagerWindow::cancel);
    connect(results, &QTreeView::doubleClicked, this, &RummagerWindow::openResult);
    auto* open = new QShortcut(QKeySequence(Qt::Key_Return), results);
    open->setContext(Qt::WidgetShortcut);
    connect(open, &QShortcut::activated, this, [this] { openResult(results->currentIndex()); });
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, &RummagerWindow::showHelp);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &RummagerWindow::cancel);
    connect(allFiles, &QCheckBox::toggled, masksBox, &QWidget::setDisabled);
    connect(regex, &QCheckBox::toggled, multiLine, &QWidget::setEnabled);
    connect(resultsModel, &QAbstractItemModel::dataChanged, this, &RummagerWindow::updateButtons);
    // Files show their lines as they come in, up to a few thousand lines: past them, new files
    // stay folded, for the view lays out every unfolded line again as files come.
    connect(resultsModel, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (parent.isValid()) return;
                for (int row = first; row <= last && unfoldedLines < UnfoldedLines; ++row) {
                    const QModelIndex file = resultsModel->index(row, 0);
                    unfoldedLines += resultsModel->rowCount(file);
                    results->expand(file);
                }
            });
    connect(resultsModel, &QAbstractItemModel::modelReset, this, [this] { unfoldedLines = 0; });

    // A preview stands only for what it was made from.
    for (QComboBox* box : {folderBox, masksBox, findBox, replaceBox})
        connect(box, &QComboBox::editTextChanged, this, &RummagerWindow::previewOutdated);
    connect(skipBox, &QLineEdit::textChanged, this, &RummagerWindow::previewOutdated);
    for (QCheckBox* b : {allFiles, subfolders, followLinks, matchCase, wholeWord, regex, multiLine})
        connect(b, &QCheckBox::toggled, this, &RummagerWindow::previewOutdated);
}

void RummagerWindow::loadSettings(const QString& folder) {
    const QString app = QLatin1String(SettingsApp);
    auto fill = [&](QComboBox* box, const char* key, int most) {
        for (int i = 1; i <= most; ++i) {
            const QString value = settings->GetSetting(app, QStringLiteral("History"),
                                                       QLatin1String(key) + QString::number(i));
            if (!value.isEmpty()) box->addItem(value);
        }
    };
    fill(folderBox, "Folder", FolderHistory);
    fill(masksBox, "Masks", FolderHistory);
    fill(findBox, "Find", TextHistory);
    fill(replaceBox, "Replace", TextHistory);
    if (masksBox->findText(QLatin1String(DefaultMasks)) < 0)
        masksBox->addItem(QLatin1String(DefaultMasks));
    masksBox->setCurrentIndex(0);
    findBox->setCurrentText(QString());
    replaceBox->setCurrentText(QString());
    if (!folder.isEmpty())
        folderBox->setCurrentText(QDir::cleanPath(QDir(folder).absolutePath()));
    else if (folderBox->count() == 0)
        folderBox->setCurrentText(QDir::currentPath());

    auto flag = [&](QCheckBox* box, const char* key, bool byDefault) {
        box->setChecked(settings->GetSetting(app, QStringLiteral("Search"), QLatin1String(key),
                                             boolText(byDefault)) == QLatin1String("True"));
    };
    flag(allFiles, "AllFiles", false);
    flag(subfolders, "Subfolders", true);
    flag(followLinks, "FollowLinks", false);
    flag(matchCase, "MatchCase", false);
    flag(wholeWord, "WholeWord", false);
    flag(regex, "Regex", false);
    flag(multiLine, "MultiLine", false);
    masksBox->setDisabled(allFiles->isChecked());
    multiLine->setEnabled(regex->isChecked());
    skipBox->setText(settings->GetSetting(app, QStringLiteral("Search"), QStringLiteral("Skip"),
                                          QLatin1String(DefaultSkip)));
    const QByteArray geometry = QByteArray::fromBase64(
        settings->GetSetting(app, QStringLiteral("Search"), QStringLiteral("Geometry")).toLatin1());
    if (!geometry.isEmpty()) restoreGeometry(geometry);
}

void RummagerWindow::saveSettings() {
    const QString app = QLatin1String(SettingsApp);
    SettingsStore::Batch batch(*settings);
    auto list = [&](QComboBox* box, const char* key) {
        for (int i = 0; i < box->count(); ++i)
            settings->SaveSetting(app, QStringLiteral("History"),
                                  QLatin1String(key) + QString::number(i + 1), box->itemText(i));
    };
    list(folderBox, "Folder");
    list(masksBox, "Masks");
    list(findBox, "Find");
    list(replaceBox, "Replace");
    auto flag = [&](QCheckBox* box, const char* key) {
        settings->SaveSetting(app, QStringLiteral("Search"), QLatin1String(key),
                              boolText(box->isChecked()));
    };
    flag(allFiles, "AllFiles");
    flag(subfolders, "Subfolders");
    flag(followLinks, "FollowLinks");
    flag(matchCase, "MatchCase");
    flag(wholeWord, "WholeWord");
    flag(regex, "Regex");
    flag(multiLine, "MultiLine");
    settings->SaveSetting(app, QStringLiteral("Search"), QStringLiteral("Skip"), skipBox->text());
    settings->SaveSetting(app, QStringLiteral("Search"), QStringLiteral("Geometry"),
                          QString::fromLatin1(saveGeometry().toBase64()));
}

void RummagerWindow::remember(QComboBox* box, int most) {
    const QString text = box->currentText();
    if (text.isEmpty()) return;
    const QSignalBlocker quiet(box);
    const int at = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at >= 0) box->removeItem(at);
    box->insertItem(0, text);
    while (box->count() > most)
        box->removeItem(box->count() - 1);
    box->setCurrentIndex(0);
}

int RummagerWindow::message(const QString& text, Dialogs::Buttons buttons, Dialogs::Icon icon) {
    return Dialogs::message(this, text, buttons, icon, QLatin1String(Title));
}

bool RummagerWindow::busy() const {
    return search->running() || search->backgroundBusy();
}

void RummagerWindow::find() {
    startSearch(false);
}

void RummagerWindow::previewReplace() {
    startSearch(true);
}

void RummagerWindow::startSearch(bool preview) {
    if (search->backgroundBusy()) return; // a replace or undo is writing
    QString folder = folderBox->currentText().trimmed();
    if (folder.startsWith(QLatin1String("~/")) || folder == QLatin1String("~"))
        folder = QDir::homePath() + folder.mid(1);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        message(QStringLiteral("Error: The folder \"%1\" does not exist.").arg(folder),
                Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
        return;
    }
    folder = QDir::cleanPath(QDir(folder).absolutePath());

    SearchQuery query;
    query.pattern = findBox->currentText().toStdString();
    query.ignoreCase = !matchCase->isChecked();
    query.wholeWord = wholeWord->isChecked();
    query.regex = regex->isChecked();
    query.multiLine = query.regex && multiLine->isChecked();
    std::string error;
    std::unique_ptr<Matcher> matcher = Matcher::compile(query, &error);
    if (!matcher) {
        message(QString::fromStdString(error), Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
        return;
    }
    std::unique_ptr<ReplaceTemplate> replacement;
    if (preview) {
        replacement = std::make_unique<ReplaceTemplate>();
        if (!replacement->parse(replaceBox->currentText().toStdString(), *matcher, &error)) {
            message(QString::fromStdString(error), Dialogs::Buttons::Ok,
                    Dialogs::Icon::Exclamation);
            return;
        }
    }
    WalkOptions walk;
    walk.roots = {QFile::encodeName(folder).toStdString()};
    const std::vector<std::string> masks =
        allFiles->isChecked()
            ? std::vector<std::string>()
            : splitMasks(QFile::encodeName(masksBox->currentText()).toStdString());
    walk.names = NameFilter(masks, splitMasks(QFile::encodeName(skipBox->text()).toStdString()));
    walk.subfolders = subfolders->isChecked();
    walk.followLinks = followLinks->isChecked();
    walk.avoid = UndoStore::defaultFolder();
    ScanOptions scan;
    scan.maxLineBytes = ShownLineBytes;
    scan.keepHash = preview;

    folderBox->setCurrentText(folder);
    remember(folderBox, FolderHistory);
    remember(masksBox, FolderHistory);
    remember(findBox, TextHistory);
    if (preview) remember(replaceBox, TextHistory);

    previewing = preview;
    previewCurrent = false;
    resultsModel->reset(preview, folder);
    notes->clear();
    notes->hide();
    clock.start();
    search->start(std::move(matcher), std::move(replacement), walk, scan);
    setSearching(true);
    showProgress();
}

void RummagerWindow::takeResults() {
    std::vector<FileResult> found = search->takeResults();
    if (!found.empty()) resultsModel->add(std::move(found));
    for (const auto& p : search->takeProblems())
        note(QStringLiteral("Could not read %1: %2").arg(p.first, p.second));
}

void RummagerWindow::note(const QString& text) {
    notes->addItem(text);
    notes->show();
}

void RummagerWindow::showProgress() {
    const SearchProgress* p = search->progress();
    if (!p) return;
    const QLocale locale;
    const qint64 found = p->filesFound, searched = p->filesSearched;
    QString text = QStringLiteral("%1 matches in %2 files")
                       .arg(locale.toString(qint64(p->matches)))
                       .arg(locale.toString(qint64(p->filesMatched)));
    if (search->running()) {
        text += QStringLiteral(" (searching: %1 of %2 files)")
                    .arg(locale.toString(searched), locale.toString(found));
        progressBar->setMaximum(int(std::min<qint64>(found, INT_MAX)));
        progressBar->setValue(int(std::min<qint64>(searched, INT_MAX)));
    } else {
        text += QStringLiteral("; %1 files searched (%2 MB) in %3 s")
                    .arg(locale.toString(searched))
                    .arg(double(p->bytesSearched) / 1e6, 0, 'f', 1)
                    .arg(double(clock.elapsed()) / 1000, 0, 'f', 2);
        if (p->binaryFiles)
            text += QStringLiteral("; %1 binary skipped").arg(qint64(p->binaryFiles));
        if (p->problems) text += QStringLiteral("; %1 could not be read").arg(qint64(p->problems));
        if (search->wasCancelled()) text += QStringLiteral("; cancelled");
    }
    statusLabel->setText(text);
}

void RummagerWindow::searchFinished() {
    resultsModel->sortByPath();
    if (unfoldedLines >= UnfoldedLines) {
        // Many results: the first files in the order of their paths are the ones open.
        results->collapseAll();
        unfoldedLines = 0;
        for (int row = 0; row < resultsModel->rowCount() && unfoldedLines < UnfoldedLines; ++row) {
            const QModelIndex file = resultsModel->index(row, 0);
            unfoldedLines += resultsModel->rowCount(file);
            results->expand(file);
        }
    }
    setSearching(false);
    saveSettings(); // now, not at Find: the disk may keep a write waiting
    previewCurrent = previewing && !search->wasCancelled() && resultsModel->matchCount() > 0;
    showProgress();
    updateButtons();
}

void RummagerWindow::setSearching(bool on) {
    if (on) {
        progressBar->setValue(0);
        progressTimer.start();
    } else {
        progressTimer.stop();
    }
    progressBar->setVisible(on);
    cancelButton->setVisible(on);
    updateButtons();
}

void RummagerWindow::updateButtons() {
    const bool writing = search->backgroundBusy();
    findButton->setEnabled(!writing);
    previewButton->setEnabled(!writing);
    replaceButton->setEnabled(!writing && !search->running() && previewCurrent &&
                              resultsModel->checkedCount() > 0);
    undoButton->setEnabled(!writing && !search->running() && undoable);
}

void RummagerWindow::previewOutdated() {
    if (!previewCurrent) return;
    previewCurrent = false;
    updateButtons();
}

void RummagerWindow::cancel() {
    search->cancel();
}

void RummagerWindow::replaceChecked() {
    if (!previewCurrent || busy()) return;
    auto jobs = std::make_shared<std::vector<ReplaceJob>>(resultsModel->checkedJobs());
    int64_t count = 0;
    for (const ReplaceJob& j : *jobs)
        for (char c : j.chosen)
            count += c;
    if (jobs->empty()) return;
    if (message(QStringLiteral("Replace %1 matches in %2 files?  The files' originals are kept "
                               "until the next replace, for \"Undo last replace\".")
                    .arg(count)
                    .arg(jobs->size()),
                Dialogs::Buttons::YesNo, Dialogs::Icon::Question) != Dialogs::Yes)
        return;
    auto report = std::make_shared<ReplaceReport>();
    previewCurrent = false; // the files are about to change
    statusLabel->setText(QStringLiteral("Replacing in %1 files...").arg(jobs->size()));
    QApplication::setOverrideCursor(Qt::BusyCursor);
    search->runInBackground(
        [jobs, report] {
            UndoStore store;
            std::string error;
            if (!store.begin(&error)) {
                report->skip("", error);
                return;
            }
            replaceFiles(*jobs, store, *report);
            store.finish();
        },
        [this, report] {
            QApplication::restoreOverrideCursor();
            undoable = report->files > 0 || !UndoStore().entries().empty();
            showReplaceReport(*report);
            updateButtons();
        });
    updateButtons();
}

void RummagerWindow::showReplaceReport(const ReplaceReport& report) {
    const QString done =
        QStringLiteral("Replaced %1 matches in %2 files.").arg(report.matches).arg(report.files);
    statusLabel->setText(done);
    for (const auto& s : report.skipped)
        note(QStringLiteral("Not replaced in %1: %2")
                 .arg(QFile::decodeName(s.first.c_str()), QString::fromStdString(s.second)));
    if (report.skipped.empty()) {
        message(done, Dialogs::Buttons::Ok, Dialogs::Icon::Information);
    } else {
        message(done + QStringLiteral("\r\n\r\nThese files were left as they were:") +
                    listOf(report.skipped, 20),
                Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
    }
}

void RummagerWindow::undoLastReplace() {
    if (busy()) return;
    const size_t files = UndoStore().entries().size();
    if (files == 0) {
        undoable = false;
        updateButtons();
        return;
    }
    if (message(QStringLiteral("Put the %1 files of the last replace back as they were?  A file "
                               "changed since is left alone.")
                    .arg(files),
                Dialogs::Buttons::YesNo, Dialogs::Icon::Question) != Dialogs::Yes)
        return;
    auto report = std::make_shared<UndoStore::UndoReport>();
    previewCurrent = false;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    search->runInBackground(
        [report] { *report = UndoStore().undo(); },
        [this, report] {
            QApplication::restoreOverrideCursor();
            undoable = false;
            const QString done = QStringLiteral("Put back %1 files.").arg(report->restored);
            statusLabel->setText(done);
            for (const auto& s : report->skipped)
                note(
                    QStringLiteral("Not put back %1: %2")
                        .arg(QFile::decodeName(s.first.c_str()), QString::fromStdString(s.second)));
            message(report->skipped.empty() ? done
                                            : done +
                                                  QStringLiteral("\r\n\r\nThese files were "
                                                                 "left as they are:") +
                                                  listOf(report->skipped, 20),
                    Dialogs::Buttons::Ok,
                    report->skipped.empty() ? Dialogs::Icon::Information
                                            : Dialogs::Icon::Exclamation);
            updateButtons();
        });
    updateButtons();
}

void RummagerWindow::openResult(const QModelIndex& index) {
    QString path;
    qint64 line = 0;
    if (!resultsModel->location(index, &path, &line)) return;
    if (!openInEditor(editorProgram(editorFolder), path, line))
        message(QStringLiteral("Error: There was a problem starting the editor (scrivlet) to "
                               "open ") +
                    path,
                Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
}

void RummagerWindow::browse() {
    QFileDialog dialog(this, QStringLiteral("Choose the folder to search"),
                       folderBox->currentText());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (Dialogs::exec(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    folderBox->setCurrentText(QDir::cleanPath(dialog.selectedFiles().constFirst()));
}

void RummagerWindow::showHelp() {
    const QString page = AppPaths::shippedDataDir() + QStringLiteral("/help/manual/rummager.html");
    if (!QFileInfo::exists(page) || !SystemLauncher::launch(page))
        message(QStringLiteral("Error: There was a problem showing the help page ") + page,
                Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
}

void RummagerWindow::keyPressEvent(QKeyEvent* event) {
    // Enter that no control took (a box, a check box) finds, as the default button would.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        find();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void RummagerWindow::closeEvent(QCloseEvent* event) {
    if (search->backgroundBusy()) {
        // Files are being written: the window waits for them.
        event->ignore();
        return;
    }
    search->cancel();
    saveSettings();
    QMainWindow::closeEvent(event);
}

} // namespace rummager
