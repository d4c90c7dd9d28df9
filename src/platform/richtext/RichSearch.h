#pragma once
// Find in a rich document, in the control's positions. The anchors of kept groups (a
// bookmark, a field's code) stand in the text as object characters; find looks past them,
// so a bookmark inside a word is no letter of it.

#include <QList>
#include <QString>

class QTextDocument;

namespace richtext {

class RichSearch {
public:
    explicit RichSearch(const QTextDocument& document) : document(document) {}

    // The first match of needle (line breaks as CR LF or LF) inside the control positions
    // [start, end) with the find options (MatchCase, WholeWord): its first position, and the
    // position after it in *stop; -1 when there is none.
    int find(const QString& needle, int start, int end, int options, int* stop) const;
    // The text of [from, to) as find sees it: without the anchors of kept groups.
    QString searchText(int from, int to) const;

private:
    bool isKeptAnchor(int docPos) const;
    // Leaves the anchors of kept groups out of text (control positions from base); offsets
    // gets the offset in text of each character left. False when there were none.
    bool withoutKeptAnchors(QString& text, int base, QList<int>& offsets) const;

    const QTextDocument& document;
};

} // namespace richtext
