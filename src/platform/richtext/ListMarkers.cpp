#include "platform/richtext/ListMarkers.h"

#include "platform/richtext/ScreenUnits.h"
#include "platform/rtf/Rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>

namespace richtext {

bool hasDrawnLists(const QTextDocument& document) {
    return document.property(rtf::DrawnListsProperty).toBool();
}

void drawListMarkers(QPainter& painter, QTextDocument& document, const QRectF& area,
                     const QColor& text) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    rtf::ListNumbering numbering;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        QTextList* list = b.textList();
        if (!list) continue;
        const QString marker = numbering.marker(b); // every item counts, shown or not
        if (list->format().style() != QTextListFormat::ListStyleUndefined || marker.isEmpty())
            continue;
        const QRectF r = layout->blockBoundingRect(b);
        if (r.bottom() < area.top()) continue;
        if (r.top() > area.bottom()) break;
        const QTextLine line = b.layout()->lineCount() > 0 ? b.layout()->lineAt(0) : QTextLine();
        if (!line.isValid()) continue;
        const QTextCharFormat cf =
            b.begin().atEnd() ? b.charFormat() : b.begin().fragment().charFormat();
        const QFontMetricsF metrics(cf.font());
        const qreal x = r.x() + line.x() - metrics.horizontalAdvance(marker + QLatin1Char(' '));
        painter.setFont(fontForPainter(cf.font(), painter));
        painter.setPen(cf.hasProperty(QTextFormat::ForegroundBrush) ? cf.foreground().color()
                                                                    : text);
        painter.drawText(QPointF(x, r.y() + line.y() + line.ascent()), marker);
    }
}

} // namespace richtext
