#pragma once
// The preferences the Defaults dialog edits, as the main window holds them in memory.

#include "platform/rtf/Rtf.h"

#include <QString>

struct Preferences {
    // Project tab.
    bool autoLoadProject = false;
    bool saveWindowState = false;
    bool reopenDocuments = true;
    QString extensions;
    QString tabs;
    QString fontName = QStringLiteral("Courier New");
    double fontSize = 10;
    int backColor = -2147483643; // the system window colour (the palette's Base)
    // RTF documents opened from now on show their hidden text (dotted underline). The reader
    // holds the choice, so this starts from it.
    bool showHiddenText = rtf::showHiddenByDefault();
    // The spelling dictionary (en_GB); empty for the user's language. A document's own
    // language wins.
    QString spellingLanguage;
    // Tree view tab.
    bool treeSync = false;
    bool treeDelMethod = false; // true: delete from disk permanently
    // Quotes, text blocks, auto-complete and notes tabs.
    bool autoCopy = false;
    QString quoteFile;
    QString textBlocksFile;
    bool autoCompleteAtStartup = true;
    QString autoTagFile;
    QString notesFile;
    // Internet tab.
    QString emailApp = QStringLiteral("mailto:");
    QString newsApp = QStringLiteral("news://");
    QString snewsApp = QStringLiteral("snews://");
    QString ftpApp = QStringLiteral("FTP://");
};
