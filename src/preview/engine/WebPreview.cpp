#include "WebPreview.h"

#include <QContextMenuEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QUuid>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace {

// What the page reports goes through its console, from a script world of its own. The page's
// scripts cannot reach that world, nor the key its messages start with.
QString messageKey() {
    static const QString key =
        QStringLiteral("scrivlet-") + QUuid::createUuid().toString(QUuid::WithoutBraces) + u':';
    return key;
}

// Runs in that world at the start of every page: puts the page back where it was scrolled to,
// reports clicks by the line of the nearest marked element, and scrolls to a line's element.
const char* const pageScriptSource = R"JS(
(function () {
  const attribute = 'data-scrivlet-line';
  const key = '%3';
  const target = { x: %1, y: %2 };
  let restored = null;
  function restore() {
    if (!target.x && !target.y) return;
    window.scrollTo(target.x, target.y);
    restored = { x: window.scrollX, y: window.scrollY };
  }
  // Just before the first frame, when the page's style sheets are in: the layout it needs is
  // the one that frame needs anyway.
  document.addEventListener('DOMContentLoaded', function () {
    window.requestAnimationFrame(restore);
  }, { once: true });
  // Pictures may have lengthened the page since; unless the user scrolled meanwhile.
  window.addEventListener('load', function () {
    if (!restored || (window.scrollX === restored.x && window.scrollY === restored.y)) restore();
  }, { once: true });
  window.addEventListener('click', function (event) {
    if (event.button !== 0) return;
    const selection = window.getSelection();
    if (selection && !selection.isCollapsed) return;
    let node = event.target;
    if (node && node.nodeType !== Node.ELEMENT_NODE) node = node.parentElement;
    const marked = node && node.closest('[' + attribute + ']');
    if (marked) console.log(key + 'line:' + marked.getAttribute(attribute));
  }, true);
  window.scrivletScrollToLine = function (line) {
    let best = null, bestLine = -1;
    for (const element of document.querySelectorAll('[' + attribute + ']')) {
      const at = parseInt(element.getAttribute(attribute), 10);
      if (at <= line && at >= bestLine && element.getClientRects().length > 0) {
        best = element;
        bestLine = at;
      }
    }
    if (!best) return false;
    const box = best.getBoundingClientRect();
    if (box.bottom > 0 && box.top < window.innerHeight) return false;
    best.scrollIntoView({ block: 'center' });
    return true;
  };
})();
)JS";

} // namespace

// Every request of the page goes to the pane, which may block it.
class RequestGate : public QWebEngineUrlRequestInterceptor {
public:
    explicit RequestGate(PreviewEngineClient* client) : client(client) {}
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (!client->requestStarted(info.requestUrl())) info.block(true);
    }

private:
    PreviewEngineClient* client;
};

// The window a link with a target opens: it only hands the link's address on, then goes.
class LinkCatcher : public QWebEnginePage {
public:
    LinkCatcher(QWebEngineProfile* profile, QObject* parent, PreviewEngineClient* client)
        : QWebEnginePage(profile, parent), client(client) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (isMainFrame) {
            if (type == NavigationTypeLinkClicked) client->linkClicked(url);
            deleteLater();
        }
        return false;
    }

private:
    PreviewEngineClient* client;
};

class PreviewWebPage : public QWebEnginePage {
public:
    PreviewWebPage(QWebEngineProfile* profile, QObject* parent, PreviewEngineClient* client)
        : QWebEnginePage(profile, parent), client(client) {
        connect(this, &QWebEnginePage::featurePermissionRequested, this,
                [this](const QUrl& origin, Feature feature) {
                    setFeaturePermission(origin, feature, PermissionDeniedByUser);
                });
    }

    QUrl documentBase; // what the shown copy's relative addresses resolve against

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (!isMainFrame) return true; // frames load what the request gate lets through
        if (type == NavigationTypeTyped || type == NavigationTypeReload) return true; // ours
        if (type != NavigationTypeLinkClicked) return false;
        // A copy shown from a file of its own sees a link to a place in the document as a link
        // to another page.
        if (url.hasFragment() && !documentBase.isEmpty() &&
            url.adjusted(QUrl::RemoveFragment) == documentBase.adjusted(QUrl::RemoveFragment)) {
            const QString id = url.fragment(QUrl::FullyDecoded);
            const QString quoted =
                QString::fromUtf8(QJsonDocument(QJsonArray{id}).toJson(QJsonDocument::Compact));
            runJavaScript(QStringLiteral("(function (id) { const e = document.getElementById(id) "
                                         "|| document.getElementsByName(id)[0]; if (e) "
                                         "e.scrollIntoView(); })(%1[0])")
                              .arg(quoted),
                          QWebEngineScript::ApplicationWorld);
            return false;
        }
        client->linkClicked(url);
        return false;
    }

    QWebEnginePage* createWindow(WebWindowType) override {
        return new LinkCatcher(profile(), this, client);
    }

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                  const QString&) override {
        const QString prefix = messageKey() + QStringLiteral("line:");
        if (!message.startsWith(prefix)) return;
        bool ok = false;
        const int line = message.mid(prefix.size()).toInt(&ok);
        if (ok) client->sourceLineClicked(line);
    }

