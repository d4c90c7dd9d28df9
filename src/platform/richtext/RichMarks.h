#pragma once
// Marks over a rich document: text cursors over the marked stretches, which move with the
// text, and a red wave drawn under each after the text is painted. They are no format of the
// QTextDocument, so the RTF writer never sees them and the undo history holds nothing of them.
// (Extra selections of the QTextEdit would redraw each marked line's text once more.)

#include "platform/richtext/MarkSurface.h"

#include <QLineF>
#include <QList>
#include <QObject>
#include <QSizeF>
#include <QTextCursor>

class QPainter;
class QTextBlock;
class QTextEdit;

namespace richtext {

class RichBackend;

class RichMarks : public QObject, public MarkSurface {
public:
    RichMarks(TextMarks* owner, RichBackend* backend);
    ~RichMarks() override;

    QList<Span> aroundShown() const override;
    StyledText read(Span span) const override;
    void setMarks(Span span, const QList<Span>& marks) override;
    QList<Span> marks(Span span) const override;
    std::optional<Span> takeEdited() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Mark {
        QTextCursor cursor;
        // What the waves were found for: the paragraph's revision, the mark's place in it and
        // the size of its layout.
        struct Key {
            int revision = -1, from = 0, to = 0, lines = 0;
            QSizeF size;
            bool operator==(const Key& k) const {
                return revision == k.revision && from == k.from && to == k.to && lines == k.lines &&
                       size == k.size;
            }
        } key;
        QList<QLineF> waves;
    };

    void show();
    void paint(const QRect& area);
    const QList<QLineF>& wavesOf(Mark& mark, const QTextBlock& block);
    static void drawWave(QPainter& painter, qreal x1, qreal x2, qreal y);

    RichBackend* backend;
    QTextEdit* edit;
    QList<Mark> shown;   // in the order of the text
    EditedStretch edits; // in document positions
};

} // namespace richtext
