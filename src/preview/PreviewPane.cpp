#include "preview/PreviewPane.h"

#include "platform/SystemLauncher.h"
#include "preview/LoadPolicy.h"
#include "preview/PreviewEngineLoader.h"
#include "preview/PreviewMarkup.h"
#include "preview/RemoteContentBar.h"

#include <QFileInfo>
#include <QHideEvent>
#include <QLabel>
#include <QPointer>
#include <QSaveFile>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// A saved style sheet or script is often written in several steps: refresh once they settle.
constexpr int resourcePauseMs = 100;
// The caret moves with every key: follow it once it rests.
constexpr int caretPauseMs = 50;
// Longer texts are not previewed: a page that big takes seconds to lay out at every pause.
constexpr qsizetype maxPreviewLength = 16 * 1024 * 1024;

} // namespace

// The page for the engine, made off the UI thread (a big page's markers and file take a while):
// the rendered copy inline, or written to a file of its own with a base to resolve against.
PreviewPane::PreparedPage PreviewPane::preparePage(const QString& source, const QString& shown,
                                                   bool patch, const QUrl& base,
                                                   const QString& largePath, quint64 number) {
    PreparedPage prepared;
    prepared.number = number;
    prepared.source = source;
    prepared.page.baseUrl = base;
    if (patch) {
        const previewmarkup::LineChange change = previewmarkup::lineChange(shown, source);
        prepared.page.mayPatch = true;
        prepared.page.firstChangedLine = change.firstLine;
        prepared.page.lastChangedLine = change.lastOldLine;
        prepared.page.lineShift = change.shift;
    }
    prepared.page.html = previewmarkup::renderedCopy(source);
    if (previewmarkup::fitsInline(prepared.page.html)) return prepared;
    // The copy in a file, as the engine also patches it.
    if (!base.isEmpty()) prepared.page.html = previewmarkup::renderedCopy(source, base);
    const QString& copy = prepared.page.html;
    QSaveFile file(largePath);
    // The byte order mark makes the copy read as UTF-8 whatever charset the page declares.
    prepared.ok = file.open(QIODevice::WriteOnly) && file.write("\xEF\xBB\xBF") == 3 &&
                  file.write(copy.toUtf8()) >= 0 && file.commit();
    prepared.page.fileUrl = QUrl::fromLocalFile(largePath);
    return prepared;
}

PreviewPane::PreviewPane(QWidget* parent) : QWidget(parent) {
    setObjectName("PreviewPane");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bar = new RemoteContentBar;
    layout->addWidget(bar);
    stack = new QStackedWidget;
    layout->addWidget(stack, 1);
    messageLabel = new QLabel;
    messageLabel->setObjectName("PreviewMessage");
    messageLabel->setAlignment(Qt::AlignCenter);
    messageLabel->setWordWrap(true);
    messageLabel->setTextFormat(Qt::PlainText);
    messageLabel->setMargin(12);
    stack->addWidget(messageLabel);
    showNoDocument();

    connect(bar, &RemoteContentBar::allowRequested, this, &PreviewPane::allowRemoteContent);
    for (QTimer* timer : {&typingPause, &resourcePause, &caretPause})
        timer->setSingleShot(true);
    typingPause.setInterval(typingPauseMs);
    typingPause.setTimerType(Qt::PreciseTimer); // a coarse one may wait 5 % longer
    resourcePause.setInterval(resourcePauseMs);
    caretPause.setInterval(caretPauseMs);
    connect(&typingPause, &QTimer::timeout, this, [this] { showPage(true, true); });
    // A saved style sheet is read again only by loading the page again.
    connect(&resourcePause, &QTimer::timeout, this, [this] { showPage(true, false); });
    connect(&caretPause, &QTimer::timeout, this, [this] {
        caretPending = !pageReady;
        if (engine && pageReady && caretLine >= 0) engine->scrollToLine(caretLine);
    });
    connect(&preparing, &QFutureWatcher<PreparedPage>::finished, this, &PreviewPane::pagePrepared);
    connect(&watcher, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) {
        // A file replaced by a rename is no longer watched: the refresh asks for it again.
        watcher.removePath(path);
        watched.remove(path);
        resourcePause.start();
    });
}

PreviewPane::~PreviewPane() {
    preparing.waitForFinished(); // it may be writing into the folder that goes with the pane
    // The engine's view sits in the stack; it goes with the engine, before the stack.
    delete engine;
}

void PreviewPane::showDocument(const QString& newKey, const QString& newPath,
                               std::function<QString()> newText) {
    text = std::move(newText);
    if (hasDocument && newKey == key && newPath == filePath) return;
    rememberScroll();
    const bool sameDocument = hasDocument && newKey == key;
    hasDocument = true;
    key = newKey;
    filePath = newPath;
    if (!sameDocument) {
        abandonPdf();
        blocked.clear();
        bar->hide();
        caretLine = -1;
        pageReady = false; // the page on screen is another document's
    }
    if (!engine && isVisible())
        startEngine();
    else
        showPage(sameDocument, false);
}

