#pragma once
// Confirming the Defaults dialog: the chosen values go into memory, the ones that act at
// once are applied, and the keys are written, in a fixed order.

#include "options/Preferences.h"

#include <QString>

class OptionsHost;

namespace options {

// The Internet texts trimmed, an empty one replaced by its default protocol.
QString internetText(const QString& typed, const QString& fallback);
// "Font": name, a comma, the size in plain decimal ("10", "10.5").
QString fontText(const QString& name, double size);

// chosen holds the controls' contents as the dialog shows them (untrimmed).
void applyPreferences(const Preferences& chosen, OptionsHost& host);

} // namespace options
