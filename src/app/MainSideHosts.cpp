#include "app/MainSideHosts.h"

#include "app/CommandState.h"
#include "app/SettingsCatalogue.h"
#include "app/SpellingSwitch.h"
#include "app/frmMyMDI.h"
#include "collections/TextCollections.h"
#include "editor/frmText.h"

#include "platform/RichTextBox.h"

QWidget* MainCollectionsHost::dialogOwner() {
    return &main;
}

QMdiArea* MainCollectionsHost::mdiArea() {
    return main.mdiArea();
}

void MainCollectionsHost::windowLoaded(QWidget* window) {
    main.documents().sideWindowLoaded(window);
}

QFont MainCollectionsHost::documentFont() {
    QFont font(main.state().fontName);
    // QFont accepts only sizes above zero, so with none set the font keeps its default size.
    if (main.state().fontSize > 0) font.setPointSizeF(main.state().fontSize);
    return font;
}

bool MainCollectionsHost::autoCopy() {
    return main.state().autoCopy;
}

QString MainCollectionsHost::textBlocksFile() {
    return main.state().textBlocksFile;
}

QString MainCollectionsHost::notesFile() {
    return main.state().notesFile;
}

// Each kind of window has its own field in the state. The value is narrowed to 16 bits, so it has
// to lie between -32768 and 32767.
void MainCollectionsHost::rememberWindowState(SideWindow window, int state) {
    AppState& s = main.state();
    switch (window) {
    case SideWindow::Quotes:
        s.QuotesState = qint16(state);
        break;
    case SideWindow::TextBlocks:
        s.TextBlocksState = qint16(state);
        break;
    case SideWindow::MyPad:
        s.MyPadState = qint16(state);
        break;
    }
}

void MainCollectionsHost::padSize(int& height, int& width) {
    height = main.state().myPadSize.height;
    width = main.state().myPadSize.width;
}

void MainCollectionsHost::setPadSize(int height, int width) {
    main.state().myPadSize = {height, width};
}

void MainCollectionsHost::quoteCommandsEnabled(bool enabled) {
    main.state().quoteCommandsOn = enabled;
    main.commandState().refreshCommands();
}

void MainCollectionsHost::notesSaveEnabled(bool enabled) {
    main.state().notesSaveOn = enabled;
    main.commandState().refreshCommands();
}

void MainCollectionsHost::showDateInStatusBar() {
    main.pointerOverText();
}

QWidget* MainOptionsHost::dialogOwner() {
    return &main;
}

Preferences MainOptionsHost::preferences() {
    const AppState& s = main.state();
    Preferences p;
    p.autoLoadProject = s.autoLoadProject;
    p.saveWindowState = s.saveWindowState;
    p.reopenDocuments = s.reopenDocuments;
    p.extensions = s.extensions;
    p.tabs = s.tabsText;
    p.fontName = s.fontName;
    p.fontSize = s.fontSize;
    p.backColor = s.backColor;
    p.treeSync = s.treeSync;
    p.treeDelMethod = s.treeDelMethod;
    p.autoCopy = s.autoCopy;
    p.quoteFile = s.quoteFile;
    p.textBlocksFile = s.textBlocksFile;
    p.autoCompleteAtStartup = s.autoCompleteAtStartup;
    p.autoTagFile = s.autoTagFile;
    p.notesFile = s.notesFile;
    p.emailApp = s.emailApp;
    p.newsApp = s.newsApp;
    p.snewsApp = s.snewsApp;
    p.ftpApp = s.ftpApp;
    p.spellingLanguage = main.spelling().language();
    return p;
}

void MainOptionsHost::setPreferences(const Preferences& p) {
    AppState& s = main.state();
    s.autoLoadProject = p.autoLoadProject;
    s.saveWindowState = p.saveWindowState;
    s.reopenDocuments = p.reopenDocuments;
    s.extensions = p.extensions;
    s.tabsText = p.tabs;
    s.fontName = p.fontName;
    s.fontSize = p.fontSize;
    s.backColor = p.backColor;
    s.treeSync = p.treeSync;
    s.treeDelMethod = p.treeDelMethod;
    s.autoCopy = p.autoCopy;
    s.quoteFile = p.quoteFile;
    s.textBlocksFile = p.textBlocksFile;
    s.autoCompleteAtStartup = p.autoCompleteAtStartup;
    s.autoTagFile = p.autoTagFile;
    s.notesFile = p.notesFile;
    s.emailApp = p.emailApp;
    s.newsApp = p.newsApp;
    s.snewsApp = p.snewsApp;
    s.ftpApp = p.ftpApp;
    main.spelling().setLanguage(p.spellingLanguage);
}

void MainOptionsHost::saveSetting(const QString& key, const QString& value) {
    settings::write(main.store(), key, value);
}

void MainOptionsHost::tabStopsChanged() {
    main.documents().CreateTabStops();
    main.documents().RefreshAllDocProperties();
}

// Takes the font from the state, not from an argument, so setPreferences() has to come first.
void MainOptionsHost::documentFontChanged() {
    // Plain-text documents show the document font; rich ones keep their own formatting.
    for (frmText* doc : main.loadedDocuments())
        if (doc->RichTextBox1->kind() == richtext::Kind::Plain)
            doc->RichTextBox1->setDocumentFont(main.state().fontName, main.state().fontSize);
}

void MainOptionsHost::extensionsChanged() {
    main.documents().BuildDocumentTypes();
}

QString MainOptionsHost::defaultExtensions() {
    return DocumentTypes::defaultExtensions();
}

void MainOptionsHost::showHelpTopic(int topic) {
    main.showHelpTopic(topic);
}

// This and the next two ask the text collections which file is on show, rather than the state,
// which holds the file set in the preferences.
QString MainOptionsHost::shownQuotesFile() {
    return main.textCollections().shownQuotesFile();
}

QString MainOptionsHost::shownNotesFile() {
    return main.textCollections().shownNotesFile();
}

QString MainOptionsHost::shownTextBlocksFile() {
    return main.textCollections().shownTextBlocksFile();
}

QList<QPair<QString, QString>> MainOptionsHost::spellingLanguages() {
    return main.spelling().languages();
}