private:
    PreviewEngineClient* client;
};

namespace {

// Only what the page needs for copying: no going back, reloading, saving or new windows.
class PreviewView : public QWebEngineView {
public:
    using QWebEngineView::QWebEngineView;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override {
        QMenu menu(this);
        menu.addAction(page()->action(QWebEnginePage::Copy));
        const QWebEngineContextMenuRequest* request = lastContextMenuRequest();
        if (request && request->linkUrl().isValid())
            menu.addAction(page()->action(QWebEnginePage::CopyLinkToClipboard));
        menu.addSeparator();
        menu.addAction(page()->action(QWebEnginePage::SelectAll));
        menu.exec(event->globalPos());
    }
};

} // namespace

WebPreview::WebPreview(PreviewEngineClient* client, QWidget* parent) : client(client) {
    gate = new RequestGate(client);
    profile = new QWebEngineProfile; // off the record: nothing is kept on disk
    profile->setUrlRequestInterceptor(gate);
    profile->setSpellCheckEnabled(false);
    QWebEngineSettings* settings = profile->settings();
    // Local pages may ask for remote content, so that the request gate sees and decides it.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);

    page = new PreviewWebPage(profile, nullptr, client);
    view = new PreviewView(parent);
    view->setObjectName("PreviewView");
    view->setPage(page);
    connect(page, &QWebEnginePage::loadingChanged, this, &WebPreview::loadingChanged);
    connect(page, &QWebEnginePage::pdfPrintingFinished, this,
            [this](const QString& path, bool ok) { this->client->pdfWritten(path, ok); });
    connect(page, &QWebEnginePage::renderProcessTerminated, this, [this] {
        if (!loading) return;
        loading = false;
        this->client->pageLoaded(false);
    });
}

WebPreview::~WebPreview() {
    // The view goes first, then its page, then the profile the page belongs to.
    delete view;
    delete page;
    delete profile;
    delete gate;
}

QWidget* WebPreview::widget() {
    return view;
}

void WebPreview::load(const PreviewLoad& shown) {
    // An update during a load keeps the place the load is going back to.
    const QPointF scroll =
        shown.keepScroll ? (loading ? loadingScroll : page->scrollPosition()) : shown.scroll;
    loadingScroll = scroll;
    setPageScript(scroll);
    loading = true;
    page->documentBase = shown.baseUrl;
    if (shown.fileUrl.isEmpty())
        page->setHtml(shown.html, shown.baseUrl);
    else
        page->load(shown.fileUrl);
}

void WebPreview::setPageScript(QPointF scroll) {
    QWebEngineScriptCollection& scripts = page->scripts();
    if (!pageScript.name().isEmpty()) scripts.remove(pageScript);
    pageScript = QWebEngineScript();
    pageScript.setName(QStringLiteral("scrivlet-preview"));
    pageScript.setWorldId(QWebEngineScript::ApplicationWorld);
    pageScript.setInjectionPoint(QWebEngineScript::DocumentCreation);
    pageScript.setRunsOnSubFrames(false);
    pageScript.setSourceCode(
        QString::fromUtf8(pageScriptSource).arg(scroll.x()).arg(scroll.y()).arg(messageKey()));
    scripts.insert(pageScript);
}

void WebPreview::loadingChanged(const QWebEngineLoadingInfo& info) {
    // A load replaced by a newer one, and a navigation refused, only stop.
    const auto status = info.status();
    if (status != QWebEngineLoadingInfo::LoadSucceededStatus &&
        status != QWebEngineLoadingInfo::LoadFailedStatus)
        return;
    if (!loading) return;
    loading = false;
    // Every update would stay in the history, each holding a copy of the page.
    page->history()->clear();
    client->pageLoaded(status == QWebEngineLoadingInfo::LoadSucceededStatus);
}

QPointF WebPreview::scrollPosition() const {
    return page->scrollPosition();
}

void WebPreview::scrollToLine(int line) {
    page->runJavaScript(
        QStringLiteral("window.scrivletScrollToLine && window.scrivletScrollToLine(%1)").arg(line),
        QWebEngineScript::ApplicationWorld);
}

void WebPreview::printToPdf(const QString& path) {
    page->printToPdf(path);
}

void WebPreview::runScript(const QString& script, std::function<void(const QVariant&)> done) {
    page->runJavaScript(script, QWebEngineScript::MainWorld,
                        [done](const QVariant& result) { done(result); });
}

qint64 WebPreview::webProcessId() const {
    return page->renderProcessPid();
}
