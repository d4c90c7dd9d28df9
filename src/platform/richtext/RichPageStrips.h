#pragma once
// The strips beside a rich document's text that show its headers and footers and its
// footnotes, kept up as the text changes: deleted marks leave them, and marks an undo or a
// paste brings back return, once the edits of a moment are done.

#include <QTimer>

namespace richtext {

class RichEdit;

class RichPageStrips {
public:
    explicit RichPageStrips(RichEdit* edit);

    void refresh(); // shows what the document holds now
    // An edit of the document (QTextDocument::contentsChange): a refresh follows if it may
    // have taken or brought a mark.
    void contentsChanged(int from, int removed, int added);

private:
    // Whether [from, to) (document positions) holds a footnote mark or a header's anchor.
    bool hasStripAnchor(int from, int to) const;

    RichEdit* edit;
    QTimer timer;
    bool notesShown = false;
    bool headersInText = false; // headers of later sections, anchored in the text
};

} // namespace richtext
