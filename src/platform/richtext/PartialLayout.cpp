#include "platform/richtext/PartialLayout.h"

#include <QAbstractEventDispatcher>
#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextLayout>
#include <QTimerEvent>
#include <algorithm>
#include <climits>

namespace richtext {

namespace {

// Qt's layout of a document steps on with a 10 ms timer; its size reports use a zero one.
constexpr int LayoutStepInterval = 10;
// While a document is laid out only as far as needed, its step timer is slowed to this
// rather than woken a hundred times a second for nothing.
constexpr int IdleStepInterval = 5000;
// The least laid out at a time past the laid-out part, and how many views' height below the
// shown one are kept laid out, so that moving down a page or a line stays in laid-out text.
constexpr int StepCharacters = 32 * 1024;
constexpr int ViewsAhead = 4;

bool hasLines(const QTextBlock& b) {
    const QTextLayout* layout = b.layout();
    return layout && layout->lineCount() > 0;
}

void retime(QAbstractEventDispatcher* dispatcher, int id, int interval, Qt::TimerType type,
            QObject* object) {
    // The timer keeps its id, so Qt's own handle of it stays good for stopping it.
    dispatcher->unregisterTimer(id);
    dispatcher->registerTimer(id, interval, type, object);
}

} // namespace

PartialLayout::PartialLayout(QTextEdit* edit)
    : QObject(edit), edit(edit), document(edit->document()) {
    document->documentLayout()->installEventFilter(this);
    // The frontier moves with the edits before it (a text cursor would do so too, but setting
    // one asks Qt for the caret's place, which lays out the text up to it).
    connect(document, &QTextDocument::contentsChange, this,
            [this](int from, int removed, int added) {
                if (from + removed <= frontier)
                    frontier += added - removed;
                else if (from < frontier)
                    frontier = from + added;
            });
    connect(document, &QTextDocument::contentsChanged, this, [this] { afterEdit(); });
    connect(edit, &QTextEdit::cursorPositionChanged, this, [this] { caretMoved(); });
    // Select All moves the caret without saying so.
    connect(edit, &QTextEdit::selectionChanged, this, [this] { caretMoved(); });
    QScrollBar* bar = edit->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { keepViewLaidOut(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] {
        if (!widening) estimateRange();
    });
    backgroundStep.setSingleShot(true);
    connect(&backgroundStep, &QTimer::timeout, this, [this] {
        const QTextBlock next = findFrontier();
        if (!next.isValid() || applies()) return;
        extend(0, next.position() + StepCharacters);
        backgroundStep.start();
    });
}

bool PartialLayout::applies() const {
    return document->characterCount() > MinimumCharacters;
}

bool PartialLayout::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Timer) return false;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(watched->thread());
    if (!dispatcher) return false;
    const int id = static_cast<QTimerEvent*>(event)->timerId();
    for (const QAbstractEventDispatcher::TimerInfo& timer : dispatcher->registeredTimers(watched)) {
        if (timer.timerId != id) continue;
        const bool slowed = timer.interval == IdleStepInterval;
        if (timer.interval != LayoutStepInterval && !slowed) return false; // a size report
        if (applies()) {
            if (!slowed) retime(dispatcher, id, IdleStepInterval, Qt::VeryCoarseTimer, watched);
            return true;
        }
        // The document became short enough again: Qt lays out the rest in the background.
        if (slowed) retime(dispatcher, id, LayoutStepInterval, timer.timerType, watched);
        return false;
    }
    return false;
}

QTextBlock PartialLayout::findFrontier() {
    QTextBlock b = document->findBlock(qBound(0, frontier, document->characterCount() - 1));
    if (!b.isValid()) b = document->begin();
    QTextBlock before = b.previous();
    while (before.isValid() && !before.isVisible())
        before = before.previous();
    if (before.isValid() && !hasLines(before)) b = document->begin(); // laid out anew since
    while (b.isValid() && (!b.isVisible() || hasLines(b)))
        b = b.next();
    // With every paragraph laid out, the next look starts from the last one.
    frontier = b.isValid() ? b.position() : document->lastBlock().position();
    return b;
}

