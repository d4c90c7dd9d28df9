#pragma once
// LibreOffice as the reference reader of our RTF: converts files in one headless run with a
// profile and per-user folders of its own, so the tests never touch the user's.

#include <QString>
#include <QStringList>

namespace libreoffice {

// The soffice program, or empty when LibreOffice is not installed.
QString program();

// Converts every input into outDir ("html", "txt", "rtf:Rich Text Format" ...), each keeping
// its base name. `work` is a folder for LibreOffice's profile. False when LibreOffice is
// missing, did not finish in time or failed.
bool convert(const QStringList& inputs, const QString& format, const QString& outDir,
             const QString& work, int timeoutMs = 240000);

} // namespace libreoffice
