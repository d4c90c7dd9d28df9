#include "platform/richtext/PlainBackend.h"

#include "platform/Dialogs.h"
#include "platform/richtext/OpenLimits.h"
#include "platform/rtf/Rtf.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextDocument>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <cctype>
#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <string_view>

namespace richtext {

using textcodec::Encoding;
using textcodec::LineEnding;

namespace {

constexpr qint64 LongLineBytes = 64 * 1024;
constexpr qint64 DefaultPositionCache = 1024; // Scintilla's own
constexpr qint64 MaxPositionCache = 400000;

int eolMode(LineEnding ending) {
    switch (ending) {
    case LineEnding::CRLF:
        return QsciScintillaBase::SC_EOL_CRLF;
    case LineEnding::CR:
        return QsciScintillaBase::SC_EOL_CR;
    default:
        return QsciScintillaBase::SC_EOL_LF;
    }
}

// QScintilla's own accessible converts a byte position to a character count from the start
// of the document on every caret move: seconds on a large file. The editor is offered to
// assistive tools as a plain editable widget instead.
QAccessibleInterface* plainAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("richtext::PlainEditor") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::EditableText);
    return nullptr;
}

QsciScintilla* makeEditor(PlainBackend* backend, QWidget* parent) {
    static const bool installed = [] {
        QAccessible::installFactory(plainAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    return new PlainEditor(backend, parent);
}

} // namespace

void PlainEditor::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::MoveToEndOfDocument) ||
        e->matches(QKeySequence::SelectEndOfDocument))
        backend->styleAround(SendScintilla(SCI_GETLENGTH));
    // A soft break is no character of the text: the keys that would delete it or stop at it
    // go over it to the character beyond.
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const LongLineRows& rows = backend->longLines();
    if (!rows.isEmpty() && e->modifiers() == Qt::NoModifier &&
        caret == SendScintilla(SCI_GETANCHOR)) {
        long to = caret;
        if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Left)
            while (to > 0 && rows.isSoft(to - 1))
                --to;
        else if (e->key() == Qt::Key_Delete || e->key() == Qt::Key_Right)
            while (rows.isSoft(to))
                ++to;
        if (to != caret) SendScintilla(SCI_SETEMPTYSELECTION, to);
    }
    if (!rows.isEmpty() && (e->key() == Qt::Key_Home || e->key() == Qt::Key_End) &&
        (e->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier && rowsToLineEdge(e)) {
        e->accept();
        return;
    }
    QsciScintilla::keyPressEvent(e);
}

// Home and End go to the start and end of a row, as in wrapped text; pressed again there,
// they go on to the start and end of the file's line.
bool PlainEditor::rowsToLineEdge(QKeyEvent* e) {
    const LongLineRows& rows = backend->longLines();
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    long row = SendScintilla(SCI_LINEFROMPOSITION, caret);
    long to = caret;
    if (e->key() == Qt::Key_End) {
        if (caret != SendScintilla(SCI_GETLINEENDPOSITION, row) || !rows.isSoft(caret))
            return false;
        while (rows.isSoft(SendScintilla(SCI_GETLINEENDPOSITION, row)))
            ++row;
        to = SendScintilla(SCI_GETLINEENDPOSITION, row);
    } else {
        if (caret != SendScintilla(SCI_POSITIONFROMLINE, row) || caret == 0 ||
            !rows.isSoft(caret - 1))
            return false;
        while (row > 0 && rows.isSoft(SendScintilla(SCI_POSITIONFROMLINE, row) - 1))
            --row;
        to = SendScintilla(SCI_POSITIONFROMLINE, row);
    }
    if (e->modifiers() & Qt::ShiftModifier)
        SendScintilla(SCI_SETCURRENTPOS, to);
    else
        SendScintilla(SCI_SETEMPTYSELECTION, to);
    SendScintilla(SCI_CHOOSECARETX);
    SendScintilla(SCI_SCROLLCARET);
    return true;
}