void PreviewPane::showNoDocument(const QString& shown) {
    rememberScroll();
    abandonPdf();
    hasDocument = false;
    text = nullptr;
    typingPause.stop();
    resourcePause.stop();
    blocked.clear();
    bar->hide();
    forgetResources();
    // The last page is left for a blank one, so that none of its scripts go on running.
    if (engine) {
        pageReady = false;
        loading = true;
        engineKey.clear();
        afterScrollReads([this] {
            if (!engine || hasDocument) return; // a document's page comes instead
            PreviewLoad blank;
            blank.html = QStringLiteral("<!DOCTYPE html><title></title>");
            blank.keepScroll = false;
            engine->load(blank);
        });
    }
    showMessage(shown.isEmpty() ? tr("No HTML document") : shown);
}

void PreviewPane::documentEdited() {
    if (hasDocument) typingPause.start();
}

void PreviewPane::setCaretLine(int line) {
    if (!hasDocument) return;
    caretLine = line;
    caretPause.start();
}

void PreviewPane::allowRemoteContent() {
    if (!hasDocument) return;
    remoteAllowed.insert(key);
    blocked.clear();
    bar->hide();
    showPage(true, false);
}

bool PreviewPane::exportPdf(const QString& path) {
    if (!engine || !hasDocument || (!pageReady && !loading)) return false;
    // Pictures may still be coming: the page is printed once it has loaded.
    if (loading)
        pdfPath = path;
    else
        engine->printToPdf(path);
    return true;
}

QString PreviewPane::message() const {
    return stack->currentWidget() == messageLabel ? messageLabel->text() : QString();
}

QWidget* PreviewPane::pageView() const {
    return engine ? engine->widget() : nullptr;
}

qint64 PreviewPane::webProcessId() const {
    return engine ? engine->webProcessId() : 0;
}

void PreviewPane::runScript(const QString& script, std::function<void(const QVariant&)> done) {
    if (!engine) {
        done(QVariant());
        return;
    }
    if (hasDocument && !pageReady && (loading || pageHeld || preparing.isRunning())) {
        waitingScripts.append({script, std::move(done)});
        return;
    }
    QPointer<PreviewPane> self(this);
    engine->runScript(script, [self, done](const QVariant& result) {
        if (self) done(result);
    });
}

void PreviewPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!engine && hasDocument) startEngine();
}

void PreviewPane::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A minimized window hides its children too (spontaneously): the preview stays for then.
    if (event->spontaneous()) return;
    QTimer::singleShot(0, this, [this] {
        if (!isVisible()) closeEngine();
    });
}

void PreviewPane::startEngine() {
    QString error;
    PreviewEngineFactory* factory = previewengine::factory(&error);
    if (!factory) {
        showMessage(tr("The preview is not available: %1").arg(error));
        return;
    }
    engine = factory->create(this, stack);
    stack->addWidget(engine->widget());
    showPage(false, false);
}

void PreviewPane::closeEngine() {
    if (!engine) return;
    rememberScroll();
    afterScrollReads([this] {
        if (!isVisible()) dropEngine();
    });
}

void PreviewPane::dropEngine() {
    if (!engine) return;
    abandonPdf();
    delete engine; // its questions go unanswered
    engine = nullptr;
    runWaitingScripts();
    engineKey.clear();
    scrollReads = 0;
    afterReads.clear();
    pageHeld = false;
    loading = pageReady = false;
    caretPending = caretLine >= 0;
    forgetResources();
}

void PreviewPane::rememberScroll() {
    if (!engine || !hasDocument || engineKey != key || !(pageReady || loading)) return;
    ++scrollReads;
    engine->readScroll([this, shownKey = key](QPointF scroll) {
        scrollOf.insert(shownKey, scroll);
        if (--scrollReads > 0) return;
        const QList<std::function<void()>> steps = std::exchange(afterReads, {});
        for (const std::function<void()>& step : steps)
            step();
    });
}

void PreviewPane::afterScrollReads(std::function<void()> next) {
    if (scrollReads == 0)
        next();
    else
        afterReads.append(std::move(next));
}

void PreviewPane::showPage(bool keepScroll, bool patchable) {
    typingPause.stop();
    resourcePause.stop();
    if (!engine || !hasDocument) return;
    keepNextScroll = keepNextScroll && keepScroll;
    patchNext = patchNext && patchable;
    ++wantedPage;
    if (!preparing.isRunning()) startPreparing(); // else once the page being made is done
}

