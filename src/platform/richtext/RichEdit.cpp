#include "platform/richtext/RichEdit.h"

#include "platform/richtext/ListMarkers.h"
#include "platform/richtext/PartialLayout.h"
#include "platform/richtext/ScreenUnits.h"
#include "platform/rtf/Rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextObjectInterface>
#include <memory>

namespace richtext {

namespace {

const QStringList rtfMimeTypes = {QStringLiteral("text/rtf"), QStringLiteral("application/rtf")};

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
        painter->setFont(fontForPainter(cf.font(), *painter));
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
    // Long documents are laid out only as far as needed, and the rest of any document that an
    // edit stopped Qt laying out is laid out after it.
    new PartialLayout(this);
    // A request to protect what is typed holds where it was made, for the typing there.
    // Another edit or a move of the caret forgets it.
    connect(document(), &QTextDocument::contentsChange, this, [this] {
        if (typing)
            typingEdited = true;
        else
            protectAt = -1;
    });
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        if (!typing) protectAt = -1;
    });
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

QTextCharFormat RichEdit::insertionFormat(const QTextCursor& c) const {
    QTextCharFormat f = c.charFormat();
    if (!f.boolProperty(rtf::ProtectedProperty)) return f;
    if (!c.hasSelection() && (editRefused(c, 0) || c.position() == protectAt)) return f;
    f.clearProperty(rtf::ProtectedProperty);
    return f;
}

void RichEdit::protectTyping(bool on) {
    protectAt = on ? textCursor().position() : -1;
}

bool RichEdit::typeFree(QKeyEvent* e) {
    QTextCursor c = textCursor();
    const QTextCharFormat format = insertionFormat(c);
    if (format == c.charFormat()) return true;
    if (!c.hasSelection()) {
        setCurrentCharFormat(format);
        return true;
    }
    // Over a selection Qt would type in the format of a protected character beside it.
    const bool paragraph = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (!paragraph && e->text().isEmpty()) return true;
    c.beginEditBlock();
    c.removeSelectedText();
    if (paragraph)
        c.insertBlock(c.blockFormat(), format);
    else
        c.insertText(e->text(), format);
    c.endEditBlock();
    setTextCursor(c);
    e->accept();
    return false;
}

template <typename Handle> void RichEdit::typeAsked(Handle handle) {
    const int before = textCursor().position();
    const bool asked = before == protectAt;
    const bool wasTyping = typing;
    typing = true;
    typingEdited = false;
    handle();
    typing = wasTyping;
    if (!asked) return;
    // Protected typing goes on after what was typed; a key that deleted or only moved the
    // caret ends it.
    const int after = textCursor().position();
    if (typingEdited && after > before &&
        textCursor().charFormat().boolProperty(rtf::ProtectedProperty))
        protectAt = after;
    else if (typingEdited || after != before)
        protectAt = -1;
}

void RichEdit::keyPressEvent(QKeyEvent* e) {
    QTextCursor c = textCursor();
    bool edits = true;
    bool inserts = false; // types text or a paragraph break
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
        inserts = true;
    } else {
        const QString t = e->text();
        edits = inserts = !t.isEmpty() && (t.at(0).isPrint() || t.at(0) == QLatin1Char('\t')) &&
                          !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
        // Overwriting takes the character after the caret.
        if (overwriteMode() && !c.hasSelection() && !c.atBlockEnd()) direction = 1;
    }
    if (edits && editRefused(c, direction)) {
        e->accept();
        return;
    }
    if (inserts && !typeFree(e)) return;
    // A soft line break would read as one character; every break is a paragraph here.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        (e->modifiers() & Qt::ShiftModifier)) {
        QTextCursor ins = textCursor();
        ins.insertBlock();
        setTextCursor(ins);
        e->accept();
        return;
    }
    typeAsked([&] { QTextEdit::keyPressEvent(e); });
}

void RichEdit::inputMethodEvent(QInputMethodEvent* e) {
    const QTextCursor c = textCursor();
    const bool overwrites = overwriteMode() && !c.hasSelection() && !c.atBlockEnd();
    if (!e->commitString().isEmpty() && editRefused(c, overwrites ? 1 : 0)) {
        e->accept();
        return;
    }
    if (!e->commitString().isEmpty() && !c.hasSelection()) setCurrentCharFormat(insertionFormat(c));
    typeAsked([&] { QTextEdit::inputMethodEvent(e); });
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
    if (!hasDrawnLists(*document())) return;
    QPainter painter(viewport());
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    painter.translate(-scroll);
    drawListMarkers(painter, *document(), QRectF(e->rect()).translated(scroll),
                    palette().text().color());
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
    // Pasted text takes the format typed text would.
    const QTextCharFormat format = insertionFormat(c);
    if (format == c.charFormat()) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    c.beginEditBlock();
    if (c.hasSelection()) {
        c.removeSelectedText();
        setTextCursor(c);
    }
    setCurrentCharFormat(format);
    QTextEdit::insertFromMimeData(source);
    c.endEditBlock();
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

} // namespace richtext

#include "RichEdit.moc"
