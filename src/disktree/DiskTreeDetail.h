#pragma once
// What the parts of the disk tree share: the node pictures, the name order and the busy pointer.

#include "disktree/DiskTree.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QString>
#include <QTreeWidgetItem>
#include <QWidget>

namespace DiskTreeDetail {

inline const QString CrLf = QStringLiteral("\r\n");
inline const char* const ImageKeys[] = {"root", "closed", "open", "leaf"};
enum Image { Root, Closed, Open, Leaf };
// Marks a node whose name the system's encoding cannot give back; no file operation can
// reach it by that name.
inline constexpr int UndecodableRole = Qt::UserRole + 10;

// Names in the order the tree keeps them: without regard to case, then by case.
inline bool lessName(const QString& a, const QString& b) {
    const QString fa = a.toCaseFolded(), fb = b.toCaseFolded();
    return fa != fb ? fa < fb : a < b;
}

inline int imageIndex(const QTreeWidgetItem* item) {
    return item ? int(item->data(0, DiskTree::StateRole).toULongLong() & 3) : -1;
}

class BusyPointer {
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};

inline int twipsPerPixel(const QWidget* widget) {
    const int dpi = widget ? widget->logicalDpiY() : 96;
    return qMax(1, 1440 / qMax(1, dpi));
}

// A name the system cannot give back is refused before any operation tries it.
inline bool refuseUndecodable(QWidget* owner, const QTreeWidgetItem* item) {
    if (!item || !item->data(0, UndecodableRole).toBool()) return false;
    Dialogs::fileError(owner, QStringLiteral("Error: "), DiskTree::keyOf(item),
                       QStringLiteral("The name is not valid UTF-8, so it cannot be reached by "
                                      "this name. Rename it with a file manager first."));
    return true;
}

} // namespace DiskTreeDetail
