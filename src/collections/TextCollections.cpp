/*
 * Passes the main window's menu commands on to the quotes, text blocks and notes windows and
 * creates each window when a command first needs it. Code that only asks about a window tests its
 * pointer and whether it is shown, so a query creates nothing. At start-up the files are loaded
 * first and the window states restored separately; at shut-down the notes are asked about before
 * anything closes.
 */
#include "collections/TextCollections.h"

#include "collections/CollectionsHost.h"
#include "collections/SideWindow.h"
#include "collections/frmMyPad.h"
#include "collections/frmQuotes.h"
#include "collections/frmTextBlocks.h"
#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QMdiSubWindow>

TextCollections::TextCollections(CollectionsHost& host, QObject* parent)
    : QObject(parent), host(host) {}

TextCollections::~TextCollections() = default;

// The pointer is a QPointer: should the window be deleted elsewhere, it reads as null and the next
// call creates a new one. The same holds for the two methods below.
frmQuotes& TextCollections::Quotes() {
    if (!quotes) quotes = new frmQuotes(host);
    return *quotes;
}

frmTextBlocks& TextCollections::TextBlocks() {
    if (!textBlocks) textBlocks = new frmTextBlocks(host);
    return *textBlocks;
}

frmMyPad& TextCollections::MyPad() {
    if (!pad) pad = new frmMyPad(host);
    return *pad;
}

// The quotes window uses the bare path as its title, so its caption is the file name.
QString TextCollections::shownQuotesFile() const {
    return quotes && quotes->isShown() ? quotes->caption() : QString();
}

QString TextCollections::shownTextBlocksFile() const {
    return textBlocks && textBlocks->isShown() ? textBlocks->path() : QString();
}

QString TextCollections::shownNotesFile() const {
    return pad && pad->isShown() ? pad->path() : QString();
}

void TextCollections::LoadQuotes(const QString& path) {
    Quotes().LoadQuotes(path);
}

// Before the window exists the host is told directly, so disabling the commands does not create a
// window. Once it exists, the window also switches its own popup menu and then tells the host
// itself.
void TextCollections::ToggleQuotesOptions(bool enabled) {
    if (quotes)
        quotes->ToggleQuotesOptions(enabled);
    else
        host.quoteCommandsEnabled(enabled);
}

void TextCollections::ToggleNotesSave(bool enabled) {
    host.notesSaveEnabled(enabled);
}

void TextCollections::loadAtStartup(const QString& textBlocksFile, const QString& quoteFile,
                                    const QString& notesFile) {
    if (!textBlocksFile.isEmpty()) TextBlocks().MyShow(textBlocksFile);
    QCoreApplication::processEvents();
    if (!quoteFile.isEmpty())
        LoadQuotes(quoteFile);
    else
        ToggleQuotesOptions(false);
    QCoreApplication::processEvents();
    if (!notesFile.isEmpty())
        MyPad().MyShow(notesFile);
    else
        ToggleNotesSave(false);
    QCoreApplication::processEvents();
}

void TextCollections::restoreWindowStates(int quotesState, int textBlocksState, int myPadState) {
    // Created in the order text blocks, quotes, notes; visited the other way round. A window
    // area passes its maximised state on to the window activated next, so maximised ones come
    // last.
    const struct {
        // Null for a window that was not created or is hidden; such a window is skipped below.
        QMdiSubWindow* window;
        int state;
    } visits[] = {
        {pad && pad->isShown() ? pad->subWindow() : nullptr, myPadState},
        {quotes && quotes->isShown() ? quotes->subWindow() : nullptr, quotesState},
        {textBlocks && textBlocks->isShown() ? textBlocks->subWindow() : nullptr, textBlocksState}};
    // The first pass handles normal and minimised windows, the second the maximised ones. With pad
    // 2, quotes 0 and text blocks 1 the order is quotes, text blocks, pad. A negative state means
    // nothing was remembered and leaves the window alone.
    for (bool maximised : {false, true}) {
        for (const auto& visit : visits) {
            if (!visit.window || visit.state < 0 || (visit.state == 2) != maximised) continue;
            collections::setWindowStateCode(visit.window, visit.state);
            QCoreApplication::processEvents();
        }
    }
}

