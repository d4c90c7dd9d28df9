#pragma once
// Finds and loads the web engine plugin, once per run: beside the program in a build tree, in
// PREFIX/lib/scrivlet/ when installed. It stays loaded until the program ends.

#include <QString>
#include <QStringList>

class PreviewEngineFactory;

namespace previewengine {

inline constexpr char pluginFileName[] = "scrivlet-webpreview.so";

// Where the plugin is looked for, in order.
QStringList candidates();
// Looks for the plugin at this path only (tests and benchmarks, whose programs live elsewhere).
void setPluginFile(const QString& path);

// The loaded plugin's factory, or nullptr with the reason in error.
PreviewEngineFactory* factory(QString* error);

// Whether the engine's sandbox would stop it: Chromium ends the whole program that starts it as
// root with its sandbox on. It is off with QTWEBENGINE_DISABLE_SANDBOX set, or --no-sandbox among
// QTWEBENGINE_CHROMIUM_FLAGS or the program's arguments.
bool sandboxStopsEngine(bool root, bool disableSandboxSet, const QString& chromiumFlags,
                        const QStringList& arguments);

} // namespace previewengine
