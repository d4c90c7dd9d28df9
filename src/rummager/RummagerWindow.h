#pragma once
// The Disk Search & Replace window: where to look and what for, the results streaming in
// while the search runs on all cores, a replace previewed as a diff whose matches and files
// can be unchecked, the replace itself, and "Undo last replace".

#include "platform/Dialogs.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QModelIndex;
class QProgressBar;
class QPushButton;
class QTreeView;
class SettingsStore;

namespace rummager {

class ResultsModel;
class SearchRunner;
struct ReplaceReport;

class RummagerWindow : public QMainWindow {
    Q_OBJECT
public:
    // Opens on `folder` when given, else on the last folder searched.
    explicit RummagerWindow(const QString& folder = QString(), QWidget* parent = nullptr);
    ~RummagerWindow() override;

    // Where the editor is looked for before PATH: this program's folder unless set.
    void setEditorFolder(const QString& folder) { editorFolder = folder; }

    ResultsModel* model() const { return resultsModel; }
    SearchRunner* runner() const { return search; }
    bool busy() const;

    // The controls, for the tests that drive the window.
    QComboBox* folderBox;
    QPushButton* browseButton;
    QComboBox* masksBox;
    QCheckBox* allFiles;
    QCheckBox* subfolders;
    QLineEdit* skipBox;
    QCheckBox* followLinks;
    QComboBox* findBox;
    QComboBox* replaceBox;
    QCheckBox* matchCase;
    QCheckBox* wholeWord;
    QCheckBox* regex;
    QCheckBox* multiLine;
    QPushButton* findButton;
    QPushButton* previewButton;
    QPushButton* replaceButton;
    QPushButton* undoButton;
    QPushButton* helpButton;
    QPushButton* cancelButton;
    QTreeView* results;
    QListWidget* notes;
    QLabel* statusLabel;
    QProgressBar* progressBar;

public slots:
    void find();
    void previewReplace();
    void replaceChecked();
    void undoLastReplace();
    void openResult(const QModelIndex& index);
    void browse();
    void showHelp();
    void cancel();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void startSearch(bool preview);
    void takeResults();
    void searchFinished();
    void showProgress();
    void setSearching(bool on);
    void updateButtons();
    void previewOutdated();
    void showReplaceReport(const ReplaceReport& report);
    void note(const QString& text);
    void loadSettings(const QString& folder);
    void saveSettings();
    void remember(QComboBox* box, int most);
    int message(const QString& text, Dialogs::Buttons buttons, Dialogs::Icon icon);

    SettingsStore* settings;
    ResultsModel* resultsModel;
    SearchRunner* search;
    QTimer progressTimer;
    QElapsedTimer clock;
    QString editorFolder;
    bool previewing = false;
    bool previewCurrent = false;
    bool undoable = false;
    int unfoldedLines = 0;
};

} // namespace rummager
