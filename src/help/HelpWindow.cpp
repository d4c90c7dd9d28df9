#include "help/HelpWindow.h"

#include "help/HelpFiles.h"
#include "platform/SystemLauncher.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

HelpBrowser::HelpBrowser(QHelpEngine* engine, QWidget* parent)
    : QTextBrowser(parent), engine(engine) {
    // Every click comes to followLink, so web links never open inside the help.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpBrowser::followLink);
}

// QTextBrowser asks here for the page itself and for what the page refers to, such as style sheets
// and images, so those come from the collection too.
QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    if (name.scheme() == QLatin1String("qthelp")) return engine->fileData(name);
    return QTextBrowser::loadResource(type, name);
}

void HelpBrowser::followLink(const QUrl& link) {
    const QUrl url = source().resolved(link);
    if (url.scheme() == QLatin1String("qthelp")) {
        setSource(url);
        return;
    }
    // The desktop opens what the help cannot show; a failure leaves the page as it is.
    SystemLauncher::open(url.toString());
    emit externalLinkLaunched(url);
}

HelpWindow::HelpWindow(QHelpEngine* engine, QWidget* parent) : QMainWindow(parent), engine(engine) {
    setObjectName(QStringLiteral("HelpWindow"));
    // The program ends with its main window, whether or not the help is still open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Veltrix Text and HTML Scrivlet Help"));
    engine->setParent(this);

    page = new HelpBrowser(engine, this);
    page->setObjectName(QStringLiteral("HelpBrowser"));
    connect(page, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        setWindowTitle(page->documentTitle().isEmpty()
                           ? QStringLiteral("Veltrix Text and HTML Scrivlet Help")
                           : page->documentTitle() + QStringLiteral(" - Scrivlet Help"));
        markInContents(url);
    });

    tabs = new QTabWidget(this);
    QHelpContentWidget* contents = engine->contentWidget();
    // The manual opens in the contents; the reference's long list of elements stays closed.
    connect(engine->contentModel(), &QHelpContentModel::contentsCreated, this, [engine] {
        QHelpContentModel* model = engine->contentModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex book = model->index(row, 0);
            QHelpContentItem* item = model->contentItemAt(book);
            if (item && item->url().host() == QLatin1String("org.scrivlet.manual"))
                engine->contentWidget()->expand(book);
        }
    });
    connect(contents, &QHelpContentWidget::linkActivated, this, &HelpWindow::showPage);
    // One click on an entry shows its page, as in every help viewer.
    connect(contents, &QAbstractItemView::clicked, this, [engine, this](const QModelIndex& index) {
        if (QHelpContentItem* item = engine->contentModel()->contentItemAt(index))
            if (item->url().isValid()) showPage(item->url());
    });
    tabs->addTab(contents, QStringLiteral("&Contents"));
    tabs->addTab(makeIndexTab(), QStringLiteral("&Index"));
    tabs->addTab(makeSearchTab(), QStringLiteral("&Search"));
    connect(tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // The full-text index is made the first time somebody wants to search.
        if (index == 2 && !indexed) {
            indexed = true;
            this->engine->searchEngine()->reindexDocumentation();
        }
    });

    // Find in page: a box below the page, Ctrl+F to reach it, Enter and F3 for the next match.
    findText = new QLineEdit(this);
    findText->setObjectName(QStringLiteral("HelpFind"));
    findText->setPlaceholderText(QStringLiteral("Find in page"));
    findText->setClearButtonEnabled(true);
    connect(findText, &QLineEdit::returnPressed, this, [this] { findInPage(false); });
    auto* findBar = new QWidget(this);
    auto* findLayout = new QHBoxLayout(findBar);
    findLayout->setContentsMargins(0, 0, 0, 0);
    auto* findLabel = new QLabel(QStringLiteral("F&ind:"), findBar);
    findLabel->setBuddy(findText);
    findLayout->addWidget(findLabel);
    findLayout->addWidget(findText, 1);
    auto* previous = new QToolButton(findBar);
    previous->setText(QStringLiteral("Previous"));
    connect(previous, &QToolButton::clicked, this, [this] { findInPage(true); });
    auto* next = new QToolButton(findBar);
    next->setText(QStringLiteral("Next"));
    connect(next, &QToolButton::clicked, this, [this] { findInPage(false); });
    findLayout->addWidget(previous);
    findLayout->addWidget(next);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(page, 1);
    rightLayout->addWidget(findBar);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(tabs);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 3);
    setCentralWidget(splitter);

    QToolBar* bar = addToolBar(QStringLiteral("Navigation"));
    bar->setObjectName(QStringLiteral("HelpNavigation"));
    bar->setMovable(false);
    QAction* back = bar->addAction(QStringLiteral("Back"), page, &QTextBrowser::backward);
    back->setShortcut(QKeySequence::Back);
    back->setEnabled(false);
    connect(page, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    QAction* forward = bar->addAction(QStringLiteral("Forward"), page, &QTextBrowser::forward);
    forward->setShortcut(QKeySequence::Forward);
    forward->setEnabled(false);
    connect(page, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    bar->addAction(QStringLiteral("Start page"), this,
                   [this] { showPage(HelpFiles::startPage()); });
    bar->addAction(QStringLiteral("Tag reference"), this,
                   [this] { showPage(HelpFiles::tagReferenceStart()); });
    // The page shown, in the desktop's web browser.
    QAction* inBrowser = bar->addAction(QStringLiteral("Open in browser"), this, [this] {
        const QString file = localPage();
        if (!file.isEmpty()) SystemLauncher::open(file);
    });
    inBrowser->setObjectName(QStringLiteral("OpenInBrowser"));
    // Queued: the browser tells of a new source before it has taken it.
    connect(
        page, &QTextBrowser::sourceChanged, inBrowser,
        [this, inBrowser] { inBrowser->setEnabled(!localPage().isEmpty()); }, Qt::QueuedConnection);
    QAction* find = new QAction(this);
    find->setShortcut(QKeySequence::Find);
    connect(find, &QAction::triggered, this, [this] {
        findText->setFocus();
        findText->selectAll();
    });
    addAction(find);
    QAction* findNext = new QAction(this);
    findNext->setShortcut(QKeySequence::FindNext);
    connect(findNext, &QAction::triggered, this, [this] { findInPage(false); });
    addAction(findNext);

    resize(900, 640);
}

HelpWindow::~HelpWindow() {
    // A running indexer must stop before its engine goes.
    engine->searchEngine()->cancelIndexing();
}

// Typing narrows the list and Enter activates the current entry. The index widget then sends
// documentActivated for a keyword with a single page and documentsActivated for one with several,
// so both are connected.
QWidget* HelpWindow::makeIndexTab() {
    auto* tab = new QWidget(this);
    auto* layout = new QVBoxLayout(tab);
    auto* filter = new QLineEdit(tab);
    filter->setObjectName(QStringLiteral("HelpIndexFilter"));
    filter->setPlaceholderText(QStringLiteral("Look for"));
    QHelpIndexWidget* index = engine->indexWidget();
    connect(filter, &QLineEdit::textChanged, index,
            [index](const QString& text) { index->filterIndices(text); });
    connect(filter, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
    connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink& link, const QString&) { showPage(link.url); });
    connect(index, &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink>& links, const QString&) {
                // Of several pages the first is shown without asking.
                if (!links.isEmpty()) showPage(links.first().url);
            });
    layout->addWidget(filter);
    layout->addWidget(index, 1);
    return tab;
}

