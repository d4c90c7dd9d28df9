#pragma once
// A rich document is laid out in the pixels of the screen: its fonts' pixel sizes and its
// indents, spacing and tab stops (converted from twips) are the screen's. On a device of
// another resolution (a printer) it is drawn through a painter scaled to the screen's pixels.

class QFont;
class QPainter;

namespace richtext {

double screenDpi(); // the primary screen's logical resolution

// The font to give painter for text drawn beside the layout's at the size the layout has
// it: a device of another resolution sizes a font in its own pixels, which the painter's
// scale would enlarge again.
QFont fontForPainter(const QFont& font, const QPainter& painter);

} // namespace richtext
