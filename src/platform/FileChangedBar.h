#pragma once
// The bar a document window shows above its text when its file was changed or deleted by
// another program, with what the user can do about it.

#include <QDialog>
#include <QFrame>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class FileChangedBar : public QFrame {
    Q_OBJECT
public:
    explicit FileChangedBar(QWidget* parent = nullptr);

    void showChanged(); // "The file has been changed on disk." Reload, Keep mine, Show differences
    void showDeleted(); // the file is gone; saving writes it again
    // The same, but says so when a folder or another non-file now stands at the path, where
    // saving cannot write the file again.
    void showDeleted(const QString& path);

    QLabel* label = nullptr;
    QPushButton* reloadButton = nullptr;
    QPushButton* keepButton = nullptr;
    QPushButton* differencesButton = nullptr;

signals:
    void reloadRequested();
    void keepRequested();
    void differencesRequested();
};

// A read-only listing of the differences between the file on disk and the document.
class DifferencesDialog : public QDialog {
    Q_OBJECT
public:
    DifferencesDialog(QWidget* owner, const QString& caption, const QString& listing);
    QPlainTextEdit* view = nullptr;
};
