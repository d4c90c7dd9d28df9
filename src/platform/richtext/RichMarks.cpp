#include "platform/richtext/RichMarks.h"

#include "platform/richtext/RichBackend.h"

#include <QEvent>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <climits>

namespace richtext {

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
}

bool RichMarks::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) emit owner->shownMoved();
    return QObject::eventFilter(watched, event);
}

QList<Span> RichMarks::aroundShown() const {
    // What is shown, and as many characters again either side: the text below the view may
    // not be laid out yet, so it is not found by its place.
    const QRect view = edit->viewport()->rect();
    const int top = edit->cursorForPosition(view.topLeft()).position();
    const int bottom = edit->cursorForPosition(view.bottomRight()).position();
    const int last = backend->richDocument()->characterCount() - 1;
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
                               [&](const QTextCursor& c) {
                                   return !c.hasSelection() ||
                                          (c.selectionStart() < to && c.selectionEnd() > from);
                               }),
                shown.end());
    for (const Span& mark : marks) {
        QTextCursor c(document);
        c.setPosition(backend->documentPositionOf(mark.from));
        c.setPosition(backend->documentPositionOf(mark.to), QTextCursor::KeepAnchor);
        if (c.hasSelection()) shown.append(c);
    }
    std::sort(shown.begin(), shown.end(), [](const QTextCursor& a, const QTextCursor& b) {
        return a.selectionStart() < b.selectionStart();
    });
    show();
}

void RichMarks::show() {
    QTextCharFormat squiggle;
    squiggle.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    squiggle.setUnderlineColor(Qt::red);
    QList<QTextEdit::ExtraSelection> selections;
    selections.reserve(shown.size());
    for (const QTextCursor& c : std::as_const(shown))
        if (c.hasSelection()) selections.append({c, squiggle});
    edit->setExtraSelections(selections);
}

QList<Span> RichMarks::marks(Span span) const {
    QList<Span> out;
    for (const QTextCursor& c : shown) {
        if (!c.hasSelection()) continue;
        const Span mark{backend->positionOf(c.selectionStart()),
                        backend->positionOf(c.selectionEnd())};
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
