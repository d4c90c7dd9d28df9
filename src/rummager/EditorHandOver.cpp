#include "rummager/EditorHandOver.h"

#include "platform/SystemLauncher.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace rummager {

QString editorProgram(const QString& folder) {
    const QFileInfo beside(folder + QStringLiteral("/scrivlet"));
    if (beside.isFile() && beside.isExecutable()) return beside.absoluteFilePath();
    return QStandardPaths::findExecutable(QStringLiteral("scrivlet"));
}

bool openInEditor(const QString& editor, const QString& path, qint64 line) {
    if (editor.isEmpty()) return false;
    return SystemLauncher::launch(
        editor, SystemLauncher::quoteArgument(path + QLatin1Char(':') + QString::number(line)));
}

} // namespace rummager
