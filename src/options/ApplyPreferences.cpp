#include "options/ApplyPreferences.h"

#include "options/OptionsHost.h"

namespace options {

namespace {
QString boolText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}
} // namespace

QString internetText(const QString& typed, const QString& fallback) {
    // A text of blanks only is empty after trimming, so it takes the fallback too.
    const QString text = typed.trimmed();
    return text.isEmpty() ? fallback : text;
}

// Seven significant digits hide the tail that single precision leaves: 10.1 is held as about
// 10.1000004 and still written as "10.1".
QString fontText(const QString& name, double size) {
    // The size is held in single precision; written without a trailing ".0".
    return name + QLatin1Char(',') + QString::number(double(float(size)), 'g', 7);
}

void applyPreferences(const Preferences& chosen, OptionsHost& host) {
    Preferences p = host.preferences();
    p.autoLoadProject = chosen.autoLoadProject;
    p.reopenDocuments = chosen.reopenDocuments;
    p.saveWindowState = chosen.saveWindowState;
    host.saveSetting(QStringLiteral("SaveWindowState"), boolText(p.saveWindowState));
    p.tabs = chosen.tabs.trimmed();
    host.saveSetting(QStringLiteral("Tabs"), p.tabs);
    p.backColor = chosen.backColor;
    host.saveSetting(QStringLiteral("rtbBackColor"), QString::number(p.backColor));
    host.setPreferences(p);
    host.tabStopsChanged();

    p.fontName = chosen.fontName;
    if (chosen.fontSize > 0) p.fontSize = chosen.fontSize; // an empty size keeps the old one
    host.setPreferences(p);
    host.documentFontChanged();

    p.extensions = chosen.extensions.trimmed();
    if (p.extensions.isEmpty()) p.extensions = host.defaultExtensions();
    host.setPreferences(p);
    host.extensionsChanged();

    p.treeSync = chosen.treeSync;
    host.saveSetting(QStringLiteral("TreeSync"), boolText(p.treeSync));
    p.treeDelMethod = chosen.treeDelMethod;
    host.saveSetting(QStringLiteral("TreeDelMethod"), boolText(p.treeDelMethod));
    p.autoCopy = chosen.autoCopy;
    p.quoteFile = chosen.quoteFile;
    p.notesFile = chosen.notesFile;
    p.textBlocksFile = chosen.textBlocksFile;
    p.autoCompleteAtStartup = chosen.autoCompleteAtStartup;
    p.autoTagFile = chosen.autoTagFile;
    p.emailApp = internetText(chosen.emailApp, QStringLiteral("mailto:"));
    p.newsApp = internetText(chosen.newsApp, QStringLiteral("news://"));
    p.snewsApp = internetText(chosen.snewsApp, QStringLiteral("snews://"));
    p.ftpApp = internetText(chosen.ftpApp, QStringLiteral("FTP://"));
    host.setPreferences(p);

    host.saveSetting(QStringLiteral("AutoLoadProject"), boolText(p.autoLoadProject));
    host.saveSetting(QStringLiteral("Font"), fontText(p.fontName, p.fontSize));
    host.saveSetting(QStringLiteral("Extensions"), p.extensions);
    host.saveSetting(QStringLiteral("AutoCopy"), boolText(p.autoCopy));
    host.saveSetting(QStringLiteral("QuoteFile"), p.quoteFile);
    host.saveSetting(QStringLiteral("NotesFile"), p.notesFile);
    host.saveSetting(QStringLiteral("TextBlocks"), p.textBlocksFile);
    host.saveSetting(QStringLiteral("AutoCompleteAtStartup"), boolText(p.autoCompleteAtStartup));
    host.saveSetting(QStringLiteral("AutoTagFile"), p.autoTagFile);
    host.saveSetting(QStringLiteral("EmailApp"), p.emailApp);
    host.saveSetting(QStringLiteral("NewsApp"), p.newsApp);
    host.saveSetting(QStringLiteral("SNewsApp"), p.snewsApp);
    host.saveSetting(QStringLiteral("FTPApp"), p.ftpApp);

    // After the classic keys: whether RTF documents opened from now on show hidden text.
    rtf::setShowHiddenByDefault(chosen.showHiddenText);
    host.saveSetting(QStringLiteral("ShowHiddenText"), boolText(chosen.showHiddenText));
    // The spelling language: what documents show is checked again in it.
    p.spellingLanguage = chosen.spellingLanguage;
    host.setPreferences(p);
    host.saveSetting(QStringLiteral("SpellingLanguage"), p.spellingLanguage);
    host.saveSetting(QStringLiteral("ReopenDocuments"), boolText(p.reopenDocuments));
}

} // namespace options
