#include "platform/richtext/RichBackend.h"

#include "platform/rtf/Rtf.h"

#include <QTextBlock>
#include <QTextDocument>

namespace richtext {

RichBackend::RichBackend(RichTextBox* box)
    : Backend(box), edit(new RichEdit(box)), document(edit->document()), richFormats(edit),
      search(*document), group(edit), strips(edit), files(edit, strips) {
    edit->beforeMenu = [this](QMenu* menu, const QContextMenuEvent& e) { prepareMenu(menu, e); };
    QObject::connect(document, &QTextDocument::contentsChanged, edit, [this] {
        if (!files.loading()) emit this->box->changed();
    });
    QObject::connect(document, &QTextDocument::contentsChange, edit,
                     [this](int from, int removed, int added) {
                         if (!files.busy()) strips.contentsChanged(from, removed, added);
                     });
    QObject::connect(edit, &QTextEdit::cursorPositionChanged, edit,
                     [this] { emitSelectionIfMoved(); });
    QObject::connect(edit, &QTextEdit::selectionChanged, edit, [this] { emitSelectionIfMoved(); });
    QObject::connect(edit, &QTextEdit::currentCharFormatChanged, edit,
                     [this] { emit this->box->selectionChanged(); });
}

RichBackend::~RichBackend() {
    // The document belongs to the widget and goes with it, so the document pointer must not be
    // used after this.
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
    return positionOf(edit->cursorForPosition(viewportPos).position());
}

void RichBackend::goToLine(int line) {
    const QTextBlock block =
        document->findBlockByNumber(qBound(0, line, qMax(0, document->blockCount() - 1)));
    if (!block.isValid()) return;
    edit->setTextCursor(QTextCursor(block));
    edit->ensureCursorVisible();
}

LineColumn RichBackend::caretLineColumn() const {
    const QTextCursor c = group.active() ? group.selection() : edit->textCursor();
    return {c.blockNumber(), c.positionInBlock()};
}

// Qt may report one move through both cursor signals; comparing with the last anchor and caret
// lets the box hear of it once.
void RichBackend::emitSelectionIfMoved() {
    const QTextCursor c = edit->textCursor();
    if (c.anchor() == lastAnchor && c.position() == lastCaret) return;
    lastAnchor = c.anchor();
    lastCaret = c.position();
    emit box->selectionChanged();
}

// --- Text and selection --------------------------------------------------------------------

int RichBackend::length() const {
    return controlLength(*document);
}

QString RichBackend::text() const {
    return textRange(0, length());
}

QString RichBackend::textRange(int from, int to) const {
    return controlText(*document, from, to);
}

void RichBackend::setText(const QString& text) {
    files.setText(text);
}

int RichBackend::selStart() const {
    return positionOf((group.active() ? group.selection() : edit->textCursor()).selectionStart());
}
int RichBackend::selEnd() const {
    return positionOf((group.active() ? group.selection() : edit->textCursor()).selectionEnd());
}

void RichBackend::select(int anchor, int caret) {
    const QTextCursor c =
        documentRange(document, documentPositionOf(anchor), documentPositionOf(caret));
    if (group.active())
        group.select(c);
    else
        edit->setTextCursor(c);
}

void RichBackend::replaceSelection(const QString& text) {
    if (group.active()) {
        insertKeepingAnchors(group.editCursor(), withDocumentBreaks(text));
        return;
    }
    QTextCursor c = edit->textCursor();
    c.beginEditBlock();
    insertKeepingAnchors(c, withDocumentBreaks(text));
    c.endEditBlock();
    edit->setTextCursor(c);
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
    QTextCharFormat format = edit->insertionFormat(c);
    format.clearProperty(QTextFormat::ObjectType);
    c.insertText(text, format);
    if (anchors.isEmpty()) return;
    const int end = c.position();
    QTextCursor at(document);
    at.setPosition(from);
    for (const QTextCharFormat& f : anchors)
        at.insertText(QString(QChar::ObjectReplacementCharacter), f);
    c.setPosition(end + int(anchors.size()));
}

int RichBackend::find(const QString& needle, int start, int end, int options) {
    int stop = 0;
    const int found = search.find(needle, start, end, options, &stop);
    if (found >= 0) select(found, stop);
    return found;
}

// --- RTF -----------------------------------------------------------------------------------

QByteArray RichBackend::textRTF() const {
    return rtf::write(*document);
}

void RichBackend::setTextRTF(const QByteArray& data) {
    files.setTextRTF(data);
}

QByteArray RichBackend::selRTF() const {
    const QTextCursor c = edit->textCursor();
    return rtf::write(*document, c.selectionStart(), c.selectionEnd());
}

// Text that is not RTF goes through replaceSelection(), which keeps the anchors in the selection;
// RTF is inserted at the widget's own cursor.
void RichBackend::setSelRTF(const QByteArray& data) {
    if (!rtf::looksLikeRtf(data)) {
        replaceSelection(QString::fromUtf8(data));
        return;
    }
    QTextCursor c = edit->textCursor();
    rtf::insert(data, c);
    edit->setTextCursor(c);
}

// --- Appearance and files ------------------------------------------------------------------

void RichBackend::setBackColor(const QColor& color) {
    // Changes a copy of the palette, so the other colours and the text colour used by setColor()
    // keep their values.
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, color);
    edit->setPalette(p);
}

QFont RichBackend::documentFont() const {
    return document->defaultFont();
}
// This font also answers for runs that set no family or size of their own, so changing it changes
// what fontName() and fontSize() report for them.
void RichBackend::setDocumentFont(const QFont& font) {
    document->setDefaultFont(font);
}

FileResult RichBackend::loadPlain(QFile& file, const QString&) {
    return files.loadPlain(file);
}

void RichBackend::markSaved() {
    document->setModified(false);
}

// --- Editing -------------------------------------------------------------------------------

void RichBackend::undo() {
    edit->undo();
}

void RichBackend::cut() {
    // Calling the widget's cut() does not pass through keyPressEvent(), so protection has to be
    // checked here.
    if (!edit->editRefused(edit->textCursor(), 0)) edit->cut();
}

void RichBackend::copy() {
    edit->copy();
}
void RichBackend::paste() {
    // No check is needed here, because the paste arrives in insertFromMimeData(), which makes it.
    edit->paste();
}

// Deletes the selection or the character after the caret, hence the direction 1: a caret right
// before protected text may insert there but not delete forward.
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
    return !edit->editRefused(group.active() ? group.selection() : edit->textCursor(), 0);
}

// The rectangle is in the coordinates of viewport(), not of widget(), which differ once a strip
// takes room at the top.
QRect RichBackend::caretRect() const {
    return edit->cursorRect();
}

} // namespace richtext
