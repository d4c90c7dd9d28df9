#include "platform/richtext/RichBackend.h"

#include "platform/Dialogs.h"
#include "platform/TextCodec.h"
#include "platform/richtext/PartialLayout.h"
#include "platform/rtf/Rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QImageReader>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextList>
#include <QTextObjectInterface>
#include <QUrl>
#include <algorithm>

namespace richtext {

namespace {

const QStringList rtfMimeTypes = {QStringLiteral("text/rtf"), QStringLiteral("application/rtf")};

QString withControlBreaks(QString s) {
    s.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    s.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return s;
}

QString withDocumentBreaks(const QString& s) {
    return textcodec::convertLineBreaks(s, textcodec::LineEnding::LF);
}

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Draws the text of kept shapes and text boxes where their anchors stand: a read-only box as
// wide as the line, its paragraphs wrapped inside. Other kept groups take no room.
class KeptTextView : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;

    QSizeF intrinsicSize(QTextDocument* doc, int position, const QTextFormat& format) override {
        const QString text = format.stringProperty(rtf::KeptTextProperty);
        if (text.isEmpty()) return {0, 0};
        const QRectF r = textRect(doc, position, format.toCharFormat(), text);
        return {r.width() + 2 * kPad, r.height() + 2 * kPad};
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int position,
                    const QTextFormat& format) override {
        const QString text = format.stringProperty(rtf::KeptTextProperty);
        if (text.isEmpty()) return;
        painter->save();
        painter->setPen(QApplication::palette().color(QPalette::Mid));
        painter->setBrush(QApplication::palette().color(QPalette::AlternateBase));
        painter->drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
        const QTextCharFormat cf = format.toCharFormat();
        painter->setFont(cf.font());
        painter->setPen(cf.hasProperty(QTextFormat::ForegroundBrush)
                            ? cf.foreground().color()
                            : QApplication::palette().color(QPalette::Text));
        const QRectF inner = rect.adjusted(kPad, kPad, -kPad, -kPad);
        painter->drawText(inner, int(Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop), text);
        painter->restore();
        Q_UNUSED(doc)
        Q_UNUSED(position)
    }

private:
    static constexpr qreal kPad = 4;

    // The wrapped text's size in the width its paragraph leaves.
    static QRectF textRect(QTextDocument* doc, int position, const QTextCharFormat& cf,
                           const QString& text) {
        qreal width = doc->textWidth();
        if (width <= 0) width = doc->pageSize().width();
        if (width <= 0 || width > 100000) width = 600;
        const QTextBlockFormat bf = doc->findBlock(position).blockFormat();
        width -= 2 * doc->documentMargin() + bf.leftMargin() + bf.rightMargin() +
                 qAbs(bf.textIndent()) + 2 * kPad + 2;
        width = qMax<qreal>(width, 40);
        const QFontMetricsF metrics(cf.font());
        // a one-line text (an object's result) gets a box of its own width
        if (!text.contains(QLatin1Char('\n')))
            width = qMin(width, metrics.horizontalAdvance(text) + 1);
        const QRectF r = metrics.boundingRect(QRectF(0, 0, width, 1e6),
                                              int(Qt::TextWordWrap | Qt::AlignLeft), text);
        return {0, 0, width, r.height()};
    }
};

} // namespace

// --- The widget ----------------------------------------------------------------------------

RichEdit::RichEdit(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(true);
    document()->documentLayout()->registerHandler(rtf::KeptObjectType, new KeptTextView(this));
}

bool RichEdit::isProtected(int from, int to) const {
    const QTextDocument* doc = document();
    for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid() || f.position() + f.length() <= from || f.position() >= to) continue;
            if (f.charFormat().boolProperty(rtf::ProtectedProperty)) return true;
        }
    }
    return false;
}

bool RichEdit::editRefused(const QTextCursor& c, int direction) const {
    if (c.hasSelection()) return isProtected(c.selectionStart(), c.selectionEnd());
    const int pos = c.position();
    if (direction < 0) return pos > 0 && isProtected(pos - 1, pos);
    if (direction > 0) return isProtected(pos, pos + 1);
    // Inserting is refused only inside protected text, not at its edge.
    return pos > 0 && isProtected(pos - 1, pos) && isProtected(pos, pos + 1);
}

void RichEdit::keyPressEvent(QKeyEvent* e) {
    QTextCursor c = textCursor();
    bool edits = true;
    int direction = 0;
    if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut)) {
        direction = 0;
    } else if (e->matches(QKeySequence::DeleteStartOfWord)) {
        if (!c.hasSelection()) c.movePosition(QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
    } else if (e->matches(QKeySequence::DeleteEndOfWord)) {
        if (!c.hasSelection()) c.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    } else if (e->matches(QKeySequence::DeleteEndOfLine)) {
        if (!c.hasSelection()) c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    } else if (e->key() == Qt::Key_Backspace) {
        direction = -1;
    } else if (e->key() == Qt::Key_Delete) {
        direction = 1;
    } else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        direction = 0;
    } else {
        const QString t = e->text();
        edits = !t.isEmpty() && (t.at(0).isPrint() || t.at(0) == QLatin1Char('\t')) &&
                !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    }
    if (edits && editRefused(c, direction)) {
        e->accept();
        return;
    }
    // A soft line break would read as one character; every break is a paragraph here.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        (e->modifiers() & Qt::ShiftModifier)) {
        QTextCursor ins = textCursor();
        ins.insertBlock();
        setTextCursor(ins);
        e->accept();
        return;
    }
    QTextEdit::keyPressEvent(e);
}

