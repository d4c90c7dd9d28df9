#pragma once
// What the main window holds in memory between reading the settings at start-up and writing
// the remembered state at shut-down.

#include "app/CommandLine.h"
#include "app/SettingsCatalogue.h"

#include <QString>
#include <QVector>
#include <functional>
#include <optional>

class frmText;

struct AppState {
    // Documents.
    QString extensions;
    QString fontName = QStringLiteral("Courier New");
    double fontSize = 10;
    QString tabsText;
    QVector<int> TabStops;
    int backColor = settings::SystemWindowColor;

    // Preferences.
    bool autoCopy = false;
    bool saveWindowState = false;
    bool treeDelMethod = false;
    bool treeSync = false;
    bool autoCompleteAtStartup = true;
    bool autoLoadProject = false;
    bool reopenDocuments = true; // the documents open at exit come back at the next start
    QString emailApp = QStringLiteral("mailto:");
    QString newsApp = QStringLiteral("news://");
    QString snewsApp = QStringLiteral("snews://");
    QString ftpApp = QStringLiteral("FTP://");
    QString autoTagFile, textBlocksFile, quoteFile, notesFile;
    // The quote commands wait for a quotes file; "Save &Notes" for a notes pad.
    bool quoteCommandsOn = false;
    bool notesSaveOn = false;

    // Remembered window state.
    qint16 SaveArrange = -1;
    qint16 QuotesState = -1;
    qint16 TextState = -1;
    qint16 TextBlocksState = -1;
    qint16 MyPadState = -1;
    settings::PadSize myPadSize;
    qint16 ToolBarStyle = 1;
    double listFontSize = 10;
    int plusImage = 14;
    int mostRecent = 0;

    // Start-up.
    bool FirstActivationDone = false;
    bool FirstRun = false;
    bool anotherInstance = false;
    QString HelpFilePath;
    QString ProgramFolder;
    commandline::Request startRequest;            // what the command line asked to open
    QByteArray startInput;                        // standard input, when it was asked for
    std::function<void(frmText*)> documentOpened; // hears of each document a request opened

    // Shut-down: the documents open when the close was agreed, for the next start.
    std::optional<QList<settings::OpenDocument>> documentsAtExit;

    // Window menu.
    qint16 MinimizeAllState = 0;
};
