#include "editor/Printing.h"

#include "platform/Dialogs.h"
#include "platform/RichTextBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QSaveFile>
#include <QScreen>

DocumentPrinting::DocumentPrinting(QWidget* window, richtext::RichTextBox* box,
                                   std::function<QString()> caption)
    : QObject(window), window(window), box(box), caption(std::move(caption)) {}

printing::Result DocumentPrinting::printWithProgress(QPagedPaintDevice& device) {
    // The fraction done is shown in thousandths: 0.25 becomes 250 of 1000.
    QProgressDialog progress(QStringLiteral("Printing ") + caption() + QStringLiteral("..."),
                             QStringLiteral("Cancel"), 0, 1000, window);
    // Events are processed between pages, so this keeps the user from working in the window while
    // its job is running.
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // Without these two the dialog would reset and close itself on reaching the maximum; now it
    // stays until this function returns.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const printing::Result result = printing::print(*box, device, [&progress](double done) {
        progress.setValue(qRound(done * 1000));
        // The job runs in the UI thread, so a click on Cancel arrives only if events are handled
        // here.
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    });
    // Override cursors form a stack, so each one set needs exactly one restore.
    QApplication::restoreOverrideCursor();
    return result;
}

void DocumentPrinting::mnuPrint_Click() {
    if (!box) return;
    QPrinter& printer = printing::currentPrinter();
    if (!Dialogs::print(window, &printer, box->selLength() != 0)) return;
    const printing::Result result = printWithProgress(printer);
    // A cancelled job ends without a message. The error names the output file when printing to a
    // file, and the printer otherwise.
    if (result.failed) {
        const QString name =
            printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
        Dialogs::fileError(window, QStringLiteral("Error: "), name,
                           QStringLiteral("The print job could not be started."));
    }
}

void DocumentPrinting::mnuPrintPreview_Click() {
    if (!box) return;
    QPrintPreviewDialog preview(&printing::currentPrinter(), window);
    // Big enough to read a page.
    if (const QScreen* screen = window->screen()) preview.resize(screen->availableSize() * 0.8);
    // The preview asks again whenever it needs its pages anew, for instance after a change of
    // orientation, so box is tested on each request and not only at the start.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) {
        if (box) printing::print(*box, *printer);
    });
    Dialogs::exec(&preview);
}

void DocumentPrinting::mnuExportPdf_Click() {
    if (!box) return;
    const QString name = caption();
    const QFileInfo info(name);
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Export as PDF");
    request.filter = QStringLiteral("PDF Files (*.pdf)|*.pdf|All Files|*.*");
    request.defaultExtension = QStringLiteral(".pdf");
    // A caption beginning with "Untitled" gives no folder to use. Otherwise the PDF goes beside
    // the document, and only the last suffix is replaced: /docs/notes.v2.rtf proposes
    // /docs/notes.v2.pdf.
    request.fileName = name.startsWith(QLatin1String("Untitled"))
                           ? QStringLiteral("Untitled.pdf")
                           : info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
                                 QStringLiteral(".pdf");
    request.flags = Dialogs::ConfirmOverwrite | Dialogs::HideReadOnly;
    const QString path = Dialogs::saveFile(window, request);
    if (path.isEmpty()) return;
    // Through a temporary file: a cancelled or failed export leaves an older file as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        Dialogs::fileError(window, QStringLiteral("Error: "), path, out.errorString());
        return;
    }
    printing::Result result;
    {
        // The inner block ends the writer's life before the file is committed or withdrawn, so
        // nothing is written to it afterwards.
        QPdfWriter writer(&out);
        // Layout and resolution must be set before painting starts, as the page geometry is
        // computed from them.
        writer.setPageLayout(printing::currentPrinter().pageLayout());
        writer.setResolution(printing::currentPrinter().resolution());
        writer.setTitle(QFileInfo(name).fileName());
        writer.setCreator(Dialogs::applicationTitle());
        result = printWithProgress(writer);
    }
    if (result.cancelled || result.failed) {
        // After cancelWriting, commit only discards the temporary file. It returns false by
        // design, so the result is not checked.
        out.cancelWriting();
        out.commit();
        if (result.failed)
            Dialogs::fileError(window, QStringLiteral("Error: "), path,
                               QStringLiteral("The PDF file could not be written."));
        return;
    }
    // The chosen path is replaced only at this point; an earlier write error, such as a full disk,
    // also surfaces here.
    if (!out.commit())
        Dialogs::fileError(window, QStringLiteral("Error: "), path, out.errorString());
}
