#pragma once
// The live preview beside the documents: a dock of the main window holding the preview pane,
// made the first time it is shown (until then nothing of it is loaded). While it shows, it
// follows the current document of the window area: an HTML document (or an untitled plain
// one) is previewed as it is being typed, the caret's line scrolls the preview and a click in
// the preview puts the caret on its line; any other window shows a message. Its width and
// whether it was open are remembered in the settings.

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

class frmMyMDI;
class frmText;
class Document;
class PreviewPane;
class QDockWidget;
class QMdiArea;

class PreviewDock : public QObject {
    Q_OBJECT
public:
    PreviewDock(frmMyMDI& main, QMdiArea& area);
    ~PreviewDock() override;

    // Shows the dock at start when it was open at the last exit.
    void restore();
    // The main window is going: the dock follows nothing from here on.
    void windowGoing();

    bool isShown() const;
    // Whether the document's window would show a page in the preview.
    static bool previews(const frmText* window);
    QDockWidget* dock() const { return dockWidget; }
    PreviewPane* pane() const { return previewPane; } // null until first shown

    // Window > Preview: shows or hides the dock.
    void mnuPreview_Click();
    // File > Export preview as PDF: the active document's page, shown first if need be.
    void mnuExportPreviewPdf_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // remember: the choice is kept for the next start.
    void setShown(bool shown, bool remember = true);
    void makeDock();
    // The window area's current document changed, or the shown one was renamed.
    void follow();
    void detach();
    void goToLine(int line);
    void pageShown(bool ok);
    void pdfExported(const QString& path, bool ok);
    void rememberWidth();

    frmMyMDI& main;
    QMdiArea& area;
    QDockWidget* dockWidget = nullptr;
    PreviewPane* previewPane = nullptr;
    QPointer<Document> shown; // the document previewed
    QString shownPath;        // its file as the preview was given it; "" for an untitled one
    bool told = false;        // the pane shows shown (or, without one, the message)
    QList<QMetaObject::Connection> shownConnections;
    QString pendingPdf; // to write once the page is on screen
    QTimer widthPause;
    bool widthRestored = false;
};
