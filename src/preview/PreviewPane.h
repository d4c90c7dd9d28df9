#pragma once
// The live preview of an HTML document: it renders the document's current text (not the saved
// file) with the document's file as the address relative references resolve against, updates
// after a pause in typing, keeping its scroll position, and again when a local file the page
// uses changes on disk. The caret's line scrolls the preview to its element, and a click in the
// preview reports the source line of what was clicked. Only local content loads until the user
// allows remote content for the document. The web engine starts the first time the pane is
// shown with a document, and it is closed (its web process ended) whenever the pane is hidden.

#include "preview/PreviewEngine.h"

#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QHash>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QStackedWidget;
class QTemporaryDir;
class RemoteContentBar;

class PreviewPane : public QWidget, private PreviewEngineClient {
    Q_OBJECT
public:
    // How long typing must pause before the preview follows it.
    static constexpr int typingPauseMs = 300;

    explicit PreviewPane(QWidget* parent = nullptr);
    ~PreviewPane() override;

    // The document to show. Its key names it while the pane lives (its remote-content choice
    // and scroll position stay with it); filePath is "" for an untitled document; text gives
    // its current text whenever the preview needs it, until the next showDocument() or
    // showNoDocument().
    void showDocument(const QString& key, const QString& filePath, std::function<QString()> text);
    // Shows a message instead of a page ("No HTML document" for a document that is not one).
    void showNoDocument(const QString& message = QString());
    // The shown document's text changed: the preview follows after the typing pause.
    void documentEdited();
    // The caret is on this line (0-based) of the shown document.
    void setCaretLine(int line);
    // Lets the shown document load content from the network, and shows it again.
    void allowRemoteContent();
    // Writes the shown page as PDF once it has loaded; false when no page is shown.
    // pdfExported tells the end.
    bool exportPdf(const QString& path);

    QString message() const; // the message shown instead of a page, or ""
    QStringList blockedRequests() const { return blocked; }
    RemoteContentBar* remoteContentBar() const { return bar; }
    bool engineRunning() const { return engine != nullptr; }
    QWidget* pageView() const; // the engine's view, while it runs
    qint64 webProcessId() const;
    // Runs a script in the shown page and hands back its result (an invalid one without a page).
    // While the document's page is on its way, the script waits for it: the page it replaces
    // does not answer.
    void runScript(const QString& script, std::function<void(const QVariant&)> done);

signals:
    void lineClicked(int line);
    void pageShown(bool ok); // a page is on screen (its first frame), or failed to load
    void pdfExported(const QString& path, bool ok);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool requestStarted(const QUrl& url) override;
    void pageDrawn() override;
    void pageLoaded(bool ok) override;
    void pagePatched() override;
    void sourceLineClicked(int line) override;
    void linkClicked(const QUrl& url) override;
    void pdfWritten(const QString& path, bool ok) override;

    struct PreparedPage {
        PreviewLoad page;
        QString source;     // the text it shows
        quint64 number = 0; // the showPage() it answers
        bool ok = true;     // false when the file of a big page could not be written
    };
    static PreparedPage preparePage(const QString& source, const QString& shown, bool patch,
                                    const QUrl& base, const QString& largePath, quint64 number);

    void startEngine();
    // Once the page has told where it is scrolled to, unless the pane is shown again.
    void closeEngine();
    void dropEngine();
    // Asks the engine where the shown document's page is scrolled to, for its next showing.
    void rememberScroll();
    // Runs next once every such question has been answered: a page loaded before would be the
    // one answering.
    void afterScrollReads(std::function<void()> next);
    // keepScroll: the same document; patchable: changed only by an edit of its text
    void showPage(bool keepScroll, bool patchable);
    void startPreparing();
    void pagePrepared();
    void pageReadyNow(bool ok);
    void abandonPdf();
    void runWaitingScripts();
    void showMessage(const QString& shown);
    void forgetResources();

    QStackedWidget* stack = nullptr;
    QLabel* messageLabel = nullptr;
    RemoteContentBar* bar = nullptr;
    PreviewEngine* engine = nullptr;

    bool hasDocument = false;
    QString key, filePath;
    std::function<QString()> text;
    QHash<QString, QPointF> scrollOf;
    QString engineKey; // the document the engine's page shows or is loading; "" for none
    int scrollReads = 0;
    QList<std::function<void()>> afterReads;
    bool pageHeld = false; // a prepared page waits for the reads
    QList<std::pair<QString, std::function<void(const QVariant&)>>> waitingScripts;
    QSet<QString> remoteAllowed;
    QStringList blocked;

    bool loading = false;   // a page is on its way or still loading
    bool pageReady = false; // the page of the last load is on screen
    QString pdfPath;        // to print once the page has loaded
    QFutureWatcher<PreparedPage> preparing;
    quint64 wantedPage = 0;
    bool keepNextScroll = true, patchNext = true;
    QString shownSource; // the text of the page last handed to the engine
    int caretLine = -1;
    bool caretPending = false;
    QTimer typingPause, resourcePause, caretPause;

    // The local files the shown page loaded, watched for saves.
    QFileSystemWatcher watcher;
    QSet<QString> watched, requestedThisLoad;
    std::unique_ptr<QTemporaryDir> largePageDir;
    QString largePagePath;
};