// Copies and drags take the text as the file has it.
QMimeData* PlainEditor::toMimeData(const QByteArray& text, bool rectangular) const {
    if (rectangular || backend->longLines().isEmpty())
        return QsciScintilla::toMimeData(text, rectangular);
    return QsciScintilla::toMimeData(
        backend->longLines().fileBytes(SendScintilla(SCI_GETSELECTIONSTART),
                                       SendScintilla(SCI_GETSELECTIONEND)),
        false);
}

QByteArray PlainEditor::fromMimeData(const QMimeData* source, bool& rectangular) const {
    QByteArray bytes = QsciScintilla::fromMimeData(source, rectangular);
    if (!rectangular) backend->splitPasted(bytes);
    return bytes;
}

bool PlainEditor::event(QEvent* e) {
    const bool handled = QsciScintilla::event(e);
    backend->endPaste();
    backend->flushChanges();
    return handled;
}

bool PlainEditor::viewportEvent(QEvent* e) {
    if (e->type() == QEvent::Paint) backend->styleBeforePaint();
    const bool handled = QsciScintilla::viewportEvent(e);
    backend->flushChanges();
    return handled;
}

void PlainEditor::contextMenuEvent(QContextMenuEvent* e) {
    if (!contextMenuNeeded(e->pos().x(), e->pos().y())) return; // a margin's own menu
    QMenu* menu = createStandardContextMenu();
    if (!menu) return;
    backend->prepareMenu(menu, *e);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

PlainBackend::PlainBackend(RichTextBox* box)
    : Backend(box), editor(makeEditor(this, box)),
      colouring(std::make_unique<PlainColouring>(editor)), rows(editor), lines(rows.fileLines()),
      positions(editor, lines, codec.format()), search(editor, rows) {
    editor->setUtf8(true);
    editor->setWrapMode(QsciScintilla::WrapNone);
    editor->setMarginType(0, QsciScintilla::NumberMargin);
    editor->setMarginLineNumbers(0, true);
    editor->setMarginWidth(1, 0);
    // A text box, not a code editor: keys such as Ctrl+U or Ctrl+T belong to the menus.
    for (QsciCommand::Command c :
         {QsciCommand::LineDelete, QsciCommand::LineCut, QsciCommand::LineCopy,
          QsciCommand::LineTranspose, QsciCommand::LineDuplicate, QsciCommand::SelectionDuplicate,
          QsciCommand::SelectionLowerCase, QsciCommand::SelectionUpperCase}) {
        if (QsciCommand* command = editor->standardCommands()->find(c)) {
            command->setKey(0);
            command->setAlternateKey(0);
        }
    }
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    paper = Dialogs::toQColor(Dialogs::SystemWindowColor);
    applyAppearance();
    applyLineEnding();
    updateMargin();

    // Only the notices before a change are asked for: QScintilla handles the notices of
    // the change itself by counting characters from the start of the document. The change
    // is reported once the event or the call that made it is done.
    send(QsciScintillaBase::SCI_SETMODEVENTMASK,
         QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE);
    QObject::connect(editor, &QsciScintillaBase::SCN_MODIFIED, editor,
                     [this](int position, int type, const char*, int length) {
                         if (loading) return;
                         changePending = true;
                         colouring->textChanged(type, position, length);
                         if (type & (QsciScintillaBase::SC_MOD_BEFOREINSERT |
                                     QsciScintillaBase::SC_MOD_BEFOREDELETE)) {
                             if (type & QsciScintillaBase::SC_MOD_BEFOREINSERT)
                                 positions.beforeInsertion(position, length);
                             else
                                 positions.beforeDeletion(position, length);
                             const auto origin = type & QsciScintillaBase::SC_PERFORMED_UNDO
                                                     ? SoftBreaks::Origin::Undo
                                                 : type & QsciScintillaBase::SC_PERFORMED_REDO
                                                     ? SoftBreaks::Origin::Redo
                                                     : SoftBreaks::Origin::User;
                             if (type & QsciScintillaBase::SC_MOD_BEFOREINSERT)
                                 rows.beforeInsert(position, length, origin);
                             else
                                 rows.beforeDelete(position, length, origin);
                         }
                     });
    QObject::connect(editor, &QsciScintillaBase::SCN_UPDATEUI, editor, [this](int updated) {
        // Typing moves the caret with the text, which Scintilla reports as a change of the
        // content alone.
        const long caret = send(QsciScintillaBase::SCI_GETCURRENTPOS);
        const bool moved = caret != reportedCaret;
        reportedCaret = caret;
        if (moved || (updated & QsciScintillaBase::SC_UPDATE_SELECTION))
            emit this->box->selectionChanged();
    });
}

void PlainBackend::flushChanges() {
    if (!changePending || (grouping && !groupPaused)) return;
    changePending = false;
    updateMargin();
    emit box->changed();
}

namespace {

// The text and style buffers of a big file leave the allocator's free lists holding
// megabytes that the next open would not reuse whole: they go back to the system.
void giveBackMemory(long freedBytes) {
#ifdef __GLIBC__
    if (freedBytes > 8 * 1024 * 1024) malloc_trim(0);
#else
    Q_UNUSED(freedBytes);
#endif
}

} // namespace

PlainBackend::~PlainBackend() {
    const long size = send(QsciScintillaBase::SCI_GETLENGTH);
    colouring.reset();
    delete editor;
    giveBackMemory(size);
}

void PlainBackend::release() {
    const long size = send(QsciScintillaBase::SCI_GETLENGTH);
    loading = true;
    const long mask = send(QsciScintillaBase::SCI_GETMODEVENTMASK);
    send(QsciScintillaBase::SCI_SETMODEVENTMASK, 0);
    // The editor's document goes whole, with its undo history and line index; the view's
    // caches of measured text go back to their usual size.
    freshDocument(true);
    send(QsciScintillaBase::SCI_SETSAVEPOINT); // the editor's own record of changes too
    colouring->choose(QString(), true);
    codec.reset();
    applyLineEnding();
    lines.setBreakWidth(1);
    setTabs(tabStops);
    send(QsciScintillaBase::SCI_SETPOSITIONCACHE, DefaultPositionCache);
    marginDigits = 0;
    updateMargin();
    send(QsciScintillaBase::SCI_SETMODEVENTMASK, mask);
    setReadOnly(false);
    changePending = false;
    loading = false;
    giveBackMemory(size);
}

QWidget* PlainBackend::widget() const {
    return editor;
}
QWidget* PlainBackend::viewport() const {
    return editor->viewport();
}

long PlainBackend::send(unsigned msg, unsigned long w, long l) const {
    return editor->SendScintilla(msg, w, l);
}

// --- Positions -----------------------------------------------------------------------------

int PlainBackend::toPosition(long bytePos) const {
    return positions.toPosition(bytePos);
}

long PlainBackend::toByte(int position) const {
    return positions.toByte(position);
}

int PlainBackend::length() const {
    return positions.length();
}

void PlainBackend::recoverySnapshot(QByteArray& bytes) const {
    const long size = send(QsciScintillaBase::SCI_GETLENGTH);
    if (!rows.isEmpty()) {
        bytes.resize(0);
        bytes.reserve(size);
        rows.breaks().appendWithout(
            0, size, [this](long a, long b) { return lines.bytes(a, b); }, bytes);
        return;
    }
    const long gap = qBound(0L, send(QsciScintillaBase::SCI_GETGAPPOSITION), size);
    bytes.resize(size);
    const auto part = [this](long from, long length) {
        return reinterpret_cast<const char*>(editor->SendScintilla(
            QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), length));
    };
    if (gap > 0) std::memcpy(bytes.data(), part(0, gap), size_t(gap));
    if (size > gap) std::memcpy(bytes.data() + gap, part(gap, size - gap), size_t(size - gap));
}

