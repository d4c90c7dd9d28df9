#pragma once
// The help window: the manual and the tag reference from the Qt help collection, with
// contents, index, full-text search, back and forward, and find in page. Links that leave the
// help go to the desktop through the association launch.

#include <QMainWindow>
#include <QTextBrowser>
#include <QUrl>

class QHelpEngine;
class QLineEdit;
class QTabWidget;

class HelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    HelpBrowser(QHelpEngine* engine, QWidget* parent);
    QVariant loadResource(int type, const QUrl& name) override;

signals:
    void externalLinkLaunched(const QUrl& url);

private:
    void followLink(const QUrl& link);
    QHelpEngine* engine;
};

class HelpWindow : public QMainWindow {
    Q_OBJECT
public:
    // Takes over the engine, which must have been set up.
    explicit HelpWindow(QHelpEngine* engine, QWidget* parent = nullptr);
    ~HelpWindow() override;

    // Shows the page; false when the collection has no such page.
    bool showPage(const QUrl& url);
    QUrl currentPage() const;

    HelpBrowser* browser() const { return page; }
    QHelpEngine* helpEngine() const { return engine; }
    QLineEdit* findBox() const { return findText; }
    // The file the page shown was made from, when the user's help folder has it.
    QString localPage() const;

public slots:
    void findInPage(bool backwards = false);
    void search();

private:
    QWidget* makeIndexTab();
    QWidget* makeSearchTab();
    void markInContents(const QUrl& url);

    QHelpEngine* engine;
    HelpBrowser* page;
    QTabWidget* tabs;
    QLineEdit* findText;
    bool indexed = false;
};