void RichEdit::inputMethodEvent(QInputMethodEvent* e) {
    if (!e->commitString().isEmpty() && editRefused(textCursor(), 0)) {
        e->accept();
        return;
    }
    QTextEdit::inputMethodEvent(e);
}

namespace {

// A read-only strip of lines beside the text; none without lines.
void showStrip(QLabel*& label, QWidget* parent, const char* name, const QStringList& lines) {
    if (lines.isEmpty()) {
        delete label;
        label = nullptr;
        return;
    }
    if (!label) {
        label = new QLabel(parent);
        label->setObjectName(QLatin1String(name));
        label->setTextFormat(Qt::PlainText);
        label->setAutoFillBackground(true);
        label->setBackgroundRole(QPalette::AlternateBase);
        label->setContentsMargins(4, 2, 4, 2);
    }
    constexpr int kMaxLines = 6;
    QStringList shown = lines.mid(0, kMaxLines);
    if (lines.size() > kMaxLines)
        shown << QStringLiteral("(%1 more in the marks' tooltips)").arg(lines.size() - kMaxLines);
    label->setText(shown.join(QLatin1Char('\n')));
    label->show();
}

} // namespace

void RichEdit::setPageStrips(const QStringList& headers, const QStringList& notes) {
    showStrip(strip, this, "pageStrip", headers);
    QStringList noteLines;
    if (!notes.isEmpty()) noteLines << QStringLiteral("Footnotes") << notes;
    showStrip(notesStrip, this, "notesStrip", noteLines);
    placeStrips();
}

void RichEdit::placeStrips() {
    const int top = strip ? strip->sizeHint().height() : 0;
    const int bottom = notesStrip ? notesStrip->sizeHint().height() : 0;
    setViewportMargins(0, top, 0, bottom);
    const QRect r = contentsRect();
    if (strip) strip->setGeometry(r.x(), r.y(), r.width(), top);
    if (notesStrip) notesStrip->setGeometry(r.x(), r.bottom() + 1 - bottom, r.width(), bottom);
}

void RichEdit::resizeEvent(QResizeEvent* e) {
    QTextEdit::resizeEvent(e);
    if (strip || notesStrip) placeStrips();
}

void RichEdit::paintEvent(QPaintEvent* e) {
    QTextEdit::paintEvent(e);
    if (paintOver) paintOver(e->rect());
    if (!document()->property(rtf::DrawnListsProperty).toBool()) return;
    // Markers of lists Qt cannot number (see rtf::ListShownStyleProperty), drawn where Qt
    // draws its own: right of the list's indent, before the first line's text.
    QPainter painter(viewport());
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    rtf::ListNumbering numbering;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        QTextList* list = b.textList();
        if (!list) continue;
        const QString marker = numbering.marker(b); // every item counts, shown or not
        if (list->format().style() != QTextListFormat::ListStyleUndefined || marker.isEmpty())
            continue;
        const QRectF r = layout->blockBoundingRect(b).translated(-scroll);
        if (r.bottom() < e->rect().top()) continue;
        if (r.top() > e->rect().bottom()) break;
        const QTextLine line = b.layout()->lineCount() > 0 ? b.layout()->lineAt(0) : QTextLine();
        if (!line.isValid()) continue;
        const QTextCharFormat cf =
            b.begin().atEnd() ? b.charFormat() : b.begin().fragment().charFormat();
        const QFontMetricsF metrics(cf.font());
        const qreal x = r.x() + line.x() - metrics.horizontalAdvance(marker + QLatin1Char(' '));
        painter.setFont(cf.font());
        painter.setPen(cf.hasProperty(QTextFormat::ForegroundBrush) ? cf.foreground().color()
                                                                    : palette().text().color());
        painter.drawText(QPointF(x, r.y() + line.y() + line.ascent()), marker);
    }
}

void RichEdit::contextMenuEvent(QContextMenuEvent* e) {
    std::unique_ptr<QMenu> menu(createStandardContextMenu(e->pos()));
    const bool refused = editRefused(textCursor(), 0);
    for (QAction* a : menu->actions()) {
        const QString name = a->objectName();
        if (refused && (name == QLatin1String("edit-cut") || name == QLatin1String("edit-delete") ||
                        name == QLatin1String("edit-paste")))
            a->setEnabled(false);
    }
    if (beforeMenu) beforeMenu(menu.get(), *e);
    menu->exec(e->globalPos());
}

// Dropping into protected text is refused before a moved text leaves its place; moving
// protected text out by dragging would delete it from here, so it is copied.
void RichEdit::dropEvent(QDropEvent* e) {
    if (editRefused(cursorForPosition(e->position().toPoint()), 0)) {
        e->ignore();
        return;
    }
    if (e->source() == this && e->dropAction() == Qt::MoveAction && editRefused(textCursor(), 0))
        e->setDropAction(Qt::CopyAction);
    QTextEdit::dropEvent(e);
}

