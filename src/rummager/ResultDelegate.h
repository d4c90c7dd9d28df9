#pragma once
// Draws a result row: a file's path in bold, or a line with its number and each match
// marked; in a replace preview the match struck out in red with its replacement in green
// after it, as a word diff.

#include <QStyledItemDelegate>

namespace rummager {

class ResultDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

} // namespace rummager