// The query text stays in the engine's own query widget, and search() reads it from there each
// time.
QWidget* HelpWindow::makeSearchTab() {
    auto* tab = new QWidget(this);
    auto* layout = new QVBoxLayout(tab);
    QHelpSearchEngine* searchEngine = engine->searchEngine();
    layout->addWidget(searchEngine->queryWidget());
    layout->addWidget(searchEngine->resultWidget(), 1);
    connect(searchEngine->queryWidget(), &QHelpSearchQueryWidget::search, this,
            &HelpWindow::search);
    connect(searchEngine->resultWidget(), &QHelpSearchResultWidget::requestShowLink, this,
            &HelpWindow::showPage);
    // A search asked for while the index is being made runs when it is ready.
    connect(searchEngine, &QHelpSearchEngine::indexingFinished, this, [this] {
        // The input is empty when opening the tab started the index and nothing has been typed
        // yet.
        if (!engine->searchEngine()->queryWidget()->searchInput().isEmpty()) search();
    });
    return tab;
}

// If the tab has not started the index already, the first call only starts it and leaves the query
// in its widget for later. As a public slot this can run without the tab ever having been shown,
// so it checks the flag itself.
void HelpWindow::search() {
    QHelpSearchEngine* searchEngine = engine->searchEngine();
    if (!indexed) {
        indexed = true;
        searchEngine->reindexDocumentation();
        return; // indexingFinished runs the search
    }
    searchEngine->search(searchEngine->queryWidget()->searchInput());
}

// The lookup is by file, so the fragment is cut off for it: input-types.html#date is looked up as
// input-types.html, but opened with #date to scroll there. An unknown page leaves the one on show
// as it is.
bool HelpWindow::showPage(const QUrl& url) {
    if (engine->findFile(url.adjusted(QUrl::RemoveFragment)).isEmpty()) return false;
    page->setSource(url);
    return true;
}

// Making an item current does not activate it, so this does not lead back into showPage. A page
// without a contents entry leaves the old mark in place.
void HelpWindow::markInContents(const QUrl& url) {
    QHelpContentWidget* contents = engine->contentWidget();
    const QModelIndex item = contents->indexOf(url.adjusted(QUrl::RemoveFragment));
    if (item.isValid()) contents->setCurrentIndex(item);
}

QUrl HelpWindow::currentPage() const {
    return page->source();
}

// The search starts at the browser's text cursor and a hit moves the cursor, so repeated calls
// walk from match to match. With two matches and the cursor on the second, a forward search fails,
// the cursor goes to the start and the second try finds the first match. If the text is nowhere in
// the page, the cursor stays at that end.
void HelpWindow::findInPage(bool backwards) {
    const QString text = findText->text();
    if (text.isEmpty()) return;
    const QTextDocument::FindFlags flags =
        backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (page->find(text, flags)) return;
    // Not found from here on: go round once from the other end.
    QTextCursor cursor = page->textCursor();
    cursor.movePosition(backwards ? QTextCursor::End : QTextCursor::Start);
    page->setTextCursor(cursor);
    page->find(text, flags);
}

#include "moc_HelpWindow.cpp"

QString HelpWindow::localPage() const {
    const QString folder = QFileInfo(engine->collectionFile()).absolutePath();
    const QString file = HelpFiles::localCopyOf(page->source(), folder);
    return !file.isEmpty() && QFileInfo(file).isFile() ? file : QString();
}