bool RichEdit::canInsertFromMimeData(const QMimeData* source) const {
    for (const QString& t : rtfMimeTypes)
        if (source->hasFormat(t)) return true;
    return source->hasImage() || QTextEdit::canInsertFromMimeData(source);
}

void RichEdit::insertFromMimeData(const QMimeData* source) {
    QTextCursor c = textCursor();
    if (editRefused(c, 0)) return;
    for (const QString& t : rtfMimeTypes) {
        if (source->hasFormat(t)) {
            rtf::insert(source->data(t), c);
            setTextCursor(c);
            return;
        }
    }
    if (source->hasImage()) {
        const QImage image = qvariant_cast<QImage>(source->imageData());
        if (!image.isNull()) {
            c.insertImage(image);
            setTextCursor(c);
            return;
        }
    }
    QTextEdit::insertFromMimeData(source);
}

QMimeData* RichEdit::createMimeDataFromSelection() const {
    QMimeData* data = QTextEdit::createMimeDataFromSelection();
    // Plain text as a word processor copies it: list items with their markers, no pictures
    // or other objects (the RTF flavour keeps them).
    const QTextCursor c = textCursor();
    if (c.hasSelection()) {
        const QString qtText = data->text(); // Qt makes its flavours once, when first asked
        QString plain = rtf::plainText(*document(), c.selectionStart(), c.selectionEnd());
        if (plain.endsWith(QLatin1Char('\n')) && !qtText.endsWith(QLatin1Char('\n'))) plain.chop(1);
        data->setText(plain);
        data->setData(rtfMimeTypes.first(),
                      rtf::write(*document(), c.selectionStart(), c.selectionEnd()));
    }
    return data;
}

// --- The backend ---------------------------------------------------------------------------

RichBackend::RichBackend(RichTextBox* box)
    : Backend(box), edit(new RichEdit(box)), document(edit->document()) {
    // Long documents are laid out only as far as needed, and the rest of any document that an
    // edit stopped Qt laying out is laid out after it; the edit owns it.
    new PartialLayout(edit);
    edit->beforeMenu = [this](QMenu* menu, const QContextMenuEvent& e) { prepareMenu(menu, e); };
    QObject::connect(document, &QTextDocument::contentsChanged, edit, [this] {
        if (!loading) emit this->box->changed();
    });
    // The footnotes strip follows deleted marks and marks an undo or a paste brings back,
    // once the edits of a moment are done.
    stripTimer.setSingleShot(true);
    stripTimer.setInterval(150);
    QObject::connect(&stripTimer, &QTimer::timeout, edit, [this] { refreshStrips(); });
    QObject::connect(document, &QTextDocument::contentsChange, edit,
                     [this](int from, int removed, int added) {
                         if (loading || reading || stripTimer.isActive()) return;
                         if ((removed > 0 && (notesShown || headersInText)) ||
                             hasStripAnchor(from, from + added))
                             stripTimer.start();
                     });
    QObject::connect(edit, &QTextEdit::cursorPositionChanged, edit,
                     [this] { emitSelectionIfMoved(); });
    QObject::connect(edit, &QTextEdit::selectionChanged, edit, [this] { emitSelectionIfMoved(); });
    QObject::connect(edit, &QTextEdit::currentCharFormatChanged, edit,
                     [this] { emit this->box->selectionChanged(); });
}

RichBackend::~RichBackend() {
    delete edit;
}

QWidget* RichBackend::widget() const {
    return edit;
}
QWidget* RichBackend::viewport() const {
    return edit->viewport();
}
QTextDocument* RichBackend::richDocument() const {
    return document;
}

int RichBackend::positionAt(const QPoint& viewportPos) const {
    return toPosition(edit->cursorForPosition(viewportPos).position());
}

bool RichBackend::insertPicture(const QImage& picture) {
    QTextCursor cursor = edit->textCursor();
    cursor.insertImage(picture);
    edit->setTextCursor(cursor);
    return true;
}

void RichBackend::goToLine(int line) {
    const QTextBlock block =
        document->findBlockByNumber(qBound(0, line, qMax(0, document->blockCount() - 1)));
    if (!block.isValid()) return;
    edit->setTextCursor(QTextCursor(block));
    edit->ensureCursorVisible();
}

LineColumn RichBackend::caretLineColumn() const {
    const QTextCursor c = grouping ? groupCursor : edit->textCursor();
    return {c.blockNumber(), c.positionInBlock()};
}

void RichBackend::emitSelectionIfMoved() {
    const QTextCursor c = edit->textCursor();
    if (c.anchor() == lastAnchor && c.position() == lastCaret) return;
    lastAnchor = c.anchor();
    lastCaret = c.position();
    emit box->selectionChanged();
}

// --- Positions -----------------------------------------------------------------------------

int RichBackend::toPosition(int docPos) const {
    return docPos + document->findBlock(docPos).blockNumber();
}

int RichBackend::toDocument(int position) const {
    if (position <= 0) return 0;
    int lo = 0;
    int hi = document->blockCount() - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (document->findBlockByNumber(mid).position() + mid <= position)
            lo = mid;
        else
            hi = mid - 1;
    }
    const QTextBlock b = document->findBlockByNumber(lo);
    const int offset = position - (b.position() + lo);
    return b.position() + qMin(offset, b.length() - 1);
}

