#pragma once
// The preview engine on Qt WebEngine: a page of its own profile (nothing kept on disk) whose
// every request is put to the pane, which cannot open windows or go to another address (a
// followed link is handed to the pane), and which reports clicks by source line.

#include "preview/PreviewEngine.h"

#include <QObject>
#include <QPointer>
#include <QWebEngineScript>

class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEngineView;
class PreviewWebPage;
class RequestGate;

class WebPreview final : public QObject, public PreviewEngine {
    Q_OBJECT
public:
    WebPreview(PreviewEngineClient* client, QWidget* parent);
    ~WebPreview() override;

    QWidget* widget() override;
    void load(const PreviewLoad& page) override;
    void readScroll(std::function<void(QPointF)> done) override;
    void scrollToLine(int line) override;
    void printToPdf(const QString& path) override;
    void runScript(const QString& script, std::function<void(const QVariant&)> done) override;
    qint64 webProcessId() const override;

private:
    void patch(const PreviewLoad& shown);
    void fullLoad(const PreviewLoad& shown);
    void startLoad(const PreviewLoad& shown, QPointF scroll);
    void loadingChanged(const QWebEngineLoadingInfo& info);
    void loadEnded(bool ok);
    void setPageScript(QPointF scroll);

    PreviewEngineClient* client;
    RequestGate* gate = nullptr;
    QWebEngineProfile* profile = nullptr;
    PreviewWebPage* page = nullptr;
    QPointer<QWebEngineView> view;
    QWebEngineScript pageScript;
    bool loading = false;
    bool closing = false; // being deleted: nothing more is reported
    QPointF loadingScroll;
    bool shownOk = false; // the page shown came from a load that succeeded
    bool patching = false;
    quint64 patchNumber = 0;
    PreviewLoad patchPage; // loaded instead if the shown page cannot be patched
    // The same document shown again waits to hear where the page is scrolled to.
    bool reading = false;
    quint64 readNumber = 0;
    PreviewLoad readingPage;
};