QString PlainBackend::text() const {
    QString all;
    if (rows.isEmpty())
        all = QString::fromUtf8(characters(), send(QsciScintillaBase::SCI_GETLENGTH));
    else
        all = QString::fromUtf8(rows.fileBytes(0, send(QsciScintillaBase::SCI_GETLENGTH)));
    if (lines.uniformBreakBytes() == 2) return all; // every break is CR LF already
    return textcodec::convertLineBreaks(all, LineEnding::CRLF);
}

QString PlainBackend::textRange(int from, int to) const {
    const int n = length();
    from = qBound(0, from, n);
    to = qBound(from, to, n);
    const long b1 = toByte(from);
    const long b2 = toByte(to);
    QString t;
    if (rows.isEmpty())
        t = QString::fromUtf8(lines.bytes(b1, b2), b2 - b1);
    else
        t = QString::fromUtf8(rows.fileBytes(b1, b2));
    t = textcodec::convertLineBreaks(t, LineEnding::CRLF);
    // A bound between the CR and the LF of a break takes half of it.
    if (toPosition(b1) < from && t.startsWith(QLatin1String("\r\n"))) t.remove(0, 1);
    if (toPosition(b2) < to) t.append(QLatin1Char('\r'));
    return t;
}

QByteArray PlainBackend::toDocumentBytes(const QString& text) const {
    return textcodec::convertLineBreaks(text, codec.format().lineEnding).toUtf8();
}