int RichBackend::length() const {
    return document->characterCount() - 1 + document->blockCount() - 1;
}

QTextCursor RichBackend::cursorFor(int from, int to) const {
    QTextCursor c(document);
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    return c;
}

QString RichBackend::text() const {
    return textRange(0, length());
}

QString RichBackend::textRange(int from, int to) const {
    const int n = length();
    from = qBound(0, from, n);
    to = qBound(from, to, n);
    const int d1 = toDocument(from);
    const int d2 = toDocument(to);
    QString t = withControlBreaks(cursorFor(d1, d2).selectedText());
    if (toPosition(d1) < from && t.startsWith(QLatin1String("\r\n"))) t.remove(0, 1);
    if (toPosition(d2) < to) t.append(QLatin1Char('\r'));
    return t;
}

void RichBackend::setText(const QString& text) {
    QTextCursor c(document);
    c.select(QTextCursor::Document);
    c.insertText(withDocumentBreaks(text));
    c.setPosition(0);
    edit->setTextCursor(c);
}

int RichBackend::selStart() const {
    return toPosition((grouping ? groupCursor : edit->textCursor()).selectionStart());
}
int RichBackend::selEnd() const {
    return toPosition((grouping ? groupCursor : edit->textCursor()).selectionEnd());
}

void RichBackend::select(int anchor, int caret) {
    // In a group the widget's cursor waits for the end: moving it lays the document out up
    // to the caret and scrolls there, on every match of a long run.
    if (grouping)
        groupCursor = cursorFor(toDocument(anchor), toDocument(caret));
    else
        edit->setTextCursor(cursorFor(toDocument(anchor), toDocument(caret)));
}

void RichBackend::replaceSelection(const QString& text) {
    if (!grouping) {
        QTextCursor c = edit->textCursor();
        c.beginEditBlock();
        insertKeepingAnchors(c, withDocumentBreaks(text));
        c.endEditBlock();
        edit->setTextCursor(c);
        return;
    }
    // A group's replacements share one edit block, so the layout follows once per turn of
    // the event loop rather than once per replacement; after a pause they join the same
    // undo step.
    if (!blockOpen) {
        if (groupStarted)
            groupCursor.joinPreviousEditBlock();
        else
            groupCursor.beginEditBlock();
        blockOpen = groupStarted = true;
    }
    insertKeepingAnchors(groupCursor, withDocumentBreaks(text));
}

// The anchors of kept groups in a replaced selection (a bookmark in a replaced word) stay,
// before the new text: a replacement, unlike a deletion, does not take the file's groups.
void RichBackend::insertKeepingAnchors(QTextCursor& c, const QString& text) {
    QList<QTextCharFormat> anchors;
    const int from = c.selectionStart();
    const int to = c.selectionEnd();
    for (QTextBlock b = document->findBlock(from); from < to && b.isValid() && b.position() < to;
         b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const int s = qMax(from, f.position());
            const int e = qMin(to, f.position() + f.length());
            if (s < e && f.charFormat().objectType() == rtf::KeptObjectType)
                for (int i = s; i < e; ++i)
                    anchors << f.charFormat();
        }
    c.insertText(text);
    if (anchors.isEmpty()) return;
    const int end = c.position();
    QTextCursor at(document);
    at.setPosition(from);
    for (const QTextCharFormat& f : anchors)
        at.insertText(QString(QChar::ObjectReplacementCharacter), f);
    c.setPosition(end + int(anchors.size()));
}

// --- RTF -----------------------------------------------------------------------------------

QByteArray RichBackend::textRTF() const {
    return rtf::write(*document);
}

void RichBackend::setTextRTF(const QByteArray& data) {
    if (!rtf::looksLikeRtf(data)) {
        setText(QString::fromUtf8(data));
        return;
    }
    reading = true;
    readRtf(data);
    reading = false;
    refreshStrips();
    edit->setTextCursor(QTextCursor(document));
}

namespace {
constexpr qsizetype UnshapedRtfBytes = 2 * 1024 * 1024;
} // namespace

void RichBackend::readRtf(const QByteArray& data) {
    // A shown document's layout would lay out all of the new text at once when the reading
    // ends; without a page size it waits, and setting the size again starts Qt's layout of
    // the first screen and of the rest in the background, as for a window being shown.
    const QSizeF page = document->pageSize();
    const bool shown = !page.isNull();
    if (shown) document->setPageSize(QSizeF(0, 0));
    // Text shaping is half of Qt's layout of a document. A big document's Latin text is laid
    // out without it (no kerning or ligatures), which opens it in two thirds of the time;
    // scripts that need shaping are shaped all the same.
    QFont base = document->defaultFont();
    base.setStyleStrategy(data.size() > UnshapedRtfBytes ? QFont::PreferNoShaping
                                                         : QFont::PreferDefault);
    document->setDefaultFont(base);
    rtf::read(data, *document);
    // The caret went on with the reading to the end; where it is gets laid out first.
    edit->setTextCursor(QTextCursor(document));
    if (shown) document->setPageSize(page);
}

