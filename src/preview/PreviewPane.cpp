#include "preview/PreviewPane.h"

#include "platform/SystemLauncher.h"
#include "preview/LoadPolicy.h"
#include "preview/PreviewEngineLoader.h"
#include "preview/PreviewMarkup.h"
#include "preview/RemoteContentBar.h"

#include <QFile>
#include <QFileInfo>
#include <QHideEvent>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// A saved style sheet or script is often written in several steps: refresh once they settle.
constexpr int resourcePauseMs = 100;
// The caret moves with every key: follow it once it rests.
constexpr int caretPauseMs = 50;

} // namespace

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
    resourcePause.setInterval(resourcePauseMs);
    caretPause.setInterval(caretPauseMs);
    connect(&typingPause, &QTimer::timeout, this, [this] { showPage(true); });
    connect(&resourcePause, &QTimer::timeout, this, [this] { showPage(true); });
    connect(&caretPause, &QTimer::timeout, this, [this] {
        caretPending = !pageReady;
        if (engine && pageReady && caretLine >= 0) engine->scrollToLine(caretLine);
    });
    connect(&watcher, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) {
        // A file replaced by a rename is no longer watched: the refresh asks for it again.
        watcher.removePath(path);
        watched.remove(path);
        resourcePause.start();
    });
}

PreviewPane::~PreviewPane() {
    // The engine's view sits in the stack; it goes with the engine, before the stack.
    delete engine;
}

void PreviewPane::showDocument(const QString& newKey, const QString& newPath,
                               std::function<QString()> newText) {
    text = std::move(newText);
    if (hasDocument && newKey == key && newPath == filePath) return;
    if (engine && hasDocument && pageReady) scrollOf.insert(key, engine->scrollPosition());
    const bool sameDocument = hasDocument && newKey == key;
    hasDocument = true;
    key = newKey;
    filePath = newPath;
    if (!sameDocument) {
        blocked.clear();
        bar->hide();
        caretLine = -1;
    }
    if (!engine && isVisible())
        startEngine();
    else
        showPage(sameDocument);
}

void PreviewPane::showNoDocument(const QString& text_) {
    if (engine && hasDocument && pageReady) scrollOf.insert(key, engine->scrollPosition());
    hasDocument = false;
    text = nullptr;
    typingPause.stop();
    resourcePause.stop();
    blocked.clear();
    bar->hide();
    forgetResources();
    // The last page is left for a blank one, so that none of its scripts go on running.
    if (engine) {
        PreviewLoad blank;
        blank.html = QStringLiteral("<!DOCTYPE html><title></title>");
        pageReady = false;
        loading = true;
        engine->load(blank);
    }
    showMessage(text_.isEmpty() ? tr("No HTML document") : text_);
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
    showPage(true);
}

bool PreviewPane::exportPdf(const QString& path) {
    if (!engine || !hasDocument || !pageReady) return false;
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
    showPage(false);
}

void PreviewPane::closeEngine() {
    if (!engine) return;
    if (hasDocument && pageReady) scrollOf.insert(key, engine->scrollPosition());
    delete engine;
    engine = nullptr;
    loading = pageReady = false;
    caretPending = caretLine >= 0;
    forgetResources();
    largePageDir.reset();
    largePagePath.clear();
}

void PreviewPane::showPage(bool keepScroll) {
    typingPause.stop();
    resourcePause.stop();
    if (!engine || !hasDocument) return;
    const QString marked = previewmarkup::withLineMarkers(text ? text() : QString());
    PreviewLoad page;
    page.baseUrl = filePath.isEmpty() ? QUrl() : QUrl::fromLocalFile(filePath);
    if (previewmarkup::fitsInline(marked)) {
        page.html = marked;
    } else {
        const QString written = writeLargePage(
            page.baseUrl.isEmpty() ? marked : previewmarkup::withBase(marked, page.baseUrl));
        if (written.isEmpty()) {
            showMessage(tr("The preview could not write its copy of the page."));
            return;
        }
        page.fileUrl = QUrl::fromLocalFile(written);
    }
    page.keepScroll = keepScroll;
    page.scroll = scrollOf.value(key);
    requestedThisLoad.clear();
    loading = true;
    pageReady = false;
    stack->setCurrentWidget(engine->widget());
    engine->load(page);
}

QString PreviewPane::writeLargePage(const QString& html) {
    if (!largePageDir) {
        largePageDir = std::make_unique<QTemporaryDir>();
        largePagePath = largePageDir->filePath("preview.html");
    }
    QFile file(largePagePath);
    if (!largePageDir->isValid() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    // The byte order mark makes the copy read as UTF-8 whatever charset the page declares.
    file.write("\xEF\xBB\xBF");
    file.write(html.toUtf8());
    return file.error() == QFile::NoError ? largePagePath : QString();
}

void PreviewPane::showMessage(const QString& text_) {
    messageLabel->setText(text_);
    stack->setCurrentWidget(messageLabel);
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

void PreviewPane::pageLoaded(bool ok) {
    loading = false;
    pageReady = ok && hasDocument;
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

void PreviewPane::pdfWritten(const QString& path, bool ok) {
    emit pdfExported(path, ok);
}
