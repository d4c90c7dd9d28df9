#pragma once
// What the Defaults dialog needs from the main window. The main window implements it; tests
// use a fake that records the calls.

#include "options/Preferences.h"

#include <QList>
#include <QPair>
#include <QString>

class QWidget;

class OptionsHost {
public:
    virtual ~OptionsHost() = default;

    // The window the dialog and its file, font and colour dialogs are shown over.
    virtual QWidget* dialogOwner() = 0;

    // The preferences held in memory, and copying them back.
    virtual Preferences preferences() = 0;
    virtual void setPreferences(const Preferences& values) = 0;
    // Writes one key of section "General".
    virtual void saveSetting(const QString& key, const QString& value) = 0;

    // The tab-stop text or the background changed: rebuild the tab-stop table and give every
    // open document the new tab stops and background.
    virtual void tabStopsChanged() = 0;
    // The document font changed: plain-text documents take it at once.
    virtual void documentFontChanged() = 0;
    // The "Extensions" text changed: rebuild the document types of the open dialogs.
    virtual void extensionsChanged() = 0;
    // What an empty "Extensions" text stands for: an emptied field stores this list.
    virtual QString defaultExtensions() = 0;

    // The help topic of the dialog (4000).
    virtual void showHelpTopic(int topic) = 0;

    // The spelling dictionaries installed: each one's name (en_GB) and the language it checks.
    virtual QList<QPair<QString, QString>> spellingLanguages() { return {}; }

    // The file of each side window while it is shown, else "" (proposed when browsing).
    virtual QString shownQuotesFile() { return {}; }
    virtual QString shownNotesFile() { return {}; }
    virtual QString shownTextBlocksFile() { return {}; }
};