void RichBackend::refreshStrips() {
    stripTimer.stop();
    const QStringList headers = rtf::headersAndFooters(*document, &headersInText);
    const QStringList notes = rtf::footnotes(*document);
    notesShown = !notes.isEmpty();
    edit->setPageStrips(headers, notes);
}

bool RichBackend::hasStripAnchor(int from, int to) const {
    for (QTextBlock b = document->findBlock(from); from < to && b.isValid() && b.position() < to;
         b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.position() >= to || f.position() + f.length() <= from) continue;
            const QTextCharFormat cf = f.charFormat();
            if (cf.intProperty(rtf::SpecialCharProperty) == 2) return true; // a footnote mark
            if (cf.objectType() != rtf::KeptObjectType) continue;
            const QString kept = cf.stringProperty(rtf::KeptRtfProperty);
            if (kept.startsWith(QLatin1String("{\\header")) ||
                kept.startsWith(QLatin1String("{\\footer")))
                return true;
        }
    return false;
}

QByteArray RichBackend::selRTF() const {
    const QTextCursor c = edit->textCursor();
    return rtf::write(*document, c.selectionStart(), c.selectionEnd());
}

void RichBackend::setSelRTF(const QByteArray& data) {
    if (!rtf::looksLikeRtf(data)) {
        replaceSelection(QString::fromUtf8(data));
        return;
    }
    QTextCursor c = edit->textCursor();
    rtf::insert(data, c);
    edit->setTextCursor(c);
}

// --- Character format ----------------------------------------------------------------------

QList<QTextCharFormat> RichBackend::selectionFormats() const {
    const QTextCursor c = edit->textCursor();
    if (!c.hasSelection()) return {edit->currentCharFormat()};
    const int from = c.selectionStart();
    const int to = c.selectionEnd();
    QList<QTextCharFormat> out;
    for (QTextBlock b = document->findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid() || f.position() + f.length() <= from || f.position() >= to) continue;
            out << f.charFormat();
        }
    }
    if (out.isEmpty()) out << c.charFormat();
    return out;
}

template <typename T, typename Get> std::optional<T> RichBackend::uniformChar(Get get) const {
    const QList<QTextCharFormat> formats = selectionFormats();
    const T first = get(formats.first());
    for (const QTextCharFormat& f : formats)
        if (!(get(f) == first)) return std::nullopt;
    return first;
}

static Tri toTri(const std::optional<bool>& v) {
    if (!v) return Tri::Mixed;
    return *v ? Tri::True : Tri::False;
}

Tri RichBackend::charFlag(CharFlag flag) const {
    return toTri(uniformChar<bool>([flag](const QTextCharFormat& f) {
        switch (flag) {
        case CharFlag::Bold:
            return f.fontWeight() > QFont::Medium;
        case CharFlag::Italic:
            return f.fontItalic();
        case CharFlag::Underline:
            return f.fontUnderline();
        case CharFlag::StrikeThru:
            return f.fontStrikeOut();
        case CharFlag::Protected:
            return f.boolProperty(rtf::ProtectedProperty);
        }
        return false;
    }));
}

void RichBackend::mergeChar(const QTextCharFormat& format) {
    edit->mergeCurrentCharFormat(format);
}

void RichBackend::setCharFlag(CharFlag flag, bool on) {
    QTextCharFormat f;
    switch (flag) {
    case CharFlag::Bold:
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        break;
    case CharFlag::Italic:
        f.setFontItalic(on);
        break;
    case CharFlag::Underline:
        f.setFontUnderline(on);
        break;
    case CharFlag::StrikeThru:
        f.setFontStrikeOut(on);
        break;
    case CharFlag::Protected:
        f.setProperty(rtf::ProtectedProperty, on);
        break;
    }
    mergeChar(f);
}

std::optional<QString> RichBackend::fontName() const {
    const QString fallback = document->defaultFont().family();
    return uniformChar<QString>([&fallback](const QTextCharFormat& f) {
        const QStringList families = f.property(QTextFormat::FontFamilies).toStringList();
        if (!families.isEmpty()) return families.first();
        const QString family = f.property(QTextFormat::FontFamily).toString();
        return family.isEmpty() ? fallback : family;
    });
}

void RichBackend::setFontName(const QString& name) {
    QTextCharFormat f;
    f.setFontFamilies(QStringList{name});
    mergeChar(f);
}

static double pointSize(const QTextCharFormat& f, const QTextDocument* doc) {
    if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0)
        return f.fontPointSize();
    return doc->defaultFont().pointSizeF();
}

std::optional<double> RichBackend::fontSize() const {
    return uniformChar<double>([this](const QTextCharFormat& f) { return pointSize(f, document); });
}

void RichBackend::setFontSize(double points) {
    if (points <= 0) return;
    QTextCharFormat f;
    f.setFontPointSize(points);
    mergeChar(f);
}

std::optional<int> RichBackend::color() const {
    return uniformChar<int>([](const QTextCharFormat& f) {
        if (f.foreground().style() == Qt::NoBrush) return 0;
        return Dialogs::fromQColor(f.foreground().color());
    });
}

