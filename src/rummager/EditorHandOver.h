#pragma once
// Opening a result in the editor: `scrivlet FILE:LINE`, which a running editor takes over
// and a new one opens. The editor is looked for beside this program, then on PATH.

#include <QString>

namespace rummager {

// The editor's program: `folder`/scrivlet when it is there, else scrivlet on PATH, else "".
QString editorProgram(const QString& folder);

// Starts the editor on the file at the line, through the platform's launch seam; false when
// there is no editor or it did not start.
bool openInEditor(const QString& editor, const QString& path, qint64 line);

} // namespace rummager
