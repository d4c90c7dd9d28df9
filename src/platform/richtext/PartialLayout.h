#pragma once
// A long rich document is laid out only as far down as it has been shown or reached (by the
// caret, a find, a jump, the scroll bar), not to its end in the background: Qt's layout runs
// from the top, so a document of megabytes would otherwise keep the processor busy for a
// second after every open, resize or font change. Until the layout reaches the end, the
// vertical scroll bar's range is an estimate of the whole height from the part laid out.
//
// Qt's own layout gives up on such a document at the first edit: the edit's pass moves the
// paragraphs it did not lay out, and as they have no lines it moves them all to the end and
// takes the document for laid out. The rest is then laid out from here, a stretch at a time
// as the view, the caret or the scroll bar reach it.

#include <QObject>
#include <QTimer>

class QTextEdit;
class QTextBlock;
class QTextDocument;

namespace richtext {

class PartialLayout : public QObject {
public:
    // Documents of more characters than this are laid out only as far as needed.
    static constexpr int MinimumCharacters = 1000000;

    explicit PartialLayout(QTextEdit* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTextEdit* edit;
    QTextDocument* document;
    int frontier = 0; // where the first paragraph without lines was when last looked for
    bool extending = false;
    bool widening = false;
    QTimer backgroundStep; // a shorter document's layout after an edit stopped Qt's

    // Whether the document is long enough to be laid out only as far as needed.
    bool applies() const;
    // The first shown paragraph without lines; invalid when all have them.
    QTextBlock findFrontier();
    // The bottom of the laid-out text above the paragraph `next`.
    qreal laidBottom(const QTextBlock& next) const;
    // Lays out paragraphs until the text reaches down to y and past position.
    void extend(qreal y, int position);
    void keepViewLaidOut();
    void afterEdit();
    void caretMoved();
    void estimateRange();
};

} // namespace richtext