void RichBackend::setColor(int value) {
    QTextCharFormat f;
    f.setForeground(value < 0 ? QApplication::palette().color(QPalette::Text)
                              : Dialogs::toQColor(value));
    mergeChar(f);
}

// The offset is kept as Qt's baseline offset, a percentage of the font size:
// twips = percent / 100 * points * 20.
std::optional<int> RichBackend::charOffset() const {
    return uniformChar<int>([this](const QTextCharFormat& f) {
        return qRound(f.baselineOffset() * pointSize(f, document) / 5.0);
    });
}

void RichBackend::setCharOffset(int twips) {
    QTextCursor c = edit->textCursor();
    if (!c.hasSelection()) {
        QTextCharFormat f;
        f.setBaselineOffset(twips * 5.0 / pointSize(edit->currentCharFormat(), document));
        mergeChar(f);
        return;
    }
    // Each run gets the percentage of its own size.
    const int from = c.selectionStart();
    const int to = c.selectionEnd();
    struct Run {
        int start, end;
        double points;
    };
    QList<Run> runs;
    for (QTextBlock b = document->findBlock(from); b.isValid() && b.position() < to; b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const int s = qMax(from, f.position());
            const int e = qMin(to, f.position() + f.length());
            if (f.isValid() && s < e) runs.append({s, e, pointSize(f.charFormat(), document)});
        }
    c.beginEditBlock();
    for (const Run& r : runs) {
        QTextCharFormat f;
        f.setBaselineOffset(twips * 5.0 / r.points);
        cursorFor(r.start, r.end).mergeCharFormat(f);
    }
    c.endEditBlock();
}

// --- Paragraph format ----------------------------------------------------------------------

QList<QTextBlock> RichBackend::selectionBlocks() const {
    const QTextCursor c = edit->textCursor();
    const int from = c.selectionStart();
    const int to = c.selectionEnd();
    QTextBlock last = document->findBlock(to);
    // A selection that ends at the start of a paragraph does not take it in.
    if (to > from && last.position() == to && last.previous().isValid()) last = last.previous();
    QList<QTextBlock> out;
    for (QTextBlock b = document->findBlock(from); b.isValid(); b = b.next()) {
        out << b;
        if (b == last) break;
    }
    return out;
}

template <typename T, typename Get> std::optional<T> RichBackend::uniformBlock(Get get) const {
    const QList<QTextBlock> blocks = selectionBlocks();
    const T first = get(blocks.first());
    for (const QTextBlock& b : blocks)
        if (!(get(b) == first)) return std::nullopt;
    return first;
}

namespace {

template <typename Change> void changeBlocks(const QList<QTextBlock>& blocks, Change change) {
    if (blocks.isEmpty()) return;
    QTextCursor edit(blocks.first());
    edit.beginEditBlock();
    for (const QTextBlock& b : blocks) {
        QTextBlockFormat f = b.blockFormat();
        change(f);
        QTextCursor(b).setBlockFormat(f);
    }
    edit.endEditBlock();
}

int twips(double pixels) {
    return qRound(pixelsToTwips(pixels));
}

} // namespace

std::optional<int> RichBackend::alignment() const {
    return uniformBlock<int>([](const QTextBlock& b) {
        const Qt::Alignment a = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter) return int(AlignCenter);
        if (a & (Qt::AlignRight | Qt::AlignTrailing)) return int(AlignRight);
        if (a & Qt::AlignJustify) return int(AlignJustify);
        return int(AlignLeft);
    });
}

void RichBackend::setAlignment(int alignment) {
    Qt::Alignment a = Qt::AlignLeft;
    if (alignment == AlignRight) a = Qt::AlignRight;
    if (alignment == AlignCenter) a = Qt::AlignHCenter;
    if (alignment == AlignJustify) a = Qt::AlignJustify;
    changeBlocks(selectionBlocks(), [a](QTextBlockFormat& f) { f.setAlignment(a); });
}

Tri RichBackend::bullet() const {
    return toTri(uniformBlock<bool>([](const QTextBlock& b) {
        return b.textList() && b.textList()->format().style() == QTextListFormat::ListDisc;
    }));
}

void RichBackend::setBullet(bool on) {
    const QList<QTextBlock> blocks = selectionBlocks();
    QTextCursor group(document);
    group.beginEditBlock();
    for (const QTextBlock& b : blocks)
        if (QTextList* list = b.textList()) list->remove(b);
    if (on) {
        if (bulletIndentTwips > 0) document->setIndentWidth(twipsToPixels(bulletIndentTwips));
        QTextListFormat format;
        format.setStyle(QTextListFormat::ListDisc);
        format.setIndent(1);
        QTextList* list = nullptr;
        for (const QTextBlock& b : blocks) {
            if (!list)
                list = QTextCursor(b).createList(format);
            else
                list->add(b);
        }
    } else {
        changeBlocks(blocks, [](QTextBlockFormat& f) { f.setIndent(0); });
    }
    group.endEditBlock();
}

void RichBackend::setBulletIndent(int twips) {
    bulletIndentTwips = twips;
    if (twips > 0) document->setIndentWidth(twipsToPixels(twips));
}

// The first line starts at the indent; the others at the indent plus the hanging indent.
std::optional<int> RichBackend::indent() const {
    return uniformBlock<int>([](const QTextBlock& b) {
        return twips(b.blockFormat().leftMargin() + b.blockFormat().textIndent());
    });
}