qreal PartialLayout::laidBottom(const QTextBlock& next) const {
    // Read from the paragraph's own layout: asking Qt for its place would lay out more first.
    // A paragraph in a table has its place in its cell, so the last one outside is taken.
    const QTextFrame* root = document->rootFrame();
    QTextBlock last = next.previous();
    while (last.isValid() && (!last.isVisible() || document->frameAt(last.position()) != root))
        last = last.previous();
    if (!last.isValid() || !hasLines(last)) return 0;
    const QTextLayout* layout = last.layout();
    return layout->position().y() + layout->boundingRect().bottom();
}

void PartialLayout::extend(qreal y, int position) {
    if (extending || document->pageSize().isNull()) return;
    extending = true;
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    // While Qt's own layout of the document is still under way, it lays out as far as asked.
    if (y > 0) layout->hitTest(QPointF(0, y), Qt::FuzzyHit);
    if (position >= 0)
        layout->blockBoundingRect(
            document->findBlock(std::min(position, document->characterCount() - 1)));
    int lastFrom = -1;
    for (;;) {
        const QTextBlock next = findFrontier();
        if (!next.isValid() || next.position() <= lastFrom) break;
        const qreal bottom = laidBottom(next);
        if (bottom >= y && next.position() > position) break;
        // Enough characters for the height still missing, at the density of the text so far.
        const int from = next.position();
        const double perPixel = bottom > 0 ? from / bottom : 0;
        double chars = std::min(std::max(0.0, (y - bottom) * perPixel * 1.25), 1e9);
        chars = std::max({chars, double(position) - from + 1, double(StepCharacters)});
        const int length = int(std::min(chars, double(document->characterCount() - 1 - from)));
        if (length <= 0) break;
        lastFrom = from;
        // Lays out the paragraphs in the range; Qt moves those after it, unchanged.
        document->markContentsDirty(from, length);
    }
    extending = false;
}

void PartialLayout::keepViewLaidOut() {
    if (extending) return;
    const int page = edit->viewport()->height();
    extend(edit->verticalScrollBar()->value() + ViewsAhead * page, -1);
}

void PartialLayout::afterEdit() {
    if (extending || document->pageSize().isNull() || !findFrontier().isValid()) return;
    if (applies()) {
        keepViewLaidOut();
    } else if (!backgroundStep.isActive()) {
        // A shorter document is laid out to its end, a stretch at a time.
        backgroundStep.start();
    }
}

void PartialLayout::caretMoved() {
    if (extending || document->pageSize().isNull()) return;
    const int caret = edit->textCursor().position();
    const QTextBlock next = findFrontier();
    if (!next.isValid() || caret < next.position()) return;
    // Shown now, the caret stands where the text not laid out yet begins: Qt has just moved the
    // view to it, and moves it again once the text before it is laid out. Otherwise (Select All)
    // the view stays.
    const bool shown = edit->viewport()->rect().intersects(edit->cursorRect());
    extend(0, caret);
    if (shown) edit->ensureCursorVisible();
}

void PartialLayout::estimateRange() {
    if (!applies()) return;
    const QTextBlock next = findFrontier();
    if (!next.isValid() || next.position() <= 0) return; // Qt's range is the real one
    // Qt's own estimate while it lays out goes by whole percents; this one by characters.
    QScrollBar* bar = edit->verticalScrollBar();
    const double whole = laidBottom(next) * document->characterCount() / next.position();
    const int estimate = int(std::min<double>(whole - edit->viewport()->height(), INT_MAX / 2));
    if (estimate == bar->maximum() || estimate < bar->value()) return;
    // Set while Qt sets its range, before the value is bounded by Qt's.
    widening = true;
    bar->setMaximum(estimate);
    widening = false;
}

} // namespace richtext
