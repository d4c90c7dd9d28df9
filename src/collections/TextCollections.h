#pragma once
// The main window's commands for the three side windows (quotes, text blocks, notes), the
// windows created on first use, and their part in start-up and shut-down.

#include "collections/frmMyPad.h"
#include "collections/frmQuotes.h"
#include "collections/frmTextBlocks.h"

#include <QObject>
#include <QPointer>

class CollectionsHost;

class TextCollections : public QObject {
    Q_OBJECT
public:
    explicit TextCollections(CollectionsHost& host, QObject* parent = nullptr);
    ~TextCollections() override;

    // The windows, or nullptr before their first use.
    frmQuotes* quotesWindow() const { return quotes; }
    frmTextBlocks* textBlocksWindow() const { return textBlocks; }
    frmMyPad* notesWindow() const { return pad; }
    // The windows, created when needed.
    frmQuotes& Quotes();
    frmTextBlocks& TextBlocks();
    frmMyPad& MyPad();

    // The file of each side window while it is shown, else "" (the Defaults dialog proposes
    // them when browsing).
    QString shownQuotesFile() const;
    QString shownTextBlocksFile() const;
    QString shownNotesFile() const;

    void LoadQuotes(const QString& path);
    void ToggleQuotesOptions(bool enabled);
    void ToggleNotesSave(bool enabled);

    // Start-up: the text blocks, the quotes and the notes of the given paths, each when its
    // path is not empty (an empty quotes path disables the quote commands, an empty notes path
    // "Save &Notes"); the events are served after each.
    void loadAtStartup(const QString& textBlocksFile, const QString& quoteFile,
                       const QString& notesFile);
    // Gives each open side window its remembered state when that is 0 or more, the most
    // recently created first.
    void restoreWindowStates(int quotesState, int textBlocksState, int myPadState);

    // Save all: the notes when the pad is open and they changed.
    void saveNotesIfOpen();
    // Shut-down: the notes' save question, then the side windows close (recording their
    // states). False when the user cancelled; nothing is closed then.
    bool closeAll();

public slots:
    void mnuLoadQuotes_Click();
    void mnuFindQuote_Click();
    void mnuFindNextQuote_Click();
    void mnuRandom_Click();
    void mnuCopyQuote_Click();
    void mnuRCQuotes_Click();
    void mnuTextBlocksOpen_Click();
    void mnuNotesOpen_Click();
    void mnuNotesSave_Click();

private:
    CollectionsHost& host;
    QPointer<frmQuotes> quotes;
    QPointer<frmTextBlocks> textBlocks;
    QPointer<frmMyPad> pad;
};