void RichBackend::setIndent(int value) {
    const double px = twipsToPixels(value);
    changeBlocks(selectionBlocks(),
                 [px](QTextBlockFormat& f) { f.setLeftMargin(px - f.textIndent()); });
}

std::optional<int> RichBackend::hangingIndent() const {
    return uniformBlock<int>(
        [](const QTextBlock& b) { return twips(-b.blockFormat().textIndent()); });
}

void RichBackend::setHangingIndent(int value) {
    const double px = twipsToPixels(value);
    changeBlocks(selectionBlocks(), [px](QTextBlockFormat& f) {
        const double first = f.leftMargin() + f.textIndent();
        f.setTextIndent(-px);
        f.setLeftMargin(first + px);
    });
}

std::optional<int> RichBackend::rightIndent() const {
    return uniformBlock<int>(
        [](const QTextBlock& b) { return twips(b.blockFormat().rightMargin()); });
}

void RichBackend::setRightIndent(int value) {
    const double px = twipsToPixels(value);
    changeBlocks(selectionBlocks(), [px](QTextBlockFormat& f) { f.setRightMargin(px); });
}

QList<int> RichBackend::tabs() const {
    QList<int> out;
    const QList<QTextBlock> blocks = selectionBlocks();
    QList<QTextOption::Tab> stops = blocks.first().blockFormat().tabPositions();
    if (stops.isEmpty()) stops = document->defaultTextOption().tabs();
    for (const QTextOption::Tab& t : stops)
        out << twips(t.position);
    return out;
}

void RichBackend::setTabs(const QList<int>& list) {
    QList<QTextOption::Tab> stops;
    for (int t : list)
        stops << QTextOption::Tab(twipsToPixels(t), QTextOption::LeftTab);
    // Without a selection the stops also serve paragraphs that have none of their own.
    if (!edit->textCursor().hasSelection()) {
        QTextOption option = document->defaultTextOption();
        option.setTabs(stops);
        document->setDefaultTextOption(option);
    }
    changeBlocks(selectionBlocks(), [&stops](QTextBlockFormat& f) { f.setTabPositions(stops); });
}

// --- Appearance ----------------------------------------------------------------------------

void RichBackend::setBackColor(const QColor& color) {
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, color);
    edit->setPalette(p);
}

QFont RichBackend::documentFont() const {
    return document->defaultFont();
}
void RichBackend::setDocumentFont(const QFont& font) {
    document->setDefaultFont(font);
}

// --- Files ---------------------------------------------------------------------------------

void RichBackend::loadRtf(const QByteArray& data) {
    loading = true;
    document->setUndoRedoEnabled(false);
    if (rtf::looksLikeRtf(data))
        readRtf(data);
    else
        setText(textcodec::decodeFile(data, nullptr));
    refreshStrips();
    document->setUndoRedoEnabled(true);
    document->setModified(false);
    edit->setTextCursor(QTextCursor(document));
    loading = false;
}

FileResult RichBackend::loadPlain(QFile& file, const QString&) {
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return FileResult::failed(FileResult::IoError, file.errorString());
    loading = true;
    document->setUndoRedoEnabled(false);
    setText(textcodec::decodeFile(data, nullptr));
    document->setUndoRedoEnabled(true);
    loading = false;
    return {};
}

// A rich document saved as plain text becomes a new plain file: UTF-8 with LF.
bool RichBackend::writePlain(QIODevice& out) {
    const QByteArray bytes = withDocumentBreaks(text()).toUtf8();
    return out.write(bytes) == bytes.size();
}

void RichBackend::markSaved() {
    document->setModified(false);
}

void RichBackend::print(QPrinter* printer) {
    const QTextCursor c = edit->textCursor();
    if (!c.hasSelection()) {
        document->print(printer);
        return;
    }
    QTextDocument part;
    part.setDefaultFont(document->defaultFont());
    QTextCursor(&part).insertFragment(c.selection());
    part.print(printer);
}

