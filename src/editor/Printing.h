#pragma once
// The print commands of a document window: the print dialog, the print preview and the
// export as PDF, over the page printing of the text control (platform/PagePrinting.h).

#include "platform/PagePrinting.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QPagedPaintDevice;
class QWidget;

namespace richtext {
class RichTextBox;
}

// The print commands of one document window.
class DocumentPrinting : public QObject {
    Q_OBJECT
public:
    // caption: the document's identity, its path or "Untitled:" + slot.
    DocumentPrinting(QWidget* window, richtext::RichTextBox* box, std::function<QString()> caption);

public slots:
    // The print dialog, then the selection or the whole document on the chosen printer.
    void mnuPrint_Click();
    void mnuPrintPreview_Click();
    // A save dialog, then the same pages as a PDF file.
    void mnuExportPdf_Click();

private:
    printing::Result printWithProgress(QPagedPaintDevice& device);
    QWidget* window;
    QPointer<richtext::RichTextBox> box;
    std::function<QString()> caption;
};
