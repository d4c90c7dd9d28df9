/*
 * Prints a text box's document, or only its selection when there is one, to a paged paint device:
 * a printer, a preview or a PDF writer. The three commands of DocumentPrinting end in
 * printing::print, which takes the Scintilla or the QTextEdit path according to the box's editor
 * widget. Both paths draw from a copy, share the page geometry and the page number, and report the
 * fraction done between pages; a false answer from the callback stops the job. The Result carries
 * the page count and the cancelled and failed flags back, and the print and PDF commands turn a
 * failure into a message.
 */
#include "editor/Printing.h"

#include "platform/Dialogs.h"
#include "platform/RichTextBox.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QSaveFile>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextFrame>
#include <Qsci/qsciscintilla.h>
#include <memory>

namespace printing {

namespace {

// Where the text and the page number go, in the painter's coordinates (device pixels from
// the corner of the device's paintable area).
struct PageGeometry {
    // The whole sheet; its corner has negative coordinates when the device cannot paint up to the
    // edge.
    QRectF paper;
    QRectF body;
    // The upper half of the bottom margin.
    QRectF footer;
};

PageGeometry geometry(const QPagedPaintDevice& device) {
    const QPageLayout layout = device.pageLayout();
    const int dpiX = device.logicalDpiX();
    const int dpiY = device.logicalDpiY();
    const QRectF full = layout.fullRectPoints();
    const QRectF paint = layout.paintRectPoints();
    // Points to device pixels, then measured from the paintable area's corner.
    const double sx = dpiX / 72.0, sy = dpiY / 72.0;
    // With 18 unpaintable points at the left and 600 dpi, the sheet starts at -18 * 600 / 72 =
    // -150 pixels.
    const QRectF paper((full.left() - paint.left()) * sx, (full.top() - paint.top()) * sy,
                       full.width() * sx, full.height() * sy);
    // The margin counts from the edge of the sheet, not of the paintable area, so the text sits at
    // the same place whatever the device leaves unpaintable.
    const double mx = MarginCm / 2.54 * dpiX;
    const double my = MarginCm / 2.54 * dpiY;
    PageGeometry g;
    g.paper = paper;
    g.body = paper.adjusted(mx, my, -mx, -my);
    g.footer = QRectF(g.body.left(), g.body.bottom(), g.body.width(), my / 2);
    return g;
}

void drawPageNumber(QPainter& painter, const PageGeometry& g, int page) {
    painter.save();
    // The footer lies below the body, so a clip still set for the text would cut the number off.
    painter.setClipping(false);
    QFont font = QApplication::font();
    font.setPointSizeF(9);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(g.footer, Qt::AlignHCenter | Qt::AlignBottom, QString::number(page));
    painter.restore();
}

// The layout of Scintilla's page formatter (SCI_FORMATRANGE); surfaces are QPainters here.
struct ScintillaRectangle {
    int left, top, right, bottom;
};
// Handed to Scintilla as a bare pointer, so the order and types of the members must match its own
// structure. Positions count bytes, and cpMax is exclusive.
struct ScintillaRangeToFormat {
    void* hdc;
    void* hdcTarget;
    ScintillaRectangle rc;
    ScintillaRectangle rcPage;
    struct {
        long cpMin, cpMax;
    } chrg;
};

ScintillaRectangle toScintilla(const QRectF& r) {
    // toAlignedRect rounds outwards. QRect's right() is the last pixel inside, while Scintilla
    // takes the edge after it: a rectangle from 0 to 100 has right() 99 and is passed as 100.
    const QRect i = r.toAlignedRect();
    return {i.left(), i.top(), i.right() + 1, i.bottom() + 1};
}

// Also read by Scintilla through a bare pointer; the caller owns the buffer, which must have room
// for the whole range.
struct ScintillaTextRange {
    struct {
        long cpMin, cpMax;
    } chrg;
    char* lpstrText;
};

// The text to print, with the styles it shows, in an editor of its own: the page formatter
// prints whole lines, and a selection prints only itself; line numbers stay on the screen.
std::unique_ptr<QsciScintilla> printCopy(QsciScintilla& source, long from, long to) {
    using Base = QsciScintillaBase;
    auto copy = std::make_unique<QsciScintilla>();
    // With the container lexer no built-in lexer restyles the copy, so the style bytes added at
    // the end stay as they are.
    copy->SendScintilla(Base::SCI_SETLEXER, Base::SCLEX_CONTAINER);
    // The text is copied as bytes, so the copy needs the same code page to read the same
    // characters.
    copy->SendScintilla(Base::SCI_SETCODEPAGE, source.SendScintilla(Base::SCI_GETCODEPAGE));
    copy->SendScintilla(Base::SCI_SETTABWIDTH, source.SendScintilla(Base::SCI_GETTABWIDTH));
    // Sets all five of Scintilla's default margins to no width, which leaves the full body width
    // to the text.
    for (int margin = 0; margin < 5; ++margin)
        copy->SendScintilla(Base::SCI_SETMARGINWIDTHN, margin, 0L);
    for (unsigned long style = 0; style <= Base::STYLE_MAX; ++style) {
        // Carries one property of the current style from the source to the copy.
        auto take = [&](int get, int set) {
            copy->SendScintilla(set, style, source.SendScintilla(get, style));
        };
        char name[128] = {};
        source.SendScintilla(Base::SCI_STYLEGETFONT, style, name);
        copy->SendScintilla(Base::SCI_STYLESETFONT, style, name);
        // Sizes are in hundredths of a point, so a 9.5 point font is carried over as 950.
        take(Base::SCI_STYLEGETSIZEFRACTIONAL, Base::SCI_STYLESETSIZEFRACTIONAL);
        take(Base::SCI_STYLEGETWEIGHT, Base::SCI_STYLESETWEIGHT);
        take(Base::SCI_STYLEGETITALIC, Base::SCI_STYLESETITALIC);
        take(Base::SCI_STYLEGETUNDERLINE, Base::SCI_STYLESETUNDERLINE);
        take(Base::SCI_STYLEGETFORE, Base::SCI_STYLESETFORE);
        take(Base::SCI_STYLEGETBACK, Base::SCI_STYLESETBACK);
        take(Base::SCI_STYLEGETEOLFILLED, Base::SCI_STYLESETEOLFILLED);
        take(Base::SCI_STYLEGETCASE, Base::SCI_STYLESETCASE);
        take(Base::SCI_STYLEGETCHARACTERSET, Base::SCI_STYLESETCHARACTERSET);
        take(Base::SCI_STYLEGETVISIBLE, Base::SCI_STYLESETVISIBLE);
    }
    // Scintilla styles text as it is needed, so parts not yet displayed may have no styles; this
    // forces them before they are read.
    source.SendScintilla(Base::SCI_COLOURISE, from, to);
    // Each text byte is followed by its style byte, and two zero bytes end the buffer: 10 bytes of
    // text need 22.
    QByteArray styled(2 * (to - from) + 2, '\0');
    ScintillaTextRange range{{from, to}, styled.data()};
    source.SendScintilla(Base::SCI_GETSTYLEDTEXT, 0UL, static_cast<void*>(&range));
    // The length counts text and style bytes together, without the two closing zeros.
    copy->SendScintilla(Base::SCI_ADDSTYLEDTEXT, (unsigned long)(styled.size() - 2),
                        styled.constData());
    return copy;
}

Result printPlain(QsciScintilla& source, QPagedPaintDevice& device, const Progress& progress) {
    Result result;
    long from = long(source.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
    long to = long(source.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND));
    // With nothing selected the whole document is printed.
    if (from == to) {
        from = 0;
        to = long(source.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    }
    QPainter painter;
    // Fails before the copy is made, so a device that cannot start costs little and yields no
    // pages.
    if (!painter.begin(&device)) {
        result.failed = true;
        return result;
    }
    const std::unique_ptr<QsciScintilla> editor = printCopy(source, from, to);
    const PageGeometry g = geometry(device);
    // Syntax colours on white paper, whatever the window's background.
    editor->SendScintilla(QsciScintillaBase::SCI_SETPRINTCOLOURMODE,
                          QsciScintillaBase::SC_PRINT_COLOURONWHITE);
    editor->SendScintilla(QsciScintillaBase::SCI_SETPRINTWRAPMODE, QsciScintillaBase::SC_WRAP_WORD);
    ScintillaRangeToFormat range{};
    range.hdc = range.hdcTarget = &painter;
    range.rc = toScintilla(g.body);
    range.rcPage = toScintilla(g.paper);
    // Positions from here on are those of the copy, which starts at 0: a selection from 1200 to
    // 1500 gives an end of 300.
    const long end = long(editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    long at = 0;
    for (;;) {
        range.chrg.cpMin = at;
        range.chrg.cpMax = end;
        // The 1 asks for drawing instead of mere measuring. The answer is the position of the
        // first character that did not fit, where the next page starts.
        const long next = long(editor->SendScintilla(QsciScintillaBase::SCI_FORMATRANGE, 1,
                                                     static_cast<void*>(&range)));
        // Runs before the end test, so an empty document still gives one numbered page.
        drawPageNumber(painter, g, ++result.pages);
        // A page that takes nothing would repeat for ever.
        if (next <= at || next >= end) break;
        at = next;
        // Asked only when more text follows, and before newPage, so a cancelled job does not end
        // in a blank sheet.
        if (progress && !progress(double(at) / double(end))) {
            result.cancelled = true;
            break;
        }
        device.newPage();
    }
    painter.end();
    return result;
}

Result printRich(QTextEdit& edit, QPagedPaintDevice& device, const Progress& progress) {
    Result result;
    QTextDocument* source = edit.document();
    const QTextCursor selection = edit.textCursor();
    // Parented to the document, so that its pictures are found.
    std::unique_ptr<QTextDocument> doc;
    if (selection.hasSelection()) {
        doc = std::make_unique<QTextDocument>(source);
        // The fragment inserted below brings its own formats only; the document-wide defaults have
        // to be copied for the text to look the same.
        doc->setDefaultFont(source->defaultFont());
        doc->setDefaultTextOption(source->defaultTextOption());
        QTextCursor(doc.get()).insertFragment(selection.selection());
    } else {
        // The clone is also a child of the source, but the unique_ptr deletes it on return, which
        // takes it off the parent's list.
        doc.reset(source->clone(source));
    }
    QPainter painter;
    if (!painter.begin(&device)) {
        result.failed = true;
        return result;
    }
    const PageGeometry g = geometry(device);
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    // Must come before the page size and the page count, because line breaks and heights depend on
    // the device's resolution.
    layout->setPaintDevice(&device);
    QTextFrameFormat frame = doc->rootFrame()->frameFormat();
    // The body already leaves out the margins; the document's own margin would be added to them.
    frame.setMargin(0);
    doc->rootFrame()->setFrameFormat(frame);
    // A page size makes the layout break the text into pages as large as the body.
    doc->setPageSize(g.body.size());
    const int pages = qMax(1, doc->pageCount());
    const double height = g.body.height();
    for (int page = 0; page < pages; ++page) {
        if (page > 0) device.newPage();
        painter.save();
        // The layout is one tall strip of pages. With a body height of 1000, page index 2 starts
        // at y 2000, so the strip moves up by 2000 and down to the top of the body.
        painter.translate(g.body.left(), g.body.top() - page * height);
        const QRectF view(0, page * height, g.body.width(), height);
        // Set after the translation, hence in document coordinates; it keeps the neighbouring
        // pages out of the margins.
        painter.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = view;
        // Text without a colour of its own takes the palette's, which in a dark theme would be
        // pale on white paper.
        context.palette.setColor(QPalette::Text, Qt::black);
        layout->draw(&painter, context);
        // The page number is placed in device coordinates, so the translation has to be undone
        // first.
        painter.restore();
        drawPageNumber(painter, g, ++result.pages);
        if (progress && page + 1 < pages && !progress(double(page + 1) / pages)) {
            result.cancelled = true;
            break;
        }
    }
    painter.end();
    return result;
}

} // namespace

Result print(richtext::RichTextBox& box, QPagedPaintDevice& device, const Progress& progress) {
    // A printer whose job can be withdrawn drops a cancelled one rather than print its pages.
    auto* printer = dynamic_cast<QPrinter*>(&device);
    // Wraps the caller's callback so that both paths cancel alike: the printer job is aborted
    // before the path hears the false. Without a callback the job runs to its end.
    const Progress watch = [&](double done) {
        if (!progress || progress(done)) return true;
        if (printer) printer->abort();
        return false;
    };
    if (auto* plain = qobject_cast<QsciScintilla*>(box.editorWidget()))
        return printPlain(*plain, device, watch);
    if (auto* rich = qobject_cast<QTextEdit*>(box.editorWidget()))
        return printRich(*rich, device, watch);
    return {};
}

// All three commands use this one object, so a page layout chosen for printing also shapes the
// preview and the PDF.
QPrinter& currentPrinter() {
    // Made on first use and kept to the end: the printer and its settings are the user's
    // choice for the rest of the run.
    static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

} // namespace printing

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
