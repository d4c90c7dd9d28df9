#pragma once
// The bar above a plain document whose very long lines are shown split into rows: it says so,
// and that the file keeps each line whole. The user can close it.

#include <QFrame>

class QLabel;

class LongLinesNotice : public QFrame {
    Q_OBJECT
public:
    explicit LongLinesNotice(QWidget* parent = nullptr);
    // The number of lines split, the size above which a line is split and the row size.
    void setLines(int count, long splitAbove, long rowBytes);
    int lines() const { return count; }
    QString text() const;

private:
    QLabel* label;
    int count = 0;
};
