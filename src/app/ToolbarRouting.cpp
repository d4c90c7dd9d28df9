#include "app/ToolbarRouting.h"

namespace ToolbarRouting {

namespace {

// A document's command: without an active document the no-document message shows.
Route onDocument(const char* button, Command command, const char* item = "") {
    return {QString::fromLatin1(button), QString::fromLatin1(item), command, true, true};
}

Route onMain(const char* button, Command command, const char* item = "", bool needsDocument = false,
             bool whileDocumentsOpen = false) {
    return {QString::fromLatin1(button), QString::fromLatin1(item), command, needsDocument,
            needsDocument || whileDocumentsOpen};
}

// Both lookups compare through this, so "align LEFT" finds "Align left".
bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

const QList<Route>& routes() {
    static const QList<Route> table{
        onDocument("Print", Command::Print),
        onDocument("View", Command::ViewFile),
        onMain("Preview", Command::Preview),
        onMain("Find", Command::Find, "", true),
        onDocument("Cut", Command::Cut),
        onDocument("Copy", Command::Copy),
        onDocument("Paste", Command::Paste),
        onDocument("Clear", Command::Delete),
        onDocument("Font", Command::Font),
        onDocument("Align left", Command::AlignLeft),
        onDocument("Align center", Command::AlignCenter),
        onDocument("Align right", Command::AlignRight),
        onDocument("Bold", Command::Bold),
        onDocument("Italics", Command::Italic),
        onDocument("Underline", Command::Underline),
        onDocument("Strikethru", Command::StrikeThru),
        onDocument("Bullet", Command::Bullet),
        onDocument("Protected", Command::Protect),
        onMain("Auto", Command::AutoCompleteToggle, "", false, true),
        onMain("New", Command::NewProject, "Project"),
        onMain("New", Command::New, "Document"),
        onMain("New", Command::NewRtf, "RtfDocument"),
        onMain("Open", Command::Open, "Project"),
        onMain("Open", Command::OpenFile, "Document"),
        onMain("Save", Command::SaveProject, "Project"),
        onDocument("Save", Command::SaveFile, "Document"),
        onDocument("Strip", Command::Strip, "CRLF"),
        onDocument("Strip", Command::StripBlanks, "Blanks"),
        onDocument("Strip", Command::StripASCII, "ASCII"),
        onMain("Quotes", Command::LoadQuotes, "Load"),
        onMain("Quotes", Command::FindQuote, "Find"),
        onMain("Quotes", Command::FindNextQuote, "Next"),
        onMain("Quotes", Command::Random, "Random"),
        onMain("Quotes", Command::CopyQuote, "Copy"),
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
