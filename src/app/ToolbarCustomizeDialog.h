#pragma once
// The toolbar's own customisation dialog: which buttons are shown and in which order.

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QStringList>

class QListWidget;
class QListWidgetItem;
class QPushButton;

class ToolbarCustomizeDialog : public QDialog {
    Q_OBJECT
public:
    struct Entry {
        QString key;
        QString description;
        QIcon icon;
    };

    // entries: every button in its default order; shown: the keys shown now, in order.
    ToolbarCustomizeDialog(const QList<Entry>& entries, const QStringList& shown,
                           QWidget* parent = nullptr);

    QStringList shownKeys() const;
    QStringList availableKeys() const; // not shown, in default order

    // Selects the key's line in its list; false when it is in neither.
    bool selectKey(const QString& key);

    QListWidget* availableList() const { return available; }
    QListWidget* shownList() const { return shownButtons; }
    QPushButton* addButton() const { return add; }
    QPushButton* removeButton() const { return remove; }
    QPushButton* moveUpButton() const { return up; }
    QPushButton* moveDownButton() const { return down; }
    QPushButton* resetButton() const { return resetToDefault; }

public slots:
    void addSelected();    // the available line goes to the shown list, after its selection
    void removeSelected(); // the shown line goes back to the available list
    void moveUp();
    void moveDown();
    void reset();

private:
    QListWidgetItem* makeItem(const Entry& entry) const;
    void fill(const QStringList& shown);
    void updateButtons();
    int defaultIndex(const QString& key) const;

    QList<Entry> entries;
    QListWidget* available = nullptr;
    QListWidget* shownButtons = nullptr;
    QPushButton* add = nullptr;
    QPushButton* remove = nullptr;
    QPushButton* up = nullptr;
    QPushButton* down = nullptr;
    QPushButton* resetToDefault = nullptr;
};