void PlainBackend::setText(const QString& text) {
    const QByteArray bytes = toDocumentBytes(text);
    rows.forgetLineCount();
    send(QsciScintillaBase::SCI_BEGINUNDOACTION);
    send(QsciScintillaBase::SCI_CLEARALL);
    editor->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, uintptr_t(bytes.size()),
                          bytes.constData());
    rows.splitLongLines(loading);
    send(QsciScintillaBase::SCI_ENDUNDOACTION);
    send(QsciScintillaBase::SCI_SETSEL, 0, 0);
    flushChanges();
}

// --- Selection -----------------------------------------------------------------------------

int PlainBackend::selStart() const {
    return toPosition(grouping ? std::min(groupAnchor, groupCaret)
                               : send(QsciScintillaBase::SCI_GETSELECTIONSTART));
}

int PlainBackend::selEnd() const {
    return toPosition(grouping ? std::max(groupAnchor, groupCaret)
                               : send(QsciScintillaBase::SCI_GETSELECTIONEND));
}

void PlainBackend::select(int anchor, int caret) {
    const long to = toByte(caret);
    if (!grouping) styleAround(to);
    setSelection(toByte(anchor), to);
}

void PlainBackend::setSelection(long anchor, long caret) {
    if (grouping) {
        // The editor's own caret stays put until the group ends: every repaint of QScintilla
        // walks from the top of the document to the caret, and scrolling to every match of
        // a long run would cost more than the search.
        groupAnchor = anchor;
        groupCaret = caret;
        return;
    }
    send(QsciScintillaBase::SCI_SETSEL, anchor, caret);
}

// The program's own edits: only the cheap notices before each change come (they keep the
// position checkpoints right), and the change is reported once at the end.
template <typename Edit> void PlainBackend::quietEdit(Edit edit) {
    const long lines = send(QsciScintillaBase::SCI_GETLINECOUNT);
    edit();
    if (loading) return;
    if (grouping && !groupPaused) {
        // A Replace All run reports its changes when the window next gets to repaint (the
        // title's modified mark costs more than a replacement) and at the end of the group.
        changePending = true;
        return;
    }
    changePending = false;
    if (send(QsciScintillaBase::SCI_GETLINECOUNT) != lines) updateMargin();
    emit box->changed();
}

void PlainBackend::replaceSelection(const QString& text) {
    const QByteArray bytes = toDocumentBytes(text);
    const long from = grouping ? std::min(groupAnchor, groupCaret)
                               : send(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long to =
        grouping ? std::max(groupAnchor, groupCaret) : send(QsciScintillaBase::SCI_GETSELECTIONEND);
    if (bytes.isEmpty() && from == to) return;
    quietEdit([&] {
        send(QsciScintillaBase::SCI_BEGINUNDOACTION);
        send(QsciScintillaBase::SCI_SETTARGETRANGE, from, to);
        editor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, uintptr_t(bytes.size()),
                              bytes.constData());
        send(QsciScintillaBase::SCI_ENDUNDOACTION);
    });
    const long end = send(QsciScintillaBase::SCI_GETTARGETEND);
    setSelection(end, end);
    flushChanges();
}

// --- RTF: plain documents hold no formatting ---------------------------------------------

static QString rtfAsPlainText(const QByteArray& rtfOrText) {
    if (!rtf::looksLikeRtf(rtfOrText)) return QString::fromUtf8(rtfOrText);
    QTextDocument doc;
    rtf::read(rtfOrText, doc);
    return doc.toPlainText();
}

