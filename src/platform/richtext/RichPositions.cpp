#include "platform/richtext/RichPositions.h"

#include "platform/TextCodec.h"

#include <QTextBlock>
#include <QTextDocument>

namespace richtext {

int controlPosition(const QTextDocument& document, int docPos) {
    return docPos + document.findBlock(docPos).blockNumber();
}

int documentPosition(const QTextDocument& document, int position) {
    if (position <= 0) return 0;
    int lo = 0;
    int hi = document.blockCount() - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (document.findBlockByNumber(mid).position() + mid <= position)
            lo = mid;
        else
            hi = mid - 1;
    }
    const QTextBlock b = document.findBlockByNumber(lo);
    const int offset = position - (b.position() + lo);
    return b.position() + qMin(offset, b.length() - 1);
}

int controlLength(const QTextDocument& document) {
    return document.characterCount() - 1 + document.blockCount() - 1;
}

QTextCursor documentRange(QTextDocument* document, int from, int to) {
    QTextCursor c(document);
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    return c;
}

QString controlText(const QTextDocument& document, int from, int to) {
    const int n = controlLength(document);
    from = qBound(0, from, n);
    to = qBound(from, to, n);
    const int d1 = documentPosition(document, from);
    const int d2 = documentPosition(document, to);
    QString t = withControlBreaks(
        documentRange(const_cast<QTextDocument*>(&document), d1, d2).selectedText());
    if (controlPosition(document, d1) < from && t.startsWith(QLatin1String("\r\n"))) t.remove(0, 1);
    if (controlPosition(document, d2) < to) t.append(QLatin1Char('\r'));
    return t;
}

QString withControlBreaks(QString s) {
    s.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    s.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return s;
}

QString withDocumentBreaks(const QString& s) {
    return textcodec::convertLineBreaks(s, textcodec::LineEnding::LF);
}

} // namespace richtext
