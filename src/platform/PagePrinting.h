#pragma once
// Printing a text control's selection, or all of it when nothing is selected, on pages with
// margins of 2 cm and the page number in the footer. Plain documents print through
// QScintilla's own page formatter in the document font and syntax colours; rich documents
// with their formatting through their QTextDocument's layout.

#include <functional>

class QPagedPaintDevice;
class QPrinter;

namespace richtext {
class RichTextBox;
}

namespace printing {

constexpr double MarginCm = 2.0;

// Told the share done (0 to 1) after each page; returning false stops the printing.
using Progress = std::function<bool(double done)>;

struct Result {
    int pages = 0;
    bool cancelled = false;
    bool failed = false; // the device could not be opened
};

// Prints the selection, or the whole document, onto device; opens and ends the job itself.
Result print(richtext::RichTextBox& box, QPagedPaintDevice& device, const Progress& progress = {});

// The printer the print dialog opens on, kept for the whole run (tests point it at a file).
QPrinter& currentPrinter();

} // namespace printing
