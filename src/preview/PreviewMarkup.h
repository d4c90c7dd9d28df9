#pragma once
// The copy of a page that the preview renders: every start tag carries the line (0-based) of
// the source it came from, so that a click finds its line and a line finds its element. The
// user's text never gets them. Tags are found as a browser's tokenizer finds them: not inside
// comments, CDATA sections, attribute values, or the text of script, style, textarea and title.

#include <QString>
#include <QUrl>

namespace previewmarkup {

// The attribute the rendered copy's start tags carry.
inline constexpr char lineAttribute[] = "data-scrivlet-line";

// The copy of the page that the preview renders: a line attribute right after the name of
// every start tag. Given a base (for a copy rendered from another place than the page's own),
// it also gets <base href=base> at the start of its head (after <head>, else after <html>,
// else after the doctype, else at the start), so that it resolves relative addresses as the
// page does; unless the page has a base of its own.
QString renderedCopy(const QString& html, const QUrl& base = QUrl());

// Whether a file of this name is a page the preview shows: .htm, .html, .shtml and .xhtml,
// in any case. A server's pages (.php, .asp) are not: what they show comes from the server.
bool isPagePath(const QString& path);

// Whether the page can be handed to the engine inline: inline pages travel as a data: address,
// which the engine caps at 2 MB once escaped.
bool fitsInline(const QString& html);

// Where an edit changed a text, in lines (0-based): the lines before firstLine are as they were;
// the lines after lastOldLine come back after the edit moved by shift lines.
struct LineChange {
    int firstLine = 0;
    int lastOldLine = 0;
    int shift = 0;
};
LineChange lineChange(const QString& before, const QString& after);

} // namespace previewmarkup
