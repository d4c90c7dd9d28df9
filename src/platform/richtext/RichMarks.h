#pragma once
// Marks over a rich document: extra selections of its QTextEdit, drawn over the text with a
// red wavy underline. They are no format of the QTextDocument, so the RTF writer never sees
// them and the undo history holds nothing of them; their cursors move with the text.

#include "platform/richtext/MarkSurface.h"

#include <QObject>
#include <QTextCursor>

class QTextEdit;

namespace richtext {

class RichBackend;

class RichMarks : public QObject, public MarkSurface {
public:
    RichMarks(TextMarks* owner, RichBackend* backend);

    QList<Span> aroundShown() const override;
    StyledText read(Span span) const override;
    void setMarks(Span span, const QList<Span>& marks) override;
    QList<Span> marks(Span span) const override;
    std::optional<Span> takeEdited() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show();

    RichBackend* backend;
    QTextEdit* edit;
    QList<QTextCursor> shown; // in the order of the text
    EditedStretch edits;      // in document positions
};

} // namespace richtext
