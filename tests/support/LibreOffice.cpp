/*
 * Finds soffice on the search path and runs it once over all inputs, with its home, caches and
 * profile redirected below the work folder.
 */
#include "LibreOffice.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace libreoffice {

QString program() {
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

bool convert(const QStringList& inputs, const QString& format, const QString& outDir,
             const QString& work, int timeoutMs) {
    const QString soffice = program();
    if (soffice.isEmpty()) return false;
    QDir().mkpath(outDir);
    QProcess lo;
    // The process runs inside work while mkpath resolves against the test's own directory, so
    // relative inputs or a relative outDir would not mean the same place to both.
    lo.setWorkingDirectory(work);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), work);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), work + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), work + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), work + QStringLiteral("/cache"));
    lo.setProcessEnvironment(env);
    lo.start(soffice, QStringList{QStringLiteral("-env:UserInstallation=file://") + work +
                                      QStringLiteral("/profile"),
                                  QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                  format, QStringLiteral("--outdir"), outDir} +
                          inputs);
    return lo.waitForFinished(timeoutMs) && lo.exitStatus() == QProcess::NormalExit &&
           lo.exitCode() == 0;
}

} // namespace libreoffice
