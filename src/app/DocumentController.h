#pragma once
// The main window's documents: the registry of open documents, their windows in the window
// area, New, Open, Save all and Close all, the copying of the main window's state into each
// document window, and the restoring of recovered documents. Its host (MainDocumentHost) is
// what every document window knows of the program.

#include "editor/DocumentHost.h"
#include "editor/DocumentRegistry.h"
#include "editor/DocumentTypes.h"
#include "platform/RichTextBox.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <memory>

class frmMyMDI;
class QMdiArea;
class Document;
namespace recovery {
struct Entry;
}

class DocumentController : public QObject {
    Q_OBJECT
public:
    DocumentController(frmMyMDI& main, QMdiArea& area);
    ~DocumentController() override;

    DocumentRegistry& registry() { return docs; }
    const DocumentRegistry& registry() const { return docs; }
    const DocumentTypes& documentTypes() const { return types; }
    // What each document window knows of the program.
    DocumentHost& host() const;
    void BuildDocumentTypes();

    // The active document window, and every open one in load order.
    frmText* activeDocument() const;
    QList<frmText*> loadedDocuments() const;
    frmText* documentInSlot(int slot) const;
    bool AnyDocumentOpen() const { return docs.AnyDocumentOpen(); }

    // A side window was shown: it joins the windows in load order.
    void sideWindowLoaded(QWidget* window);
    // Every loaded child window, documents and side windows, oldest first.
    QList<QWidget*> windowsInLoadOrder() const;

    // The window state the next shown document takes (-1 none).
    int pendingWindowState() const { return textState; }
    void setPendingWindowState(int state) { textState = state; }

    void NewDocument(richtext::Kind kind = richtext::Kind::Plain);
    // Opens path as a document, activates the document already open at that file, or
    // launches a read-only shortcut (nullptr). A shortcut that only opens without its ".LNK"
    // suffix shortens the caller's path. nullptr also when the file cannot be read.
    Document* OpenPath(QString& path);
    void InitDocProperties(int slot);
    void RefreshAllDocProperties();
    // The tab stops every document takes, from the "Tabs" setting.
    void CreateTabStops();

    void mnuNew_Click();
    void mnuNewRtf_Click();
    void mnuOpenFile_Click();
    void mnuSaveAll_Click();
    void mnuCloseAll_Click();

    // Brings back a document from its recovery copy; false when it could not be shown.
    bool restoreRecovered(const recovery::Entry& entry);
    // Shut-down: every document asks about its changes (false: one said Cancel), then all
    // close without asking again, then every side window hides.
    bool queryUnloadAll();
    void closeAllAsked();
    void hideAll();

    // The window area and the life of document windows, for their host.
    void activateDocument(frmText* doc);
    void documentUnloaded(frmText* doc);
    int takeWindowState();
    bool isShuttingDown() const { return shuttingDown; }

private:
    frmText* newDocumentWindow(int slot);
    friend class MainDocumentHost;

    frmMyMDI& main;
    QMdiArea& mdi;
    DocumentRegistry docs;
    DocumentTypes types;
    std::unique_ptr<DocumentHost> windowHost;
    QList<QPair<quint64, QPointer<QWidget>>> sideWindows; // with their load stamps
    int textState = -1;
    bool shuttingDown = false;
};
