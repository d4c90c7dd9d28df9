#pragma once
// Marks over a plain document: one Scintilla indicator, a red squiggle, which Scintilla moves
// with the text and never writes into it. Reads go through the editor's bytes in place, never
// through the whole document: a file of 100 MB costs what its shown rows cost.

#include "platform/richtext/MarkSurface.h"

#include <QObject>

class QsciScintilla;

namespace richtext {

class PlainBackend;

class PlainMarks : public QObject, public MarkSurface {
public:
    static constexpr int Indicator = 31;

    PlainMarks(TextMarks* owner, PlainBackend* backend);

    QList<Span> aroundShown() const override;
    StyledText read(Span span) const override;
    QString colouring() const override;
    void setMarks(Span span, const QList<Span>& marks) override;
    QList<Span> marks(Span span) const override;
    std::optional<Span> takeEdited() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    long send(unsigned msg, unsigned long w = 0, long l = 0) const;
    long colourForReading(long from, long to) const;
    // The bytes of a long row shown, with a screen's width either side.
    std::pair<long, long> shownPartOfRow(long row, long start, long end) const;

    PlainBackend* backend;
    QsciScintilla* editor;
    EditedStretch edits; // in bytes
};

} // namespace richtext
