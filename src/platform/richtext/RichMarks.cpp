#include "platform/richtext/RichMarks.h"

#include "platform/richtext/RichBackend.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <algorithm>
#include <climits>

namespace richtext {

namespace {
constexpr int FallbackExtent = 4096; // characters around the caret when the view is unknown
} // namespace

RichMarks::RichMarks(TextMarks* owner, RichBackend* backend)
    : MarkSurface(owner), backend(backend), edit(static_cast<QTextEdit*>(backend->widget())) {
    QObject::connect(backend->richDocument(), &QTextDocument::contentsChange, this,
                     [this](int from, int removed, int added) {
                         edits.removed(from, removed);
                         edits.inserted(from, added);
                         emit this->owner->edited();
                     });
    for (QScrollBar* bar : {edit->verticalScrollBar(), edit->horizontalScrollBar()})
        QObject::connect(bar, &QScrollBar::valueChanged, this,
                         [this] { emit this->owner->shownMoved(); });
    edit->viewport()->installEventFilter(this);
    static_cast<RichEdit*>(edit)->paintOver = [this](const QRect& area) { paint(area); };
}

RichMarks::~RichMarks() {
    static_cast<RichEdit*>(edit)->paintOver = nullptr;
}

bool RichMarks::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) emit owner->shownMoved();
    return QObject::eventFilter(watched, event);
}

QList<Span> RichMarks::aroundShown() const {
    // What is shown, and as many characters again either side: the text below the view may
    // not be laid out yet, so it is not found by its place. While Qt lays out a long document,
    // the paragraphs it has not reached yet all stand at its top, and a place there may hit
    // one of them: a place found in a paragraph without lines is taken for unknown.
    QTextDocument* document = backend->richDocument();
    const auto hit = [&](QPoint at) {
        const int position = edit->cursorForPosition(at).position();
        const QTextLayout* layout = document->findBlock(position).layout();
        return layout && layout->lineCount() > 0 ? position : -1;
    };
    const QRect view = edit->viewport()->rect();
    int top = edit->verticalScrollBar()->value() == 0 ? 0 : hit(view.topLeft());
    int bottom = hit(view.bottomRight());
    const int last = document->characterCount() - 1;
    if (top < 0 || bottom < top) {
        // Around the caret, which is most often in view.
        const int caret = edit->textCursor().position();
        top = qMax(0, caret - FallbackExtent);
        bottom = qMin(last, caret + FallbackExtent);
    }
    const int extra = qMax(0, bottom - top);
    const int from = qMax(0, top - extra);
    const int to = qBound(from, bottom + extra, last);
    return {{backend->positionOf(from), backend->positionOf(to)}};
}

StyledText RichMarks::read(Span span) const {
    StyledText out;
    out.from = span.from;
    out.text = backend->textRange(span.from, span.to);
    return out;
}

void RichMarks::setMarks(Span span, const QList<Span>& marks) {
    QTextDocument* document = backend->richDocument();
    const int from = span.from <= 0 ? 0 : backend->documentPositionOf(span.from);
    const int to =
        span.to == INT_MAX ? document->characterCount() : backend->documentPositionOf(span.to);
    shown.erase(std::remove_if(shown.begin(), shown.end(),
                               [&](const Mark& m) {
                                   return !m.cursor.hasSelection() ||
                                          (m.cursor.selectionStart() < to &&
                                           m.cursor.selectionEnd() > from);
                               }),
                shown.end());
    for (const Span& mark : marks) {
        QTextCursor c(document);
        c.setPosition(backend->documentPositionOf(mark.from));
        c.setPosition(backend->documentPositionOf(mark.to), QTextCursor::KeepAnchor);
        if (c.hasSelection()) shown.append({c, {}, {}});
    }
    std::sort(shown.begin(), shown.end(), [](const Mark& a, const Mark& b) {
        return a.cursor.selectionStart() < b.cursor.selectionStart();
    });
    show();
}

void RichMarks::show() {
    edit->viewport()->update();
}

