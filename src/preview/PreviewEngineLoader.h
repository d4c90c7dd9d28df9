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

} // namespace previewengine
