#include "rummager/ResultDelegate.h"

#include "rummager/ResultsModel.h"

#include <QApplication>
#include <QPainter>
#include <QPoint>

namespace rummager {

namespace {

const QColor MatchBack(255, 225, 100);
const QColor RemovedBack(255, 200, 200);
const QColor RemovedText(160, 0, 0);
const QColor AddedBack(190, 240, 190);
const QColor AddedText(0, 110, 0);

struct Run {
    QString text;
    QColor back;   // invalid: none
    QColor colour; // invalid: the row's own
    bool struck = false;
};

} // namespace

void ResultDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    if (index.data(ResultsModel::KindRole).toInt() == 0) {
        QStyleOptionViewItem o = option;
        o.font.setBold(true);
        QStyledItemDelegate::paint(painter, o, index);
        return;
    }
    // The background, focus and check box as usual, without the text.
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    o.text.clear();
    QStyle* style = o.widget ? o.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);
    QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &o, o.widget);

    painter->save();
    painter->setClipRect(area);
    const QFontMetrics fm(option.font);
    const bool selected = option.state & QStyle::State_Selected;
    const QColor normal =
        option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    // The line number, grey, in a column of its own.
    const QString number = index.data(ResultsModel::LineNumberRole).toString();
    const int numberWidth = fm.horizontalAdvance(QStringLiteral("000000"));
    painter->setPen(selected ? normal : option.palette.color(QPalette::Disabled, QPalette::Text));
    painter->drawText(QRect(area.left(), area.top(), numberWidth, area.height()),
                      Qt::AlignRight | Qt::AlignVCenter, number);
    area.setLeft(area.left() + numberWidth + fm.horizontalAdvance(QLatin1Char(' ')) * 2);

    const QString text = index.data(ResultsModel::TextRole).toString();
    const QList<QPoint> spans = index.data(ResultsModel::SpansRole).value<QList<QPoint>>();
    const QVariant replacement = index.data(ResultsModel::ReplacementRole);
    QList<Run> runs;
    int at = 0;
    for (const QPoint& span : spans) {
        runs.append({text.mid(at, span.x() - at), {}, {}, false});
        const QString matched = text.mid(span.x(), span.y() - span.x());
        if (replacement.isValid()) {
            runs.append({matched, RemovedBack, RemovedText, true});
            runs.append({replacement.toString(), AddedBack, AddedText, false});
        } else {
            runs.append({matched, MatchBack, QColor(Qt::black), false});
        }
        at = span.y();
    }
    runs.append({text.mid(at), {}, {}, false});

    // A match far into a long line: the start gives way so the match is seen.
    int skip = 0;
    if (!spans.isEmpty()) {
        const int before = fm.horizontalAdvance(text.left(spans.first().x()));
        if (before > area.width() / 3 || index.data(ResultsModel::ClippedBeforeRole).toBool()) {
            const QString ellipsis = QString(QChar(0x2026));
            painter->setPen(normal);
            painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, ellipsis);
            const int room = area.width() / 3;
            const QString head = text.left(spans.first().x());
            int keep = head.size();
            while (keep > 0 && fm.horizontalAdvance(head.right(keep)) > room)
                keep = keep * 3 / 4;
            skip = head.size() - keep;
            area.setLeft(area.left() + fm.horizontalAdvance(ellipsis));
        }
    }
    int x = area.left();
    for (Run& run : runs) {
        if (skip > 0) {
            const int cut = std::min<int>(skip, int(run.text.size()));
            run.text.remove(0, cut);
            skip -= cut;
        }
        if (run.text.isEmpty() || x > area.right()) continue;
        QFont font = option.font;
        font.setStrikeOut(run.struck);
        painter->setFont(font);
        const int width = QFontMetrics(font).horizontalAdvance(run.text);
        const QRect box(x, area.top() + 1, width, area.height() - 2);
        if (run.back.isValid()) painter->fillRect(box, run.back);
        painter->setPen(run.colour.isValid() ? run.colour : normal);
        painter->drawText(QRect(x, area.top(), width + 1, area.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, run.text);
        x += width;
    }
    painter->restore();
}

} // namespace rummager
