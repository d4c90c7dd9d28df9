#include "WebPreview.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QSaveFile>
#include <QTimer>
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
#include <memory>

namespace {

// How long a page is given to tell where it is scrolled to.
constexpr int scrollReadLimitMs = 1000;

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
  const load = %4;
  const target = { x: %1, y: %2 };
  let restored = null;
  function restore() {
    if (!target.x && !target.y) return;
    window.scrollTo(target.x, target.y);
    restored = { x: window.scrollX, y: window.scrollY };
  }
  // Just before the first frame, when the page's style sheets are in: the layout it needs is
  // the one that frame needs anyway. Once it is drawn, the preview hears of it.
  document.addEventListener('DOMContentLoaded', function () {
    window.requestAnimationFrame(function () {
      restore();
      window.setTimeout(function () { console.log(key + 'drawn:' + load); }, 0);
    });
  }, { once: true });
  // Pictures may have lengthened the page since; unless the user scrolled meanwhile. The end
  // of the load is told from here too: the view's own report of it may still be on its way
  // when the next load has started, and would be taken for that one's.
  window.addEventListener('load', function () {
    if (!restored || (window.scrollX === restored.x && window.scrollY === restored.y)) restore();
    console.log(key + 'loaded:' + load);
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
  // An edit of a page without scripts (nor event handlers, which may change it too) changes the
  // shown page in place, so that only what changed is laid out again. The page the edit makes is
  // parsed aside; the lines the edit moved are moved in the shown page first, so that everything
  // after the edit compares equal and stays.
  const unsafe = 'script, template, noscript, frameset';
  const handlers = (d) => d.evaluate('count(//@*[starts-with(local-name(), "on")])', d, null,
                                     XPathResult.NUMBER_TYPE, null).numberValue > 0;
  function sameKind(a, b) { return a.nodeType === b.nodeType && a.nodeName === b.nodeName; }
  function morphAttributes(live, fresh) {
    for (const a of Array.from(live.attributes))
      if (!fresh.hasAttributeNS(a.namespaceURI, a.localName))
        live.removeAttributeNS(a.namespaceURI, a.localName);
    for (const a of Array.from(fresh.attributes))
      if (live.getAttributeNS(a.namespaceURI, a.localName) !== a.value)
        live.setAttributeNS(a.namespaceURI, a.name, a.value);
  }
  function morph(live, fresh) {
    if (live.nodeType !== Node.ELEMENT_NODE) {
      if (live.nodeValue !== fresh.nodeValue) live.nodeValue = fresh.nodeValue;
      return;
    }
    morphAttributes(live, fresh);
    morphChildren(live, fresh);
  }
  function morphChildren(live, fresh) {
    const a = live.childNodes, b = fresh.childNodes;
    let start = 0;
    while (start < a.length && start < b.length && a[start].isEqualNode(b[start])) start++;
    let endA = a.length, endB = b.length;
    while (endA > start && endB > start && a[endA - 1].isEqualNode(b[endB - 1])) { endA--; endB--; }
    if (endA - start === endB - start) {
      for (let i = start; i < endA; i++) {
        if (sameKind(a[i], b[i])) morph(a[i], b[i]);
        else live.replaceChild(document.importNode(b[i], true), a[i]);
      }
      return;
    }
    const after = endA < a.length ? a[endA] : null;
    for (let i = endA - 1; i >= start; i--) live.removeChild(a[i]);
    const added = document.createDocumentFragment();
    for (let i = start; i < endB; i++) added.appendChild(document.importNode(b[i], true));
    live.insertBefore(added, after);
  }
  window.scrivletPatch = function (html, firstLine, lastOldLine, shift) {
    const fresh = new DOMParser().parseFromString(html, 'text/html');
    if (document.querySelector(unsafe) || fresh.querySelector(unsafe)) return false;
    if (handlers(document) || handlers(fresh)) return false;
    if (!document.body || !fresh.body || document.compatMode !== fresh.compatMode) return false;
    const doctype = (d) => d.doctype ? d.doctype.name + d.doctype.publicId + d.doctype.systemId : '';
    if (doctype(document) !== doctype(fresh)) return false;
    if (shift !== 0) {
      for (const element of document.querySelectorAll('[' + attribute + ']')) {
        const at = parseInt(element.getAttribute(attribute), 10);
        if (at > lastOldLine) element.setAttribute(attribute, String(at + shift));
      }
    }
    if (!document.head.isEqualNode(fresh.head)) return false; // shown again from the start
    morphAttributes(document.documentElement, fresh.documentElement);
    morphAttributes(document.body, fresh.body);
    morphChildren(document.body, fresh.body);
    return true;
  };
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

// Appends text as a quoted script string.
void appendScriptString(QString& out, const QString& text) {
    out += u'"';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '"' || u == '\\') {
            out += u'\\';
            out += c;
        } else if (u == '\n') {
            out += QLatin1String("\\n");
        } else if (u < 0x20 || u == 0x2028 || u == 0x2029) {
            out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    out += u'"';
}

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
    quint64 loadNumber = 0;
    bool drawn = false;
    std::function<void()> loaded; // the page of the last load has ended loading

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (!isMainFrame) return true; // frames load what the request gate lets through
        if (type == NavigationTypeTyped || type == NavigationTypeReload) return true; // ours
        if (type != NavigationTypeLinkClicked) return false;
        // A copy shown from a file of its own sees a link to a place in the document as a link
        // to another page.
        if (url.hasFragment() && !documentBase.isEmpty() &&
            url.adjusted(QUrl::RemoveFragment) == documentBase.adjusted(QUrl::RemoveFragment)) {
            QString script = QStringLiteral("(function (id) { const e = document.getElementById(id)"
                                            " || document.getElementsByName(id)[0]; if (e) "
                                            "e.scrollIntoView(); })(");
            appendScriptString(script, url.fragment(QUrl::FullyDecoded));
            runJavaScript(script + u')', QWebEngineScript::ApplicationWorld);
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
        if (!message.startsWith(messageKey())) return;
        const QStringView report = QStringView(message).mid(messageKey().size());
        bool ok = false;
        if (report.startsWith(u"line:")) {
            const int line = report.mid(5).toInt(&ok);
            if (ok) client->sourceLineClicked(line);
        } else if (report.startsWith(u"drawn:")) {
            // A page being replaced may still report; only the last load counts.
            if (report.mid(6).toULongLong(&ok) == loadNumber && ok && !drawn) {
                drawn = true;
                client->pageDrawn();
            }
        } else if (report.startsWith(u"loaded:")) {
            if (report.mid(7).toULongLong(&ok) == loadNumber && ok && loaded) loaded();
        }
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
    page->loaded = [this] { loadEnded(true); };
    connect(page, &QWebEnginePage::renderProcessTerminated, this, [this] {
        shownOk = false;
        if (!loading && !patching) return;
        loading = patching = false;
        this->client->pageLoaded(false);
    });
}

WebPreview::~WebPreview() {
    closing = true;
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
    if (shown.mayPatch && shownOk && !loading && !patching && !reading)
        patch(shown);
    else
        fullLoad(shown);
}

void WebPreview::patch(const PreviewLoad& shown) {
    patching = true;
    patchPage = shown;
    const quint64 number = ++patchNumber;
    // Put together, not with arg(): the page may hold "%1".
    QString call;
    call.reserve(shown.html.size() + shown.html.size() / 8 + 100);
    call += QStringLiteral("window.scrivletPatch ? window.scrivletPatch(");
    appendScriptString(call, shown.html);
    call += u',' + QString::number(shown.firstChangedLine) + u',' +
            QString::number(shown.lastChangedLine) + u',' + QString::number(shown.lineShift) +
            QStringLiteral(") : false");
    QPointer<WebPreview> self(this);
    page->runJavaScript(
        call, QWebEngineScript::ApplicationWorld, [self, number](const QVariant& done) {
            if (!self || !self->patching || number != self->patchNumber) return;
            self->patching = false;
            if (done.toBool())
                self->client->pagePatched();
            else
                self->fullLoad(self->patchPage); // the page has scripts, or its head changed
        });
}

void WebPreview::fullLoad(const PreviewLoad& shown) {
    patching = false;
    if (!shown.keepScroll || loading) {
        reading = false; // a read under way is no longer waited for
        // An update during a load keeps the place the load is going back to.
        startLoad(shown, shown.keepScroll ? loadingScroll : shown.scroll);
        return;
    }
    // The shown page again: back where the page itself is scrolled to.
    readingPage = shown;
    if (reading) return; // the read under way serves this load too
    reading = true;
    const quint64 number = ++readNumber;
    readScroll([this, number](QPointF scroll) {
        if (!reading || number != readNumber) return;
        reading = false;
        startLoad(readingPage, scroll);
    });
}

void WebPreview::startLoad(const PreviewLoad& shown, QPointF scroll) {
    shownOk = false;
    loadingScroll = scroll;
    ++page->loadNumber;
    page->drawn = false;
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
    pageScript.setSourceCode(QString::fromUtf8(pageScriptSource)
                                 .arg(scroll.x())
                                 .arg(scroll.y())
                                 .arg(messageKey())
                                 .arg(page->loadNumber));
    scripts.insert(pageScript);
}

void WebPreview::loadingChanged(const QWebEngineLoadingInfo& info) {
    // Success is told by the page itself; a load replaced by a newer one, and a navigation
    // refused, only stop.
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus || !loading || page->drawn) return;
    loadEnded(false);
}

void WebPreview::loadEnded(bool ok) {
    if (!loading) return;
    loading = false;
    shownOk = ok;
    // Every update would stay in the history, each holding a copy of the page.
    page->history()->clear();
    client->pageLoaded(ok);
}

void WebPreview::readScroll(std::function<void(QPointF)> done) {
    if (loading && !page->drawn) {
        done(loadingScroll);
        return;
    }
    // A page that never answers (a script that does not end, a process gone) gets the view's
    // figure after a while.
    struct Read {
        std::function<void(QPointF)> done;
        bool answered = false;
    };
    const auto read = std::make_shared<Read>(Read{std::move(done)});
    QPointer<WebPreview> self(this);
    const auto answer = [self, read](const QVariant& at) {
        if (!self || self->closing || read->answered) return;
        read->answered = true;
        const QVariantList xy = at.toList();
        read->done(xy.size() == 2 ? QPointF(xy.at(0).toDouble(), xy.at(1).toDouble())
                                  : self->page->scrollPosition());
    };
    page->runJavaScript(QStringLiteral("[window.scrollX, window.scrollY]"),
                        QWebEngineScript::ApplicationWorld, answer);
    QTimer::singleShot(scrollReadLimitMs, this, [answer] { answer(QVariant()); });
}

void WebPreview::scrollToLine(int line) {
    page->runJavaScript(
        QStringLiteral("window.scrivletScrollToLine && window.scrivletScrollToLine(%1)").arg(line),
        QWebEngineScript::ApplicationWorld);
}

void WebPreview::printToPdf(const QString& path) {
    // Written as the program saves any file: whole or not at all, and readable as the user's
    // other files are (the engine's own writing makes files that only their owner may read).
    QPointer<WebPreview> self(this);
    page->printToPdf([self, path](const QByteArray& pdf) {
        if (!self || self->closing) return;
        QSaveFile file(path);
        const bool ok = !pdf.isEmpty() && file.open(QIODevice::WriteOnly) &&
                        file.write(pdf) == pdf.size() && file.commit();
        self->client->pdfWritten(path, ok);
    });
}

void WebPreview::runScript(const QString& script, std::function<void(const QVariant&)> done) {
    page->runJavaScript(script, QWebEngineScript::MainWorld,
                        [done](const QVariant& result) { done(result); });
}

qint64 WebPreview::webProcessId() const {
    return page->renderProcessPid();
}
