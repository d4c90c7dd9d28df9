#include "platform/PagePrinting.h"

#include "platform/RichTextBox.h"
#include "platform/richtext/ListMarkers.h"
#include "platform/richtext/ScreenUnits.h"
#include "platform/rtf/Rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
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
    QRectF paper;
    QRectF body;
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
    const QRectF paper((full.left() - paint.left()) * sx, (full.top() - paint.top()) * sy,
                       full.width() * sx, full.height() * sy);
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
    const QRect i = r.toAlignedRect();
    return {i.left(), i.top(), i.right() + 1, i.bottom() + 1};
}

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
    copy->SendScintilla(Base::SCI_SETLEXER, Base::SCLEX_CONTAINER);
    copy->SendScintilla(Base::SCI_SETCODEPAGE, source.SendScintilla(Base::SCI_GETCODEPAGE));
    copy->SendScintilla(Base::SCI_SETTABWIDTH, source.SendScintilla(Base::SCI_GETTABWIDTH));
    for (int margin = 0; margin < 5; ++margin)
        copy->SendScintilla(Base::SCI_SETMARGINWIDTHN, margin, 0L);
    for (unsigned long style = 0; style <= Base::STYLE_MAX; ++style) {
        auto take = [&](int get, int set) {
            copy->SendScintilla(set, style, source.SendScintilla(get, style));
        };
        char name[128] = {};
        source.SendScintilla(Base::SCI_STYLEGETFONT, style, name);
        copy->SendScintilla(Base::SCI_STYLESETFONT, style, name);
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
    source.SendScintilla(Base::SCI_COLOURISE, from, to);
    QByteArray styled(2 * (to - from) + 2, '\0');
    ScintillaTextRange range{{from, to}, styled.data()};
    source.SendScintilla(Base::SCI_GETSTYLEDTEXT, 0UL, static_cast<void*>(&range));
    copy->SendScintilla(Base::SCI_ADDSTYLEDTEXT, (unsigned long)(styled.size() - 2),
                        styled.constData());
    return copy;
}

Result printPlain(QsciScintilla& source, QPagedPaintDevice& device, const Progress& progress) {
    Result result;
    long from = long(source.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
    long to = long(source.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND));
    if (from == to) {
        from = 0;
        to = long(source.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    }
    QPainter painter;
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
    const long end = long(editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    long at = 0;
    for (;;) {
        range.chrg.cpMin = at;
        range.chrg.cpMax = end;
        const long next = long(editor->SendScintilla(QsciScintillaBase::SCI_FORMATRANGE, 1,
                                                     static_cast<void*>(&range)));
        drawPageNumber(painter, g, ++result.pages);
        // A page that takes nothing would repeat for ever.
        if (next <= at || next >= end) break;
        at = next;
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
        doc->setDefaultFont(source->defaultFont());
        doc->setDefaultTextOption(source->defaultTextOption());
        QTextCursor(doc.get()).insertFragment(selection.selection());
    } else {
        doc.reset(source->clone(source));
    }
    QPainter painter;
    if (!painter.begin(&device)) {
        result.failed = true;
        return result;
    }
    const PageGeometry g = geometry(device);
    // Laid out in the screen's pixels, as the window shows it, and drawn scaled to the
    // device: laid out for the device itself, Qt would take the paragraphs' indents (pixels
    // of the screen) for the device's far smaller pixels. Advances without the screen's
    // hinting keep the words as far apart on paper as the layout has them.
    const double sx = device.logicalDpiX() / richtext::screenDpi();
    const double sy = device.logicalDpiY() / richtext::screenDpi();
    doc->setUseDesignMetrics(true);
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    // Objects the window draws itself (kept text boxes) are drawn by the same hand on paper.
    if (auto* kept =
            dynamic_cast<QObject*>(source->documentLayout()->handlerForObject(rtf::KeptObjectType)))
        layout->registerHandler(rtf::KeptObjectType, kept);
    QTextFrameFormat frame = doc->rootFrame()->frameFormat();
    frame.setMargin(0);
    doc->rootFrame()->setFrameFormat(frame);
    const QSizeF body(g.body.width() / sx, g.body.height() / sy);
    doc->setPageSize(body);
    const bool drawnLists = richtext::hasDrawnLists(*source);
    const int pages = qMax(1, doc->pageCount());
    for (int page = 0; page < pages; ++page) {
        if (page > 0) device.newPage();
        painter.save();
        painter.translate(g.body.topLeft());
        painter.scale(sx, sy);
        painter.translate(0, -page * body.height());
        const QRectF view(0, page * body.height(), body.width(), body.height());
        painter.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = view;
        context.palette.setColor(QPalette::Text, Qt::black);
        layout->draw(&painter, context);
        if (drawnLists) richtext::drawListMarkers(painter, *doc, view, Qt::black);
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

QPrinter& currentPrinter() {
    // Made on first use and kept to the end: the printer and its settings are the user's
    // choice for the rest of the run.
    static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

} // namespace printing
