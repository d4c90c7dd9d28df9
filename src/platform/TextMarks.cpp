#include "platform/TextMarks.h"

#include "platform/richtext/MarkSurface.h"

#include <climits>

namespace richtext {

TextMarks::TextMarks(QObject* parent) : QObject(parent) {}
TextMarks::~TextMarks() = default;

void TextMarks::attach(std::unique_ptr<MarkSurface> next) {
    surface = std::move(next);
    if (!surface) return;
    if (attachedBefore) emit replaced();
    attachedBefore = true;
}

QList<Span> TextMarks::aroundShown() const {
    return surface ? surface->aroundShown() : QList<Span>();
}

StyledText TextMarks::read(Span span) const {
    if (!surface || span.isEmpty()) {
        StyledText none;
        none.from = span.from;
        return none;
    }
    return surface->read(span);
}

QString TextMarks::colouring() const {
    return surface ? surface->colouring() : QString();
}

void TextMarks::setMarks(Span span, const QList<Span>& marks) {
    if (surface) surface->setMarks(span, marks);
}

QList<Span> TextMarks::marks(Span span) const {
    return surface ? surface->marks(span) : QList<Span>();
}

void TextMarks::clear() {
    if (surface) surface->setMarks({0, INT_MAX}, {});
}

std::optional<Span> TextMarks::takeEdited() {
    return surface ? surface->takeEdited() : std::nullopt;
}

// --- EditedStretch -------------------------------------------------------------------------

void EditedStretch::include(long a, long b) {
    if (from < 0) {
        from = a;
        to = b;
        return;
    }
    from = qMin(from, a);
    to = qMax(to, b);
}

void EditedStretch::inserted(long at, long length) {
    if (from >= 0) {
        if (from >= at) from += length;
        if (to >= at) to += length;
    }
    include(at, at + length);
}

void EditedStretch::removed(long at, long length) {
    const auto move = [&](long& p) {
        if (p >= at + length)
            p -= length;
        else if (p > at)
            p = at;
    };
    if (from >= 0) {
        move(from);
        move(to);
    }
    include(at, at);
}

} // namespace richtext
