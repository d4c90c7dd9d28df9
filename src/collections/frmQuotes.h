#pragma once
// The quotes window: a list of quotes read from a file, searched, picked at random and
// copied to the clipboard. It docks in the main window's lower right corner.

#include <QStringList>
#include <QWidget>

class CollectionsHost;
class QListView;
class QMdiSubWindow;
class QMenu;
class QuotesModel;

class frmQuotes : public QWidget {
    Q_OBJECT
public:
    explicit frmQuotes(CollectionsHost& host);
    ~frmQuotes() override;

    QListView* List1() const { return list; }
    QMenu* mnuRCQuotes() const { return popup; }
    QMdiSubWindow* subWindow() const { return sub; }
    QString caption() const;
    bool isShown() const;

    const QStringList& quotes() const;
    int selectedIndex() const; // -1 when no quote is selected
    QString selectedQuote() const;
    QString searchString() const { return search; }

    void LoadQuotes(const QString& path);
    void ToggleQuotesOptions(bool enabled);
    bool quoteCommandsEnabled() const { return commandsOn; }

    int windowStateCode() const;
    void setWindowStateCode(int state);

public slots:
    void mnuFindQuote_Click();
    void mnuFindNextQuote_Click();
    void mnuRandom_Click();
    void mnuCopyQuote_Click();
    void mnuRCQuotes_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void selectQuote(int index);
    void selectionChanged();
    void dock();

    CollectionsHost& host;
    QMdiSubWindow* sub = nullptr;
    QListView* list = nullptr;
    QuotesModel* model = nullptr;
    QMenu* popup = nullptr;
    bool commandsOn = false;
    // Mouse button of the last press on the list (2 = right); a right press selects without
    // copying.
    int lastButton = 0;
    bool selecting = false;
    QString search;
    int searchPosition = -1;
};
