#include "platform/richtext/RichSearch.h"

#include "platform/RichTextBox.h"
#include "platform/TextCodec.h"
#include "platform/richtext/RichPositions.h"
#include "platform/rtf/Rtf.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace richtext {

namespace {

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

int RichSearch::find(const QString& needle, int start, int end, int options, int* stop) const {
    const int n = controlLength(document);
    if (end < 0 || end > n) end = n;
    if (needle.isEmpty() || start < 0 || start > end) return -1;
    const QString what = textcodec::convertLineBreaks(needle, textcodec::LineEnding::CRLF);
    const Qt::CaseSensitivity cs = (options & MatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const bool whole = options & WholeWord;
    // Scans text (control positions from base) for a match inside [start, end).
    QList<int> offsets; // per character seen, its offset in text, when anchors were left out
    auto scan = [&](const QString& text, int base) -> int {
        QString hay = text;
        const bool mapped = withoutKeptAnchors(hay, base, offsets);
        auto offset = [&](qsizetype i) { return mapped ? offsets[i] : int(i); };
        qsizetype from = qMax(0, start - base);
        if (mapped) from = std::lower_bound(offsets.begin(), offsets.end(), from) - offsets.begin();
        qsizetype at = hay.indexOf(what, from, cs);
        for (; at >= 0; at = hay.indexOf(what, at + 1, cs)) {
            const qsizetype after = at + what.size();
            const int first = base + offset(at);
            const int last = base + offset(after - 1) + 1;
            if (last > end) return -1;
            if (whole && ((at > 0 && isWordChar(hay.at(at - 1))) ||
                          (after < hay.size() && isWordChar(hay.at(after)))))
                continue;
            *stop = last;
            return first;
        }
        return -1;
    };
    if (what.contains(QLatin1Char('\n')) || what.contains(QLatin1Char('\r'))) {
        // Across paragraphs: the range's text, with one character either side for whole words.
        const int from = qMax(0, start - 1);
        return scan(controlText(document, from, qMin(n, end + 1)), from);
    }
    // Within one paragraph: block by block, so a search costs what it passes over.
    for (QTextBlock b = document.findBlock(documentPosition(document, start)); b.isValid();
         b = b.next()) {
        const int base = b.position() + b.blockNumber();
        if (base >= end) break;
        QString t = b.text();
        t.replace(QChar::LineSeparator, QLatin1Char('\n'));
        const int found = scan(t, base);
        if (found >= 0) return found;
    }
    return -1;
}

QString RichSearch::searchText(int from, int to) const {
    QString t = controlText(document, from, to);
    QList<int> offsets;
    withoutKeptAnchors(t, qBound(0, from, controlLength(document)), offsets);
    return t;
}

bool RichSearch::isKeptAnchor(int docPos) const {
    QTextCursor c(const_cast<QTextDocument*>(&document));
    c.setPosition(docPos + 1);
    return c.charFormat().objectType() == rtf::KeptObjectType;
}

bool RichSearch::withoutKeptAnchors(QString& text, int base, QList<int>& offsets) const {
    if (!text.contains(QChar::ObjectReplacementCharacter)) return false;
    QString kept;
    kept.reserve(text.size());
    offsets.clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QChar::ObjectReplacementCharacter &&
            isKeptAnchor(documentPosition(document, base + int(i))))
            continue;
        kept += text.at(i);
        offsets << int(i);
    }
    if (kept.size() == text.size()) return false;
    text = kept;
    return true;
}

} // namespace richtext