void PreviewPane::startPreparing() {
    const QString source = text ? text() : QString();
    if (source.size() > maxPreviewLength) {
        showMessage(tr("The document is too large to preview."));
        return;
    }
    if (!largePageDir) {
        largePageDir = std::make_unique<QTemporaryDir>();
        largePagePath = largePageDir->filePath("preview.html");
    }
    const QUrl base = filePath.isEmpty() ? QUrl() : QUrl::fromLocalFile(filePath);
    const bool patch = patchNext && pageReady && !loading;
    preparing.setFuture(QtConcurrent::run(preparePage, source, patch ? shownSource : QString(),
                                          patch, base, largePagePath, wantedPage));
}

void PreviewPane::pagePrepared() {
    if (!engine || !hasDocument) return;
    if (scrollReads > 0) {
        if (!pageHeld)
            afterScrollReads([this] {
                pageHeld = false;
                if (!preparing.isRunning()) pagePrepared(); // else once that one is made
            });
        pageHeld = true;
        return;
    }
    const PreparedPage prepared = preparing.result();
    if (prepared.number != wantedPage) {
        startPreparing(); // the text changed meanwhile
        return;
    }
    if (!prepared.ok) {
        showMessage(tr("The preview could not write its copy of the page."));
        return;
    }
    PreviewLoad page = prepared.page;
    page.mayPatch = page.mayPatch && patchNext && pageReady && !loading;
    page.keepScroll = keepNextScroll;
    page.scroll = scrollOf.value(key);
    keepNextScroll = patchNext = true;
    shownSource = prepared.source;
    requestedThisLoad.clear();
    loading = true;
    pageReady = false;
    engineKey = key;
    stack->setCurrentWidget(engine->widget());
    engine->load(page);
}

void PreviewPane::showMessage(const QString& shown) {
    messageLabel->setText(shown);
    stack->setCurrentWidget(messageLabel);
    runWaitingScripts();
}

void PreviewPane::forgetResources() {
    if (!watched.isEmpty()) watcher.removePaths(QStringList(watched.begin(), watched.end()));
    watched.clear();
    requestedThisLoad.clear();
}

bool PreviewPane::requestStarted(const QUrl& url) {
    if (url.isLocalFile()) {
        const QString path = url.toLocalFile();
        if (path != largePagePath && hasDocument) {
            requestedThisLoad.insert(path);
            if (!watched.contains(path) && QFileInfo(path).isFile() && watcher.addPath(path))
                watched.insert(path);
        }
    }
    if (loadpolicy::mayLoad(url, hasDocument && remoteAllowed.contains(key))) return true;
    const QString shown = url.toDisplayString();
    if (hasDocument && !blocked.contains(shown)) {
        blocked.append(shown);
        bar->showBlocked(blocked);
    }
    return false;
}

void PreviewPane::pagePatched() {
    loading = false;
    if (!hasDocument) return;
    pageReadyNow(true);
    if (!pdfPath.isEmpty()) engine->printToPdf(std::exchange(pdfPath, QString()));
}

void PreviewPane::pageDrawn() {
    if (hasDocument && loading && !pageReady) pageReadyNow(true);
}

void PreviewPane::pageLoaded(bool ok) {
    loading = false;
    if (!hasDocument) return;
    if (ok) {
        // Files the page no longer uses are no longer watched.
        QStringList unused;
        for (const QString& path : std::as_const(watched))
            if (!requestedThisLoad.contains(path)) unused.append(path);
        for (const QString& path : unused)
            watched.remove(path);
        if (!unused.isEmpty()) watcher.removePaths(unused);
    }
    if (!pageReady) pageReadyNow(ok);
    if (!pdfPath.isEmpty() && pageReady) engine->printToPdf(std::exchange(pdfPath, QString()));
}

// The page is on screen (or failed): once per load, at its first frame or else at its end.
void PreviewPane::pageReadyNow(bool ok) {
    pageReady = ok;
    runWaitingScripts();
    if (caretPending && caretLine >= 0 && pageReady) {
        caretPending = false;
        engine->scrollToLine(caretLine);
    }
    emit pageShown(ok);
}

void PreviewPane::sourceLineClicked(int line) {
    if (hasDocument) emit lineClicked(line);
}

void PreviewPane::linkClicked(const QUrl& url) {
    if (hasDocument) SystemLauncher::launch(url.toString(QUrl::FullyEncoded));
}

void PreviewPane::runWaitingScripts() {
    for (auto& [script, done] : std::exchange(waitingScripts, {}))
        runScript(script, std::move(done));
}

void PreviewPane::abandonPdf() {
    if (!pdfPath.isEmpty()) emit pdfExported(std::exchange(pdfPath, QString()), false);
}

void PreviewPane::pdfWritten(const QString& path, bool ok) {
    emit pdfExported(path, ok);
}