QByteArray PlainBackend::textRTF() const {
    return plainTextAsRtf(text(), font);
}
void PlainBackend::setTextRTF(const QByteArray& rtf) {
    setText(rtfAsPlainText(rtf));
}
QByteArray PlainBackend::selRTF() const {
    return plainTextAsRtf(textRange(selStart(), selEnd()), font);
}
void PlainBackend::setSelRTF(const QByteArray& rtfOrText) {
    replaceSelection(rtfAsPlainText(rtfOrText));
}

// --- Appearance ----------------------------------------------------------------------------

// Scintilla keeps one tab width per document, so the first stop sets it.
void PlainBackend::setTabs(const QList<int>& twips) {
    tabStops = twips;
    if (twips.isEmpty() || twips.first() <= 0) return;
    const double space = QFontMetricsF(font).horizontalAdvance(QLatin1Char(' '));
    if (space <= 0) return;
    editor->setTabWidth(qMax(1, qRound(twipsToPixels(twips.first()) / space)));
}

void PlainBackend::setBackColor(const QColor& color) {
    paper = color;
    applyAppearance();
}

void PlainBackend::setDocumentFont(const QFont& f) {
    font = f;
    applyAppearance();
    marginDigits = 0;
    updateMargin();
    setTabs(tabStops);
}

void PlainBackend::applyAppearance() {
    colouring->setAppearance(font, paper);
    editor->setMarginsFont(font);
}

void PlainBackend::updateMargin() {
    // With rows the margin shows the file's line numbers as text, on each line's first row.
    const bool labelled = !rows.isEmpty();
    if (labelled != rowLabels) {
        rowLabels = labelled;
        editor->setMarginType(0, labelled ? QsciScintilla::TextMarginRightJustified
                                          : QsciScintilla::NumberMargin);
        if (!labelled) editor->clearMarginText();
        // Rows are a kilobyte wide: the page's layouts are kept for the scroll to their ends.
        send(QsciScintillaBase::SCI_SETLAYOUTCACHE,
             labelled ? QsciScintillaBase::SC_CACHE_PAGE : QsciScintillaBase::SC_CACHE_CARET);
        marginDigits = 0;
    }
    long lineCount = send(QsciScintillaBase::SCI_GETLINECOUNT);
    if (labelled) lineCount -= lines.softRowEnds(0, send(QsciScintillaBase::SCI_GETLENGTH));
    int digits = 1;
    for (long n = lineCount; n >= 10; n /= 10)
        ++digits;
    if (digits == marginDigits) return;
    marginDigits = digits;
    editor->setMarginWidth(0, QString(qMax(digits, 2) + 1, QLatin1Char('9')));
}

void PlainBackend::applyLineEnding() {
    send(QsciScintillaBase::SCI_SETEOLMODE, eolMode(codec.format().lineEnding));
}

void PlainBackend::colourAs(const QString& path) {
    colouring->choose(path, documentStyled);
}

void PlainBackend::styleBeforePaint() {
    if (rowLabels) rows.labelShownRows();
    colouring->beforePaint();
}

void PlainBackend::styleAround(long bytePos) {
    colouring->around(bytePos);
}

// --- Files ---------------------------------------------------------------------------------

void PlainBackend::goToLine(int line) {
    const int row = qBound(0, rowOfLine(line), qMax(0, editor->lines() - 1));
    editor->setCursorPosition(row, 0);
    editor->ensureLineVisible(row);
}

