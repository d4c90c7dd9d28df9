#pragma once
// The main window as the host of the side windows (quotes, text blocks, notes) and of the
// Defaults dialog.

#include "collections/CollectionsHost.h"
#include "options/OptionsHost.h"

// Naming the class is enough for holding a reference; the source file includes the full type.
class frmMyMDI;

class MainCollectionsHost : public CollectionsHost {
public:
    explicit MainCollectionsHost(frmMyMDI& main) : main(main) {}
    QWidget* dialogOwner() override;
    QMdiArea* mdiArea() override;
    void windowLoaded(QWidget* window) override;
    QFont documentFont() override;
    bool autoCopy() override;
    QString textBlocksFile() override;
    QString notesFile() override;
    void rememberWindowState(SideWindow window, int state) override;
    // Height comes before width here and in setPadSize(), the reverse of Qt's usual order.
    void padSize(int& height, int& width) override;
    void setPadSize(int height, int width) override;
    void quoteCommandsEnabled(bool enabled) override;
    void notesSaveEnabled(bool enabled) override;
    void showDateInStatusBar() override;

private:
    frmMyMDI& main;
};

class MainOptionsHost : public OptionsHost {
public:
    explicit MainOptionsHost(frmMyMDI& main) : main(main) {}
    QWidget* dialogOwner() override;
    Preferences preferences() override;
    void setPreferences(const Preferences& values) override;
    void saveSetting(const QString& key, const QString& value) override;
    void tabStopsChanged() override;
    void documentFontChanged() override;
    void extensionsChanged() override;
    QString defaultExtensions() override;
    void showHelpTopic(int topic) override;
    QString shownQuotesFile() override;
    QString shownNotesFile() override;
    QString shownTextBlocksFile() override;
    QList<QPair<QString, QString>> spellingLanguages() override;

private:
    frmMyMDI& main;
};
