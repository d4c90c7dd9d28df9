#pragma once
// Handing a document or a read-only shortcut to its associated application, with the
// "Open with" dialog when the desktop has none. Neither ever runs the file: a program or
// script is refused with a message (SystemLauncher::open).

#include <QString>

class QWidget;

namespace DocumentLaunch {

// Opens a read-only shortcut: the path itself, then the path cut before ".LNK" (which is
// also returned in path), then the "Open with" dialog.
void openReadOnlyShortcut(QWidget* owner, QString& path);

// Shows a document in its associated application, or offers the "Open with" dialog.
void viewInExternalApplication(QWidget* owner, const QString& path);

} // namespace DocumentLaunch