LineColumn PlainBackend::caretLineColumn() const {
    const long caret = grouping ? groupCaret : send(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long row = send(QsciScintillaBase::SCI_LINEFROMPOSITION, caret);
    const long rowStart = send(QsciScintillaBase::SCI_POSITIONFROMLINE, row);
    if (rows.isEmpty())
        return {int(row), int(lines.units(rowStart, caret))}; // within the line only
    // A line shown as rows: its number counts the rows ended by a break of the text, and its
    // columns run from its first row, through the position index (a row is at most 1 KB).
    const long line = row - lines.softRowEnds(0, rowStart);
    const long first = rows.rowOfLine(int(line));
    if (first == row) return {int(line), int(lines.units(rowStart, caret))};
    return {int(line),
            toPosition(caret) - toPosition(send(QsciScintillaBase::SCI_POSITIONFROMLINE, first))};
}

int PlainBackend::positionAt(const QPoint& viewportPos) const {
    return toPosition(
        send(QsciScintillaBase::SCI_POSITIONFROMPOINT, viewportPos.x(), viewportPos.y()));
}

int PlainBackend::rowOfLine(int line) const {
    return rows.rowOfLine(line);
}

void PlainBackend::freshDocument(bool styled) {
    // A document without style bytes halves the memory of a huge file.
    const long doc = send(QsciScintillaBase::SCI_CREATEDOCUMENT, 0,
                          styled ? QsciScintillaBase::SC_DOCUMENTOPTION_DEFAULT
                                 : QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE);
    colouring->forget();
    documentStyled = styled;
    send(QsciScintillaBase::SCI_SETDOCPOINTER, 0, doc);
    send(QsciScintillaBase::SCI_RELEASEDOCUMENT, 0, doc);
    send(QsciScintillaBase::SCI_SETCODEPAGE, QsciScintillaBase::SC_CP_UTF8);
    positions.reset(0);
    rows.reset();
}

FileResult PlainBackend::loadPlain(QFile& file, const QString& path) {
    const qint64 size = file.size();
    const bool styled = size <= LexerSizeLimit;
    loading = true;
    const long mask = send(QsciScintillaBase::SCI_GETMODEVENTMASK);
    send(QsciScintillaBase::SCI_SETMODEVENTMASK, 0);
    freshDocument(styled);
    colouring->choose(path, styled);
    setTabs(tabStops);
    send(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0);
    // Room for the soft breaks of a file that is one long line, so splitting it into rows
    // does not move all of it to a larger buffer.
    send(QsciScintillaBase::SCI_ALLOCATE, size + size / RowBytes + 4096);

    const PlainFileCodec::Sink sink{[this](const char* data, qsizetype n) {
                                        if (n > 0)
                                            editor->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT,
                                                                  uintptr_t(n), data);
                                    },
                                    [this] { send(QsciScintillaBase::SCI_CLEARALL); }};
    FileResult result = codec.read(file, sink);
    const QString tooLong = refusalOfLength(codec.positions());
    if (!tooLong.isEmpty()) {
        // A file of very short lines: its line breaks take positions beyond a document's.
        freshDocument(true);
        codec.reset();
        result = FileResult::failed(TooLargeError, tooLong);
    }
    // Every line keeps its own break; new ones take the most frequent kind (typed, pasted
    // or inserted by the program), so a file of one kind of break stays so.
    applyLineEnding();
    const LineEnding ending = codec.format().lineEnding;
    lines.setBreakWidth(codec.mixedBreaks() ? 0 : ending == LineEnding::CRLF ? 2 : 1);
    rows.splitLongLines(loading);
    if (!rows.isEmpty() && ending != LineEnding::LF) lines.setBreakWidth(0);
    send(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    send(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1);
    send(QsciScintillaBase::SCI_SETSAVEPOINT);
    // Every change on a line lays out all of it, measuring each run of text through Qt;
    // with lines of many kilobytes (minified pages) a larger cache of measured runs (one
    // entry for 16 bytes of text, about 30 bytes each) halves the time of a keystroke on a
    // 10 MB line.
    const long lineCount = send(QsciScintillaBase::SCI_GETLINECOUNT);
    const bool longLines = size > LongLineBytes && size / lineCount > LongLineBytes / 16;
    send(QsciScintillaBase::SCI_SETPOSITIONCACHE,
         longLines ? long(qBound<qint64>(DefaultPositionCache, size / 16, MaxPositionCache))
                   : long(DefaultPositionCache));
    // The caret stays at the start: placing it would lay out its line now, which costs
    // seconds when that line is megabytes long.
    marginDigits = 0;
    updateMargin();
    send(QsciScintillaBase::SCI_SETMODEVENTMASK, mask);
    setReadOnly(codec.isBinary());
    positions.reset(codec.positions()); // nothing counted while the text came in holds
    changePending = false;
    loading = false;
    colouring->textLoaded();
    return result;
}

const char* PlainBackend::characters() const {
    return static_cast<const char*>(
        editor->SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
}

bool PlainBackend::writePlain(QIODevice& out) {
    // The two sides of the editor's gap as they lie: asking for the text in one piece would
    // move the gap, a copy of all the text after an edit near its start.
    const long size = send(QsciScintillaBase::SCI_GETLENGTH);
    const long gap = qBound(0L, send(QsciScintillaBase::SCI_GETGAPPOSITION), size);
    const SplitText text{lines.bytes(0, gap), lines.bytes(gap, size), gap, size};
    return codec.write(out, text, rows.breaks());
}

bool PlainBackend::encodingHoldsText() const {
    // Only a Windows-1252 file needs the text looked at (in one piece, moving the gap).
    if (codec.format().encoding != textcodec::Encoding::Windows1252) return true;
    return codec.holds(characters(), send(QsciScintillaBase::SCI_GETLENGTH));
}

bool PlainBackend::readOnly() const {
    return send(QsciScintillaBase::SCI_GETREADONLY) != 0;
}

void PlainBackend::setReadOnly(bool on) {
    send(QsciScintillaBase::SCI_SETREADONLY, on ? 1 : 0);
}

void PlainBackend::markSaved() {
    codec.markSaved();
    send(QsciScintillaBase::SCI_SETSAVEPOINT);
}

int PlainBackend::find(const QString& text, int start, int end, int options) {
    const int n = length();
    if (end < 0 || end > n) end = n;
    if (text.isEmpty() || start < 0 || start > end) return -1;
    const QByteArray needle = toDocumentBytes(text);
    const long from = toByte(start);
    const long to = end == n ? send(QsciScintillaBase::SCI_GETLENGTH) : toByte(end);
    long stop = -1;
    const long pos = search.find(needle, from, to, options, &stop);
    if (pos < 0) return -1;
    if (!grouping) styleAround(pos);
    send(QsciScintillaBase::SCI_SETTARGETRANGE, pos, stop);
    setSelection(pos, stop);
    return toPosition(pos);
}

void PlainBackend::beginUndoGroup() {
    editor->beginUndoAction();
    groupAnchor = send(QsciScintillaBase::SCI_GETANCHOR);
    groupCaret = send(QsciScintillaBase::SCI_GETCURRENTPOS);
    grouping = true;
}
void PlainBackend::pauseUndoGroup() {
    groupPaused = true;
    flushChanges();
}
void PlainBackend::resumeUndoGroup() {
    groupPaused = false;
}
void PlainBackend::endUndoGroup() {
    editor->endUndoAction();
    grouping = false;
    groupPaused = false;
    flushChanges();
    const long length = send(QsciScintillaBase::SCI_GETLENGTH);
    setSelection(std::min(groupAnchor, length), std::min(groupCaret, length));
}

// --- Editing -------------------------------------------------------------------------------

void PlainBackend::undo() {
    // Undoing a long Replace All replays every replacement.
    if (editor->isUndoAvailable()) quietEdit([this] { editor->undo(); });
}
void PlainBackend::cut() {
    editor->cut();
}
void PlainBackend::copy() {
    editor->copy();
}
void PlainBackend::paste() {
    editor->paste();
    endPaste();
    flushChanges();
}
void PlainBackend::del() {
    send(QsciScintillaBase::SCI_CLEAR);
}
void PlainBackend::selectAll() {
    editor->selectAll(true);
}
bool PlainBackend::isUndoAvailable() const {
    return editor->isUndoAvailable();
}
bool PlainBackend::overwriteMode() const {
    return editor->overwriteMode();
}
void PlainBackend::setOverwriteMode(bool on) {
    editor->setOverwriteMode(on);
}

QRect PlainBackend::caretRect() const {
    const long pos = send(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long line = send(QsciScintillaBase::SCI_LINEFROMPOSITION, pos);
    const int x = int(send(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, pos));
    const int y = int(send(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, pos));
    const int h = int(send(QsciScintillaBase::SCI_TEXTHEIGHT, line));
    return QRect(x, y, 1, h);
}

} // namespace richtext
