#pragma once
// What TextMarks needs of an editor: each kind lays the marks over its own widget.

#include "platform/TextMarks.h"

namespace richtext {

class MarkSurface {
public:
    explicit MarkSurface(TextMarks* owner) : owner(owner) {}
    virtual ~MarkSurface() = default;

    virtual QList<Span> aroundShown() const = 0;
    virtual StyledText read(Span span) const = 0;
    virtual QString colouring() const { return {}; }
    virtual void setMarks(Span span, const QList<Span>& marks) = 0;
    virtual QList<Span> marks(Span span) const = 0;
    virtual std::optional<Span> takeEdited() = 0;

protected:
    TextMarks* owner; // raises the signals
};

// Keeps where a text was edited, as the edits move it: offsets before an insertion or
// deletion at `at` stay, those after it move with the text.
class EditedStretch {
public:
    void inserted(long at, long length);
    void removed(long at, long length);
    bool isEmpty() const { return from < 0; }
    long start() const { return from; }
    long end() const { return to; }
    void reset() { from = to = -1; }

private:
    void include(long a, long b);
    long from = -1, to = -1;
};

} // namespace richtext
