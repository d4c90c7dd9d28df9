#pragma once
// The bar above a document whose file is not text: it says that the file opened read-only
// and lets the user allow editing. Saving then writes back every byte that was not edited.

#include <QFrame>

class QPushButton;

class BinaryFileNotice : public QFrame {
    Q_OBJECT
public:
    explicit BinaryFileNotice(QWidget* parent = nullptr);
    QPushButton* allowButton() const { return allow; }

signals:
    void editingAllowed();

private:
    QPushButton* allow;
};
