#include "preview/PreviewEngineLoader.h"

#include "preview/PreviewEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>
#include <unistd.h>

namespace previewengine {

namespace {

QString& overridePath() {
    static QString path;
    return path;
}

} // namespace

QStringList candidates() {
    if (!overridePath().isEmpty()) return {overridePath()};
    const QString dir = QCoreApplication::applicationDirPath();
    return {
        dir + u'/' + QLatin1String(pluginFileName),
        QDir::cleanPath(dir + QStringLiteral("/../lib/scrivlet/") + QLatin1String(pluginFileName))};
}

void setPluginFile(const QString& path) {
    overridePath() = path;
}

bool sandboxStopsEngine(bool root, bool disableSandboxSet, const QString& chromiumFlags,
                        const QStringList& arguments) {
    if (!root || disableSandboxSet) return false;
    const QString off = QStringLiteral("--no-sandbox");
    return !chromiumFlags.split(u' ', Qt::SkipEmptyParts).contains(off) && !arguments.contains(off);
}

PreviewEngineFactory* factory(QString* error) {
    // Loaded once and kept: the engine cannot be unloaded from a running program. A failure is
    // not kept, so that a plugin installed meanwhile is found the next time.
    static QPluginLoader* loader = nullptr;
    static PreviewEngineFactory* loaded = nullptr;
    if (loaded) return loaded;
    if (sandboxStopsEngine(geteuid() == 0, qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"),
                           qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS"),
                           QCoreApplication::arguments())) {
        if (error)
            *error = QCoreApplication::translate(
                "PreviewPane", "run by the root user, the web engine needs its sandbox off: "
                               "start the program with QTWEBENGINE_DISABLE_SANDBOX=1 set.");
        return nullptr;
    }
    const QStringList places = candidates();
    for (const QString& path : places) {
        if (!QFileInfo::exists(path)) continue;
        loader = new QPluginLoader(path);
        loaded = qobject_cast<PreviewEngineFactory*>(loader->instance());
        if (loaded) return loaded;
        if (error) *error = loader->errorString();
        delete loader;
        loader = nullptr;
        return nullptr;
    }
    if (error)
        *error = QCoreApplication::translate("PreviewPane", "%1 was not found.")
                     .arg(places.join(QCoreApplication::translate("PreviewPane", " or ")));
    return nullptr;
}

} // namespace previewengine
