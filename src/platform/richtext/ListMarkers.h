#pragma once
// The markers of lists Qt cannot number (see rtf::ListShownStyleProperty), drawn where Qt
// draws its own: right of the list's indent, before the first line's text. The window and
// the printed page draw them alike.

class QColor;
class QPainter;
class QRectF;
class QTextDocument;

namespace richtext {

// Whether the document has lists whose markers are drawn here.
bool hasDrawnLists(const QTextDocument& document);
// Draws the markers of the paragraphs that meet area (in the document's coordinates, as the
// painter is) in text, unless a marker's text has a colour of its own.
void drawListMarkers(QPainter& painter, QTextDocument& document, const QRectF& area,
                     const QColor& text);

} // namespace richtext
