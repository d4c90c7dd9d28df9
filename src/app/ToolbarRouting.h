#pragma once
// Where each main-toolbar button and drop-down item sends its click: an operation of the
// active document, or one of the main window (which may need a document all the same).

#include "app/Commands.h"

#include <QList>
#include <QString>
#include <optional>

namespace ToolbarRouting {

struct Route {
    QString button;
    QString item; // empty for the button's face
    Command command;
    bool needsDocument; // without an active document the no-document message shows
    // Enabled only while documents are open: every document button, and "Auto" too, which
    // otherwise works without an active document (beside a side window).
    bool whileDocumentsOpen;
};

// The buttons and items that run a command; the faces of drop-down buttons run none.
const QList<Route>& routes();
// Keys compare without regard to case.
std::optional<Route> forButton(const QString& key);
std::optional<Route> forItem(const QString& buttonKey, const QString& itemKey);

} // namespace ToolbarRouting
