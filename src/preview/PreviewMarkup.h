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

// The page with a line attribute added right after the name of every start tag.
QString withLineMarkers(const QString& html);

// The page with <base href=base> at the start of its head (after <head>, else after <html>,
// else after the doctype, else at the start), so that a copy rendered from elsewhere resolves
// relative addresses as the original does. A page with a base of its own comes back unchanged.
QString withBase(const QString& html, const QUrl& base);

// Whether the page can be handed to the engine inline: inline pages travel as a data: address,
// which the engine caps at 2 MB once escaped.
bool fitsInline(const QString& html);

} // namespace previewmarkup