int RichBackend::find(const QString& needle, int start, int end, int options) {
    const int n = length();
    if (end < 0 || end > n) end = n;
    if (needle.isEmpty() || start < 0 || start > end) return -1;
    const QString what = textcodec::convertLineBreaks(needle, textcodec::LineEnding::CRLF);
    const Qt::CaseSensitivity cs = (options & MatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const bool whole = options & WholeWord;
    // Scans text (control positions from base) for a match inside [start, end). The anchors
    // of kept groups are left out of what it sees: a bookmark inside a word is no letter of it.
    QList<int> offsets; // per character seen, its offset in text, when anchors were left out
    auto scan = [&](const QString& text, int base) -> int {
        QString hay = text;
        const bool mapped = withoutKeptAnchors(hay, base, offsets);
        auto offset = [&](qsizetype i) { return mapped ? offsets[i] : int(i); };
        qsizetype from = qMax(0, start - base);
        if (mapped) from = std::lower_bound(offsets.begin(), offsets.end(), from) - offsets.begin();
        qsizetype at = hay.indexOf(what, from, cs);
        for (; at >= 0; at = hay.indexOf(what, at + 1, cs)) {
            const qsizetype stop = at + what.size();
            const int first = base + offset(at);
            const int last = base + offset(stop - 1) + 1;
            if (last > end) return -1;
            if (whole && ((at > 0 && isWordChar(hay.at(at - 1))) ||
                          (stop < hay.size() && isWordChar(hay.at(stop)))))
                continue;
            select(first, last);
            return first;
        }
        return -1;
    };
    if (what.contains(QLatin1Char('\n')) || what.contains(QLatin1Char('\r'))) {
        // Across paragraphs: the range's text, with one character either side for whole words.
        const int from = qMax(0, start - 1);
        return scan(textRange(from, qMin(n, end + 1)), from);
    }
    // Within one paragraph: block by block, so a search costs what it passes over.
    for (QTextBlock b = document->findBlock(toDocument(start)); b.isValid(); b = b.next()) {
        const int base = b.position() + b.blockNumber();
        if (base >= end) break;
        QString t = b.text();
        t.replace(QChar::LineSeparator, QLatin1Char('\n'));
        const int found = scan(t, base);
        if (found >= 0) return found;
    }
    return -1;
}

bool RichBackend::isKeptAnchor(int docPos) const {
    QTextCursor c(document);
    c.setPosition(docPos + 1);
    return c.charFormat().objectType() == rtf::KeptObjectType;
}

bool RichBackend::withoutKeptAnchors(QString& text, int base, QList<int>& offsets) const {
    if (!text.contains(QChar::ObjectReplacementCharacter)) return false;
    QString kept;
    kept.reserve(text.size());
    offsets.clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QChar::ObjectReplacementCharacter &&
            isKeptAnchor(toDocument(base + int(i))))
            continue;
        kept += text.at(i);
        offsets << int(i);
    }
    if (kept.size() == text.size()) return false;
    text = kept;
    return true;
}

QString RichBackend::searchText(int from, int to) const {
    QString t = textRange(from, to);
    QList<int> offsets;
    withoutKeptAnchors(t, qBound(0, from, length()), offsets);
    return t;
}

void RichBackend::beginUndoGroup() {
    groupCursor = edit->textCursor();
    grouping = true;
    groupStarted = false;
}
void RichBackend::pauseUndoGroup() {
    if (blockOpen) groupCursor.endEditBlock();
    blockOpen = false;
}
void RichBackend::endUndoGroup() {
    pauseUndoGroup();
    grouping = false;
    groupStarted = false;
    edit->setTextCursor(groupCursor);
}

// --- Editing -------------------------------------------------------------------------------

void RichBackend::undo() {
    edit->undo();
}

void RichBackend::cut() {
    if (!edit->editRefused(edit->textCursor(), 0)) edit->cut();
}

void RichBackend::copy() {
    edit->copy();
}
void RichBackend::paste() {
    edit->paste();
}

void RichBackend::del() {
    QTextCursor c = edit->textCursor();
    if (edit->editRefused(c, 1)) return;
    if (c.hasSelection())
        c.removeSelectedText();
    else
        c.deleteChar();
    edit->setTextCursor(c);
}

void RichBackend::selectAll() {
    edit->selectAll();
}
bool RichBackend::isUndoAvailable() const {
    return document->isUndoAvailable();
}
bool RichBackend::overwriteMode() const {
    return edit->overwriteMode();
}
void RichBackend::setOverwriteMode(bool on) {
    edit->setOverwriteMode(on);
}

bool RichBackend::selectionEditable() const {
    return !edit->editRefused(edit->textCursor(), 0);
}

bool RichBackend::insertObject(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) return false;
    QTextCursor c = edit->textCursor();
    if (edit->editRefused(c, 0)) return false;
    const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    QImageReader reader(path);
    const QImage picture = reader.canRead() ? reader.read() : QImage();
    if (!picture.isNull()) {
        const QString name = url.toString();
        document->addResource(QTextDocument::ImageResource, QUrl(name), picture);
        QTextImageFormat f;
        f.setName(name);
        f.setWidth(picture.width());
        f.setHeight(picture.height());
        c.insertImage(f);
    } else {
        // Anything else shows as its icon and name, linked to the file.
        QIcon icon = QFileIconProvider().icon(info);
        if (icon.isNull()) icon = edit->style()->standardIcon(QStyle::SP_FileIcon);
        const QString name = QStringLiteral("icon:") + url.toString();
        document->addResource(QTextDocument::ImageResource, QUrl(name),
                              icon.pixmap(32, 32).toImage());
        QTextImageFormat f;
        f.setName(name);
        f.setAnchor(true);
        f.setAnchorHref(url.toString());
        c.insertImage(f);
        // The name is text, even where the caret follows a picture.
        QTextCharFormat label = c.charFormat();
        label.setObjectType(QTextFormat::NoObject);
        label.clearProperty(QTextFormat::ImageName);
        label.setAnchor(true);
        label.setAnchorHref(url.toString());
        c.insertText(QLatin1Char(' ') + info.fileName(), label);
    }
    edit->setTextCursor(c);
    return true;
}

QRect RichBackend::caretRect() const {
    return edit->cursorRect();
}

} // namespace richtext

#include "RichBackend.moc"