void TextCollections::saveNotesIfOpen() {
    // Like the documents, unchanged notes are left as they are on disk, and a pad closed
    // with "No" holds notes the user chose to drop.
    if (pad && pad->isShown() && pad->isChanged()) mnuNotesSave_Click();
}

bool TextCollections::closeAll() {
    // Asked before the first window closes, so Cancel leaves all three open. A positive answer
    // also clears the pad's changed flag, so the pad's own close event does not ask a second time.
    if (pad && pad->isShown() && !pad->queryClose()) return false;
    for (QWidget* window : {static_cast<QWidget*>(pad.data()), static_cast<QWidget*>(quotes.data()),
                            static_cast<QWidget*>(textBlocks.data())}) {
        if (!window) continue;
        // Each side window is a widget inside an MDI sub-window. The frame has to be closed, and
        // it in turn closes the widget, whose close event records the state.
        auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        if (sub && sub->isVisible()) sub->close();
    }
    return true;
}

void TextCollections::mnuLoadQuotes_Click() {
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Select a quotes or tagline file");
    request.filter = QStringLiteral("Text Files (*.TXT)|*.TXT|All Files|*.*");
    request.defaultExtension = QStringLiteral(".txt");
    request.flags = Dialogs::FileMustExist | Dialogs::HideReadOnly;
    // Proposes the file now shown, or an empty name when the quotes window is hidden or not yet
    // created. An empty result from the dialog loads nothing.
    request.fileName = shownQuotesFile();
    const QString chosen = Dialogs::openFile(host.dialogOwner(), request);
    if (!chosen.isEmpty()) LoadQuotes(chosen);
}

void TextCollections::mnuFindQuote_Click() {
    Quotes().mnuFindQuote_Click();
}

void TextCollections::mnuFindNextQuote_Click() {
    Quotes().mnuFindNextQuote_Click();
}

void TextCollections::mnuRandom_Click() {
    Quotes().mnuRandom_Click();
}

void TextCollections::mnuCopyQuote_Click() {
    Quotes().mnuCopyQuote_Click();
}

void TextCollections::mnuRCQuotes_Click() {
    Quotes().mnuRCQuotes_Click();
}

void TextCollections::mnuTextBlocksOpen_Click() {
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Select a text blocks file");
    request.filter = QStringLiteral("Text files (*.txt)|*.txt|All Files|*.*");
    request.defaultExtension = QStringLiteral(".txt");
    request.flags = Dialogs::FileMustExist | Dialogs::HideReadOnly;
    // Unlike the quotes dialog, this one falls back on the file the host names when no text blocks
    // are shown.
    request.fileName =
        textBlocks && textBlocks->isShown() ? textBlocks->path() : host.textBlocksFile();
    const QString chosen = Dialogs::openFile(host.dialogOwner(), request);
    if (!chosen.isEmpty()) TextBlocks().MyShow(chosen);
}

void TextCollections::mnuNotesOpen_Click() {
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Select a personal notes file");
    request.filter = QStringLiteral("Text files (*.txt)|*.txt|All Files|*.*");
    request.defaultExtension = QStringLiteral(".txt");
    // The file need not exist, unlike in the other two dialogs: the pad opens for a missing file
    // too, and its first save creates it.
    request.flags = Dialogs::CreatePrompt | Dialogs::HideReadOnly;
    request.fileName = pad && pad->isShown() ? pad->path() : host.notesFile();
    const QString chosen = Dialogs::openFile(host.dialogOwner(), request);
    if (!chosen.isEmpty()) MyPad().MyShow(chosen);
}

// Saving does not create a pad, since a new one would have no file and no text.
void TextCollections::mnuNotesSave_Click() {
    if (pad) pad->SaveText1();
}
