#include "app/ToolbarRouting.h"

namespace ToolbarRouting {

namespace {

Route onDocument(const char* button, const char* operation, const char* item = "") {
    return {QString::fromLatin1(button), QString::fromLatin1(item), true, true,
            QString::fromLatin1(operation)};
}

Route onMain(const char* button, const char* operation, const char* item = "",
             bool needsDocument = false) {
    return {QString::fromLatin1(button), QString::fromLatin1(item), false, needsDocument,
            QString::fromLatin1(operation)};
}

bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

const QList<Route>& routes() {
    static const QList<Route> table{
        onDocument("Print", "mnuPrint_Click"),
        onDocument("View", "mnuViewFile_Click"),
        onMain("Find", "mnuFind_Click", "", true),
        onDocument("Cut", "mnuCut_Click"),
        onDocument("Copy", "mnuCopy_Click"),
        onDocument("Paste", "mnuPaste_Click"),
        onDocument("Clear", "mnuDelete_Click"),
        onDocument("Font", "mnuFont_Click"),
        onDocument("Align left", "mnuAlignLeft_Click"),
        onDocument("Align center", "mnuAlignCenter_Click"),
        onDocument("Align right", "mnuAlignRight_Click"),
        onDocument("Bold", "mnuBold_Click"),
        onDocument("Italics", "mnuItalic_Click"),
        onDocument("Underline", "mnuUnderline_Click"),
        onDocument("Strikethru", "mnuStrikeThru_Click"),
        onDocument("Bullet", "mnuBullet_Click"),
        onDocument("Protected", "mnuProtect_Click"),
        onMain("Auto", "mnuAutoCompleteToggle_Click"),
        onMain("New", "mnuNewProject_Click", "Project"),
        onMain("New", "mnuNew_Click", "Document"),
        onMain("Open", "mnuopen_Click", "Project"),
        onMain("Open", "mnuOpenFile_Click", "Document"),
        onMain("Save", "mnuSaveProject_click", "Project"),
        onDocument("Save", "mnuSaveFile_Click", "Document"),
        onDocument("Strip", "mnuStrip_Click", "CRLF"),
        onDocument("Strip", "mnuStripBlanks_Click", "Blanks"),
        onDocument("Strip", "mnuStripASCII_Click", "ASCII"),
        onMain("Quotes", "mnuLoadQuotes_Click", "Load"),
        onMain("Quotes", "mnuFindQuote_Click", "Find"),
        onMain("Quotes", "mnuFindNextQuote_Click", "Next"),
        onMain("Quotes", "mnuRandom_Click", "Random"),
        onMain("Quotes", "mnuCopyQuote_Click", "Copy"),
    };
    return table;
}

std::optional<Route> forButton(const QString& key) {
    for (const Route& r : routes())
        if (r.item.isEmpty() && same(r.button, key)) return r;
    return std::nullopt;
}

std::optional<Route> forItem(const QString& buttonKey, const QString& itemKey) {
    for (const Route& r : routes())
        if (!r.item.isEmpty() && same(r.button, buttonKey) && same(r.item, itemKey)) return r;
    return std::nullopt;
}

} // namespace ToolbarRouting