// The waves of a mark, in the coordinates of its paragraph's layout. Finding the x of a place
// in a line takes microseconds, so they are kept until the paragraph changes or is laid out
// again (a new width or font).
const QList<QLineF>& RichMarks::wavesOf(Mark& mark, const QTextBlock& block) {
    const QTextLayout* lines = block.layout();
    const int a = mark.cursor.selectionStart() - block.position();
    const int b =
        qMin(mark.cursor.selectionEnd(), block.position() + block.length() - 1) - block.position();
    const Mark::Key key{block.revision(), a, b, lines->lineCount(), lines->boundingRect().size()};
    if (mark.key == key) return mark.waves;
    mark.key = key;
    mark.waves.clear();
    for (QTextLine line = lines->lineForTextPosition(a); line.isValid();
         line = lines->lineAt(line.lineNumber() + 1)) {
        const int end = qMin(b, line.textStart() + line.textLength());
        const qreal y = line.y() + line.ascent() + 1;
        mark.waves.append(
            QLineF(line.cursorToX(qMax(a, line.textStart())), y, line.cursorToX(end), y));
        if (b <= line.textStart() + line.textLength()) break;
    }
    return mark.waves;
}

// A red wave under each mark in the area painted, read from the laid-out lines: a mark in a
// paragraph not laid out yet is not shown, so painting never lays out more of the document.
void RichMarks::paint(const QRect& area) {
    if (shown.isEmpty()) return;
    QTextDocument* document = backend->richDocument();
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    const QPointF scroll(edit->horizontalScrollBar()->value(), edit->verticalScrollBar()->value());
    QPainter painter(edit->viewport());
    painter.setClipRect(area);
    // The first mark whose paragraph reaches down into the area, by halves: the marks are in
    // the order of the text, and those not laid out yet count as below.
    const auto above = [&](const Mark& m) {
        const QTextBlock b = document->findBlock(m.cursor.selectionStart());
        const QTextLayout* lines = b.layout();
        return lines && lines->lineCount() > 0 &&
               layout->blockBoundingRect(b).translated(-scroll).bottom() < area.top();
    };
    const auto first = std::partition_point(shown.begin(), shown.end(), above);
    QTextBlock block;
    QPointF origin;
    bool blockShown = false;
    for (auto it = first; it != shown.end(); ++it) {
        if (!it->cursor.hasSelection()) continue;
        const int from = it->cursor.selectionStart();
        if (!block.isValid() || !block.contains(from)) {
            block = document->findBlock(from);
            const QTextLayout* lines = block.layout();
            blockShown = lines && lines->lineCount() > 0;
            if (!blockShown) continue;
            const QRectF r = layout->blockBoundingRect(block).translated(-scroll);
            if (r.top() > area.bottom() && r.top() > 0) break;
            blockShown = r.bottom() >= area.top();
            origin = r.topLeft() - lines->boundingRect().topLeft();
        }
        if (!blockShown) continue;
        for (const QLineF& wave : wavesOf(*it, block))
            drawWave(painter, origin.x() + wave.x1(), origin.x() + wave.x2(),
                     origin.y() + wave.y1());
    }
}

// A zigzag three pixels high below the baseline, as Scintilla draws its squiggle: one tile of
// it drawn along the mark.
void RichMarks::drawWave(QPainter& painter, qreal x1, qreal x2, qreal y) {
    static const QBrush tile = [] {
        QImage image(4, 3, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        for (const QPoint p : {QPoint(0, 0), QPoint(1, 1), QPoint(2, 2), QPoint(3, 1)})
            image.setPixelColor(p, Qt::red);
        return QBrush(image);
    }();
    if (x2 < x1) std::swap(x1, x2);
    const int from = qRound(x1);
    const int width = qRound(x2) - from;
    if (width < 1) return;
    const int top = qRound(y);
    painter.setBrushOrigin(from, top);
    painter.fillRect(QRect(from, top, width, 3), tile);
}

QList<Span> RichMarks::marks(Span span) const {
    QList<Span> out;
    for (const Mark& m : shown) {
        if (!m.cursor.hasSelection()) continue;
        const Span mark{backend->positionOf(m.cursor.selectionStart()),
                        backend->positionOf(m.cursor.selectionEnd())};
        if (mark.from < span.to && mark.to > span.from) out.append(mark);
    }
    return out;
}

std::optional<Span> RichMarks::takeEdited() {
    if (edits.isEmpty()) return std::nullopt;
    const int last = backend->richDocument()->characterCount() - 1;
    const Span span{backend->positionOf(qBound(0, int(edits.start()), last)),
                    backend->positionOf(qBound(0, int(edits.end()), last))};
    edits.reset();
    return span;
}

} // namespace richtext
