#pragma once
// The main toolbar "Toolbar1": its fixed set of buttons, drop-down items, flat or raised look,
// the hover descriptions for the status bar and the user's own choice and order of buttons.

#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <QToolBar>

class QAction;
class QActionGroup;
class QMenu;
class QToolButton;

class MainToolbar : public QToolBar {
    Q_OBJECT
public:
    enum class Style { Plain, Check, Group, DropDown };

    struct ItemSpec {
        QString caption;
        QString key;
    };

    struct ButtonSpec {
        bool separatorBefore = false;
        QString key;
        QString tooltip;
        QString description;
        int image = 0;
        Style style = Style::Plain;
        QList<ItemSpec> items;
    };

    // Every button in its default order.
    static const QList<ButtonSpec>& buttonTable();
    static QStringList defaultKeys();
    // The picture of an image number of the table; a null icon for an unknown number.
    static QIcon imageIcon(int image);

    explicit MainToolbar(QWidget* parent = nullptr);
    ~MainToolbar() override;

    // Keys are compared without regard to case. Null when there is no such button or item.
    QAction* buttonAction(const QString& key) const;
    QAction* itemAction(const QString& buttonKey, const QString& itemKey) const;
    QToolButton* toolButton(const QString& key) const;
    const ButtonSpec* buttonSpec(const QString& key) const;

    // The description of the first shown button strictly containing pos (toolbar coordinates),
    // or an empty string.
    QString descriptionAt(const QPoint& pos) const;

    // A third look for check buttons whose state is not the same across the selection.
    void setMixed(const QString& key, bool mixed);
    bool isMixed(const QString& key) const;

    // The buttons that need a document; of "Save" only its "Document" item.
    void setDocumentButtonsEnabled(bool enable);

    void setFlatLook(bool flat);
    bool isFlatLook() const { return flat; }

    QStringList shownKeys() const;
    // Shows the known keys in the given order; unknown and repeated keys are skipped.
    void applyShownKeys(const QStringList& keys);
    QString saveLayout() const;
    // False (and no change) when the value names no known button.
    bool restoreLayout(const QString& value);

    // Lets the user choose and order the buttons; emits layoutChanged() on a confirmed change.
    void customize(QWidget* owner);

signals:
    void buttonClicked(const QString& key);
    void itemClicked(const QString& buttonKey, const QString& itemKey);
    void layoutChanged();
    void rightClicked();
    void hoverDescription(const QString& description);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Button {
        const ButtonSpec* def = nullptr;
        QAction* command = nullptr; // what the face click triggers
        QToolButton* widget = nullptr;
        QAction* placement = nullptr; // the widget's place on the toolbar
        QAction* separator = nullptr;
        QMenu* menu = nullptr;
        QHash<QString, QAction*> items; // by lower-case key
        bool mixed = false;
    };

    Button* find(const QString& key) const;
    void updateButtonLook(Button& button);

    QList<Button*> buttons; // table order
    QHash<QString, Button*> byKey;
    QList<Button*> shown;
    QActionGroup* alignGroup = nullptr;
    bool flat = true;
};
