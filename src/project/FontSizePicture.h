#pragma once
// The small picture beside the project list: a click with the left button enlarges the
// list's font, any other button swaps the add and remove images.

#include <QWidget>

class FontSizePicture : public QWidget {
    Q_OBJECT
public:
    explicit FontSizePicture(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {22, 22}; }

signals:
    void pressed(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
