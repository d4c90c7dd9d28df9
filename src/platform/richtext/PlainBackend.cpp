#include "platform/richtext/PlainBackend.h"

#include "platform/Dialogs.h"
#include "platform/rtf/Rtf.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMimeData>
#include <QPrinter>
#include <QTextDocument>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerxml.h>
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

constexpr qint64 ReadChunk = 4 << 20;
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

// True when every line break in the text is of the given kind.
bool hasOnlyBreaksOf(LineEnding ending, const char* text, qsizetype size) {
    const char* end = text + size;
    for (const char* p = text; p < end; ++p) {
        if (*p != '\r' && *p != '\n') continue;
        const bool crlf = *p == '\r' && p + 1 < end && p[1] == '\n';
        const LineEnding kind = crlf         ? LineEnding::CRLF
                                : *p == '\r' ? LineEnding::CR
                                             : LineEnding::LF;
        if (kind != ending) return false;
        if (crlf) ++p;
    }
    return true;
}

} // namespace

void PlainEditor::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::MoveToEndOfDocument) ||
        e->matches(QKeySequence::SelectEndOfDocument))
        backend->styleAround(SendScintilla(SCI_GETLENGTH));
    // A soft break is no character of the text: the keys that would delete it or stop at it
    // go over it to the character beyond.
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    if (backend->hasSoftBreaks() && e->modifiers() == Qt::NoModifier &&
        caret == SendScintilla(SCI_GETANCHOR)) {
        long to = caret;
        if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Left)
            while (to > 0 && backend->isSoftBreak(to - 1))
                --to;
        else if (e->key() == Qt::Key_Delete || e->key() == Qt::Key_Right)
            while (backend->isSoftBreak(to))
                ++to;
        if (to != caret) SendScintilla(SCI_SETEMPTYSELECTION, to);
    }
    if (backend->hasSoftBreaks() && (e->key() == Qt::Key_Home || e->key() == Qt::Key_End) &&
        (e->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier && rowsToLineEdge(e)) {
        e->accept();
        return;
    }
    QsciScintilla::keyPressEvent(e);
}

// Home and End go to the start and end of a row, as in wrapped text; pressed again there,
// they go on to the start and end of the file's line.
bool PlainEditor::rowsToLineEdge(QKeyEvent* e) {
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    long row = SendScintilla(SCI_LINEFROMPOSITION, caret);
    long to = caret;
    if (e->key() == Qt::Key_End) {
        if (caret != SendScintilla(SCI_GETLINEENDPOSITION, row) || !backend->isSoftBreak(caret))
            return false;
        while (backend->isSoftBreak(SendScintilla(SCI_GETLINEENDPOSITION, row)))
            ++row;
        to = SendScintilla(SCI_GETLINEENDPOSITION, row);
    } else {
        if (caret != SendScintilla(SCI_POSITIONFROMLINE, row) || caret == 0 ||
            !backend->isSoftBreak(caret - 1))
            return false;
        while (row > 0 && backend->isSoftBreak(SendScintilla(SCI_POSITIONFROMLINE, row) - 1))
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
    if (rectangular || !backend->hasSoftBreaks())
        return QsciScintilla::toMimeData(text, rectangular);
    return QsciScintilla::toMimeData(backend->fileBytes(SendScintilla(SCI_GETSELECTIONSTART),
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

PlainBackend::PlainBackend(RichTextBox* box)
    : Backend(box), editor(makeEditor(this, box)), lines(editor, soft), positions(lines) {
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
    QObject::connect(
        editor, &QsciScintillaBase::SCN_MODIFIED, editor,
        [this](int position, int type, const char* text, int length) {
            if (loading) return;
            changePending = true;
            if (viewColours) viewColours->invalidate();
            if (type &
                (QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE)) {
                if (keepCheckpoints)
                    positions.editAt(position);
                else
                    positions.forgetAfter(position);
                const auto origin =
                    type & QsciScintillaBase::SC_PERFORMED_UNDO   ? SoftBreaks::Origin::Undo
                    : type & QsciScintillaBase::SC_PERFORMED_REDO ? SoftBreaks::Origin::Redo
                                                                  : SoftBreaks::Origin::User;
                if (type & QsciScintillaBase::SC_MOD_BEFOREINSERT)
                    soft.beforeInsert(position, length, origin,
                                      pendingSoftOffsets.empty() ? nullptr : &pendingSoftOffsets);
                else
                    soft.beforeDelete(position, length, origin);
            }
            if ((type & QsciScintillaBase::SC_MOD_BEFOREINSERT) && text &&
                !hasOnlyBreaksOf(format.lineEnding, text, length))
                lines.setBreakWidth(0);
        });
    QObject::connect(editor, &QsciScintillaBase::SCN_UPDATEUI, editor, [this](int updated) {
        if (updated & QsciScintillaBase::SC_UPDATE_SELECTION) emit this->box->selectionChanged();
    });
}

void PlainBackend::flushChanges() {
    if (!changePending || (grouping && !groupPaused)) return;
    changePending = false;
    updateMargin();
    emit box->changed();
}

PlainBackend::~PlainBackend() {
    const long size = send(QsciScintillaBase::SCI_GETLENGTH);
    viewColours.reset();
    editor->setLexer(nullptr);
    delete lexer;
    delete editor;
#ifdef __GLIBC__
    // The text and style buffers of a big file leave the allocator's free lists holding
    // megabytes that the next open would not reuse whole: they go back to the system.
    if (size > 8 * 1024 * 1024) malloc_trim(0);
#endif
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

long ScintillaLines::lineCount() const {
    return editor->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
}
long ScintillaLines::lineStart(long line) const {
    return editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
}
long ScintillaLines::lineEnd(long line) const {
    return editor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
}
long ScintillaLines::lineOf(long byte) const {
    return editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, byte);
}
qint64 ScintillaLines::units(long from, long to) const {
    if (to <= from) return 0;
    // Asking for a range across the gap would move the gap.
    const long gap = editor->SendScintilla(QsciScintillaBase::SCI_GETGAPPOSITION);
    if (from < gap && gap < to) return units(from, gap) + units(gap, to);
    return textcodec::utf16Length(bytes(from, to), to - from);
}
long ScintillaLines::breakBytes(long first, long last) const {
    return breakWidth > 0 ? (last - first) * breakWidth : LineSource::breakBytes(first, last);
}
long ScintillaLines::hardBreaks(long first, long last) const {
    if (last <= first) return 0;
    if (soft.isEmpty()) return last - first;
    return (last - first) - softRowEnds(lineStart(first), lineStart(last));
}

long ScintillaLines::softRowEnds(long from, long to) const {
    // Every break one byte in a document with soft breaks: LF alone, no CR anywhere.
    if (breakWidth == 1) return soft.countIn(from, to);
    // A soft break right after a CR of the text ends its row with that CR's break.
    long n = 0;
    for (long i = soft.lowerBound(from); i < soft.count() && soft.at(i) < to; ++i) {
        const long at = soft.at(i);
        if (at == 0 || editor->SendScintilla(QsciScintillaBase::SCI_GETCHARAT, at - 1) != '\r') ++n;
    }
    return n;
}

const char* ScintillaLines::bytes(long from, long to) const {
    return reinterpret_cast<const char*>(
        editor->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, from, to - from));
}

int PlainBackend::toPosition(long bytePos) const {
    return positions.toPosition(bytePos);
}

long PlainBackend::toByte(int position) const {
    return positions.toByte(position);
}

qint64 PlainBackend::units(long from, long to) const {
    return lines.units(from, to);
}

int PlainBackend::length() const {
    return toPosition(send(QsciScintillaBase::SCI_GETLENGTH));
}

// One copy of the editor's bytes, without building a QString and without moving the editor's
// gap: the two sides of the gap are copied as they lie, quick enough for the UI thread.
QByteArray PlainBackend::fileBytes(long from, long to) const {
    QByteArray out;
    if (to <= from) return out;
    out.reserve(to - from);
    soft.appendWithout(
        from, to, [this](long a, long b) { return lines.bytes(a, b); }, out);
    return out;
}

void PlainBackend::recoverySnapshot(QByteArray& bytes) const {
    const long size = send(QsciScintillaBase::SCI_GETLENGTH);
    if (!soft.isEmpty()) {
        bytes.resize(0);
        bytes.reserve(size);
        soft.appendWithout(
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
    if (soft.isEmpty()) {
        const auto* data = static_cast<const char*>(
            editor->SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
        all = QString::fromUtf8(data, send(QsciScintillaBase::SCI_GETLENGTH));
    } else {
        all = QString::fromUtf8(fileBytes(0, send(QsciScintillaBase::SCI_GETLENGTH)));
    }
    if (format.lineEnding == LineEnding::CRLF) return all;
    return textcodec::convertLineBreaks(all, LineEnding::CRLF);
}

QString PlainBackend::textRange(int from, int to) const {
    const int n = length();
    from = qBound(0, from, n);
    to = qBound(from, to, n);
    const long b1 = toByte(from);
    const long b2 = toByte(to);
    QString t;
    if (soft.isEmpty()) {
        const auto* data = reinterpret_cast<const char*>(
            send(QsciScintillaBase::SCI_GETRANGEPOINTER, b1, b2 - b1));
        t = QString::fromUtf8(data, b2 - b1);
    } else {
        t = QString::fromUtf8(fileBytes(b1, b2));
    }
    t = textcodec::convertLineBreaks(t, LineEnding::CRLF);
    // A bound between the CR and the LF of a break takes half of it.
    if (toPosition(b1) < from && t.startsWith(QLatin1String("\r\n"))) t.remove(0, 1);
    if (toPosition(b2) < to) t.append(QLatin1Char('\r'));
    return t;
}

QByteArray PlainBackend::toDocumentBytes(const QString& text) const {
    return textcodec::convertLineBreaks(text, format.lineEnding).toUtf8();
}

void PlainBackend::setText(const QString& text) {
    const QByteArray bytes = toDocumentBytes(text);
    splitLineCount = 0;
    send(QsciScintillaBase::SCI_BEGINUNDOACTION);
    send(QsciScintillaBase::SCI_CLEARALL);
    editor->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, uintptr_t(bytes.size()),
                          bytes.constData());
    splitLongLines();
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
    // A replacement inside one line (a Replace All run is thousands of them) moves the later
    // position checkpoints instead of making them all be counted again.
    const long line = send(QsciScintillaBase::SCI_LINEFROMPOSITION, from);
    const bool inLine = send(QsciScintillaBase::SCI_LINEFROMPOSITION, to) == line &&
                        !bytes.contains('\n') && !bytes.contains('\r');
    const qint64 delta =
        inLine ? qint64(textcodec::utf16Length(bytes.constData(), bytes.size())) - units(from, to)
               : 0;
    keepCheckpoints = inLine;
    quietEdit([&] {
        send(QsciScintillaBase::SCI_BEGINUNDOACTION);
        send(QsciScintillaBase::SCI_SETTARGETRANGE, from, to);
        editor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, uintptr_t(bytes.size()),
                              bytes.constData());
        send(QsciScintillaBase::SCI_ENDUNDOACTION);
    });
    keepCheckpoints = false;
    if (inLine) positions.shiftAfter(line, delta);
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
    if (lexer) {
        lexer->setDefaultFont(font);
        lexer->setFont(font, -1);
        lexer->setDefaultPaper(paper);
        lexer->setPaper(paper, -1);
    } else {
        editor->setFont(font);
        editor->setPaper(paper);
    }
    editor->setMarginsFont(font);
}

void PlainBackend::updateMargin() {
    // With rows the margin shows the file's line numbers as text, on each line's first row.
    const bool labelled = !soft.isEmpty();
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
    send(QsciScintillaBase::SCI_SETEOLMODE, eolMode(format.lineEnding));
}

void PlainBackend::colourAs(const QString& path) {
    chooseLexer(path, documentStyled);
}

static QsciLexer* lexerFor(const QString& path, QObject* parent) {
    const QString ext = QFileInfo(path).suffix().toLower();
    static const QStringList html = {"htm", "html", "shtml", "xhtml", "php", "asp"};
    static const QStringList js = {"js", "mjs", "json"};
    static const QStringList xml = {"xml", "xsl", "xslt", "svg", "rss"};
    if (html.contains(ext)) return new QsciLexerHTML(parent);
    if (ext == QLatin1String("css")) return new QsciLexerCSS(parent);
    if (js.contains(ext)) return new QsciLexerJavaScript(parent);
    if (xml.contains(ext)) return new QsciLexerXML(parent);
    return nullptr;
}

// A document with style bytes takes the lexer itself; one without is coloured where shown.
void PlainBackend::chooseLexer(const QString& path, bool styled) {
    viewColours.reset();
    QsciLexer* chosen = styled ? lexerFor(path, editor) : nullptr;
    if (!styled)
        if (QsciLexer* shownOnly = lexerFor(path, nullptr))
            viewColours = std::make_unique<ViewColouring>(editor, shownOnly);
    QsciLexer* old = lexer;
    lexer = chosen;
    if (lexer) applyAppearance();
    editor->setLexer(lexer);
    delete old;
    if (!lexer) applyAppearance();
}

// --- Styling -------------------------------------------------------------------------------
// A lexer styles from the last styled position up to what is shown, so a jump to the end of
// a long file would lex all of it first. A jump far ahead styles only a window above what is
// shown; the skipped stretch is styled when it comes into view.

namespace {
constexpr long FarAhead = 256 * 1024; // about 20 ms of lexing
constexpr long LeadLines = 200;       // lines styled above what is shown
} // namespace

void PlainBackend::dropStaleSkips() {
    // Stretches at or after the styled end are Scintilla's again.
    const long styled = send(QsciScintillaBase::SCI_GETENDSTYLED);
    for (auto it = skipped.begin(); it != skipped.end();) {
        if (it->first >= styled) {
            it = skipped.erase(it);
            continue;
        }
        it->second = qMin(it->second, styled);
        ++it;
    }
}

void PlainBackend::styleWindow(long firstLine, long lastLine) {
    const long lineCount = send(QsciScintillaBase::SCI_GETLINECOUNT);
    lastLine = qBound(0L, lastLine, lineCount - 1);
    const long top = send(QsciScintillaBase::SCI_POSITIONFROMLINE, firstLine);
    const long bottom = send(QsciScintillaBase::SCI_GETLINEENDPOSITION, lastLine);
    const long restart =
        send(QsciScintillaBase::SCI_POSITIONFROMLINE, qMax(0L, firstLine - LeadLines));
    dropStaleSkips();
    const long styled = send(QsciScintillaBase::SCI_GETENDSTYLED);
    if (top - styled > FarAhead) {
        skipped.append({styled, restart});
        send(QsciScintillaBase::SCI_COLOURISE, restart, bottom);
        return;
    }
    for (qsizetype i = 0; i < skipped.size(); ++i) {
        const auto gap = skipped.at(i);
        if (gap.first >= bottom || gap.second <= top) continue;
        const long from = qMax(gap.first, restart);
        skipped.removeAt(i);
        if (from > gap.first) skipped.append({gap.first, from});
        send(QsciScintillaBase::SCI_COLOURISE, from, bottom);
        dropStaleSkips();
        return;
    }
}

void PlainBackend::labelRows() {
    const long rows = send(QsciScintillaBase::SCI_GETLINECOUNT);
    const long first = send(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    const long last = qMin(rows, first + send(QsciScintillaBase::SCI_LINESONSCREEN) + 2);
    const long start = send(QsciScintillaBase::SCI_POSITIONFROMLINE, first);
    long line = first - lines.softRowEnds(0, start);
    bool continued = first > 0 && lines.softRowEnds(start - 1, start) == 1;
    for (long row = first; row < last; ++row) {
        const QByteArray label = continued ? QByteArray() : QByteArray::number(line + 1);
        const long shown = send(QsciScintillaBase::SCI_MARGINGETTEXT, row, 0);
        QByteArray current(shown, '\0');
        if (shown > 0)
            editor->SendScintilla(QsciScintillaBase::SCI_MARGINGETTEXT, row, current.data());
        if (current != label) {
            editor->SendScintilla(QsciScintillaBase::SCI_MARGINSETTEXT, row, label.constData());
            send(QsciScintillaBase::SCI_MARGINSETSTYLE, row, QsciScintillaBase::STYLE_LINENUMBER);
        }
        const long next = send(QsciScintillaBase::SCI_POSITIONFROMLINE, row + 1);
        continued = row + 1 < rows && lines.softRowEnds(next - 1, next) == 1;
        if (!continued) ++line;
    }
}

void PlainBackend::styleBeforePaint() {
    if (rowLabels) labelRows();
    if (viewColours) viewColours->colourShown();
    if (!lexer) return;
    const long first = send(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
                            send(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE));
    styleWindow(first, first + send(QsciScintillaBase::SCI_LINESONSCREEN) + 1);
}

void PlainBackend::styleAround(long bytePos) {
    if (!lexer) return;
    const long line = send(QsciScintillaBase::SCI_LINEFROMPOSITION, bytePos);
    const long screen = send(QsciScintillaBase::SCI_LINESONSCREEN) + 1;
    styleWindow(qMax(0L, line - screen), line + screen);
}

// --- Files ---------------------------------------------------------------------------------

// A line of megabytes is shown as rows, each ended by a soft break: an LF that the file does
// not have. While a file loads the breaks are put in place; in a text set as a whole, each
// long line is replaced at once by its rows, in one undo step with the setting.
void PlainBackend::splitLongLines() {
    const long size = send(QsciScintillaBase::SCI_GETLENGTH);
    const long lineCount = send(QsciScintillaBase::SCI_GETLINECOUNT);
    // Only lines that reach SplitLineBytes past a place are long: one look a stretch.
    std::vector<std::pair<long, long>> longLines;
    for (long p = 0; p + SplitLineBytes < size;) {
        const long line = send(QsciScintillaBase::SCI_LINEFROMPOSITION, p + SplitLineBytes);
        const long start = send(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
        const long end = send(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
        if (end - start > SplitLineBytes) longLines.push_back({start, end});
        if (line + 1 >= lineCount) break;
        p = send(QsciScintillaBase::SCI_POSITIONFROMLINE, line + 1);
    }
    if (longLines.empty()) return;
    std::vector<long> all;
    long added = 0;
    for (auto [start, end] : longLines) {
        start += added;
        end += added;
        const char* data = lines.bytes(start, end);
        const std::vector<long> points = SoftBreaks::splitPoints(data, end - start, RowBytes);
        if (loading) {
            // Nothing is recorded while a file loads: the breaks go in one by one from the
            // line's end, without a copy of the line.
            for (auto p = points.rbegin(); p != points.rend(); ++p)
                editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, uintptr_t(start + *p),
                                      "\n");
            for (size_t k = 0; k < points.size(); ++k)
                all.push_back(start + points[k] + long(k));
            added += long(points.size());
            continue;
        }
        QByteArray rows;
        rows.reserve(end - start + long(points.size()));
        std::vector<long> offsets;
        long from = 0;
        for (long point : points) {
            rows.append(data + from, point - from);
            offsets.push_back(rows.size());
            rows.append('\n');
            from = point;
        }
        rows.append(data + from, end - start - from);
        pendingSoftOffsets = offsets;
        send(QsciScintillaBase::SCI_SETTARGETRANGE, start, end);
        editor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, uintptr_t(rows.size()),
                              rows.constData());
        pendingSoftOffsets.clear();
        for (long offset : offsets)
            all.push_back(start + offset);
        added += long(offsets.size());
    }
    if (loading) soft.reset(std::move(all)); // no notices come while a file loads
    splitLineCount += int(longLines.size());
}

void PlainBackend::splitPasted(QByteArray& bytes) {
    // QScintilla's paste makes every line break the document's, which a soft break survives
    // only as the LF of a document of LF breaks.
    if (bytes.size() <= SplitLineBytes || format.lineEnding != textcodec::LineEnding::LF) return;
    const auto longLineIn = [](const QByteArray& b) {
        qsizetype start = 0;
        for (qsizetype i = 0; i <= b.size(); ++i) {
            if (i < b.size() && b[i] != '\n' && b[i] != '\r') continue;
            if (i - start > SplitLineBytes) return true;
            start = i + 1;
        }
        return false;
    };
    if (!longLineIn(bytes)) return;
    const QByteArray text = toDocumentBytes(QString::fromUtf8(bytes)); // as the paste would
    QByteArray rows;
    rows.reserve(text.size() + text.size() / RowBytes + 1);
    std::vector<long> offsets;
    int split = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\n' && text[i] != '\r') continue;
        if (i - start > SplitLineBytes) {
            qsizetype from = start;
            for (long point :
                 SoftBreaks::splitPoints(text.constData() + start, i - start, RowBytes)) {
                rows.append(text.constData() + from, start + point - from);
                offsets.push_back(rows.size());
                rows.append('\n');
                from = start + point;
            }
            rows.append(text.constData() + from, i - from);
            ++split;
        } else {
            rows.append(text.constData() + start, i - start);
        }
        if (i < text.size()) rows.append(text[i]);
        start = i + 1;
    }
    bytes = rows;
    pendingSoftOffsets = std::move(offsets);
    pasteSplit = true;
    splitLineCount += split;
}

void PlainBackend::endPaste() {
    if (!pasteSplit) return;
    pasteSplit = false;
    pendingSoftOffsets.clear();
}

void PlainBackend::goToLine(int line) {
    const int row = qBound(0, rowOfLine(line), qMax(0, editor->lines() - 1));
    editor->setCursorPosition(row, 0);
    editor->ensureLineVisible(row);
}

int PlainBackend::positionAt(const QPoint& viewportPos) const {
    return toPosition(
        send(QsciScintillaBase::SCI_POSITIONFROMPOINT, viewportPos.x(), viewportPos.y()));
}

int PlainBackend::rowOfLine(int line) const {
    if (soft.isEmpty() || line <= 0) return line;
    // Row r starts line r - (rows ended softly before it); that count only grows with r.
    const long rows = send(QsciScintillaBase::SCI_GETLINECOUNT);
    long row = line;
    for (;;) {
        if (row >= rows - 1) return int(rows - 1);
        const long want =
            line + lines.softRowEnds(0, send(QsciScintillaBase::SCI_POSITIONFROMLINE, row));
        if (want == row) return int(row);
        row = want;
    }
}

void PlainBackend::freshDocument(bool styled) {
    // A document without style bytes halves the memory of a huge file.
    const long doc = send(QsciScintillaBase::SCI_CREATEDOCUMENT, 0,
                          styled ? QsciScintillaBase::SC_DOCUMENTOPTION_DEFAULT
                                 : QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE);
    viewColours.reset();
    documentStyled = styled;
    send(QsciScintillaBase::SCI_SETDOCPOINTER, 0, doc);
    send(QsciScintillaBase::SCI_RELEASEDOCUMENT, 0, doc);
    send(QsciScintillaBase::SCI_SETCODEPAGE, QsciScintillaBase::SC_CP_UTF8);
    positions.clear();
    skipped.clear();
    soft.reset();
    splitLineCount = 0;
}

bool PlainBackend::appendUtf8(const char* data, qsizetype size) {
    if (size <= 0) return true;
    editor->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, uintptr_t(size), data);
    return true;
}

FileResult PlainBackend::loadPlain(QFile& file, const QString& path) {
    const qint64 size = file.size();
    const bool styled = size <= LexerSizeLimit;
    loading = true;
    const long mask = send(QsciScintillaBase::SCI_GETMODEVENTMASK);
    send(QsciScintillaBase::SCI_SETMODEVENTMASK, 0);
    freshDocument(styled);
    chooseLexer(path, styled);
    setTabs(tabStops);
    send(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0);
    // Room for the soft breaks of a file that is one long line, so splitting it into rows
    // does not move all of it to a larger buffer.
    send(QsciScintillaBase::SCI_ALLOCATE, size + size / RowBytes + 4096);

    FileResult result;
    QByteArray buffer(ReadChunk, Qt::Uninitialized);
    auto readChunk = [&]() -> qint64 {
        const qint64 n = file.read(buffer.data(), ReadChunk);
        if (n < 0) result = FileResult::failed(FileResult::IoError, file.errorString());
        return n;
    };

    textcodec::Format found;
    textcodec::LineEndingScanner breaks;
    qint64 n = readChunk();
    Encoding detected = Encoding::Utf8;
    const bool hasMark = n > 0 && textcodec::encodingFromMark(buffer.constData(), n, &detected);
    const bool utf16 = hasMark
                           ? textcodec::isUtf16(detected)
                           : n > 0 && textcodec::looksLikeUtf16(buffer.constData(), n, &detected);
    binary = n > 0 && textcodec::looksBinary(buffer.constData(), n);
    oddTail.clear();
    nextAsUtf8 = false;
    bool asUtf16 = utf16;
    if (utf16) {
        QByteArray all = buffer.left(n) + file.readAll();
        const qsizetype skip = hasMark ? 2 : 0;
        const qsizetype even = (all.size() - skip) & ~qsizetype(1);
        const QString decoded = textcodec::decode(all.constData() + skip, even, detected);
        if (hasMark || decoded.isValidUtf16()) {
            oddTail = all.mid(skip + even);
            all.clear();
            const QByteArray utf8 = decoded.toUtf8();
            breaks.feed(utf8.constData(), utf8.size());
            appendUtf8(utf8.constData(), utf8.size());
            found.encoding = detected;
        } else {
            // Unpaired surrogates would not be written back as they were: NUL bytes in
            // every other place without them are data, not text.
            asUtf16 = false;
            binary = true;
            file.seek(0);
            n = readChunk();
        }
    }
    if (!asUtf16) {
        // UTF-8 bytes go to the editor as they are; only a failed check reads again.
        found.encoding = hasMark ? Encoding::Utf8Bom : Encoding::Utf8;
        textcodec::Utf8Validator utf8;
        qsizetype skip = hasMark ? 3 : 0;
        while (n > 0) {
            const char* p = buffer.constData() + skip;
            const qsizetype len = n - skip;
            skip = 0;
            if (!utf8.feed(p, len)) break;
            breaks.feed(p, len);
            appendUtf8(p, len);
            n = readChunk();
        }
        if (result.ok && !utf8.complete()) {
            send(QsciScintillaBase::SCI_CLEARALL);
            file.seek(0);
            breaks = {};
            found.encoding = Encoding::Windows1252;
            while ((n = readChunk()) > 0) {
                const QByteArray u =
                    textcodec::decode(buffer.constData(), n, Encoding::Windows1252).toUtf8();
                breaks.feed(u.constData(), u.size());
                appendUtf8(u.constData(), u.size());
            }
        }
    }
    breaks.finish();
    found.lineEnding = breaks.found() ? breaks.convention() : LineEnding::LF;
    format = found;
    savedEncoding = found.encoding;
    // Every line keeps its own break; new ones take the most frequent kind (typed, pasted
    // or inserted by the program), so a file of one kind of break stays so.
    applyLineEnding();
    lines.setBreakWidth(breaks.mixed() ? 0 : format.lineEnding == LineEnding::CRLF ? 2 : 1);
    splitLongLines();
    if (!soft.isEmpty() && format.lineEnding != LineEnding::LF) lines.setBreakWidth(0);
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
    setReadOnly(binary);
    positions.clear(); // nothing counted while the text came in holds
    changePending = false;
    loading = false;
    return result;
}

bool PlainBackend::writePlain(QIODevice& out) {
    const auto* data = static_cast<const char*>(
        editor->SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    const long size = send(QsciScintillaBase::SCI_GETLENGTH);
    Encoding enc = format.encoding;
    if (enc == Encoding::Windows1252 && nextAsUtf8) enc = Encoding::Utf8;
    savedEncoding = enc;
    const QByteArray mark = textcodec::byteOrderMark(enc);
    if (!mark.isEmpty() && out.write(mark) != mark.size()) return false;
    if ((enc == Encoding::Utf8 || enc == Encoding::Utf8Bom) && !soft.isEmpty()) {
        bool written = true;
        soft.forEachPiece(0, size, [&](long a, long b) {
            if (written) written = out.write(data + a, b - a) == b - a;
        });
        if (!written) return false;
    } else if (enc == Encoding::Utf8 || enc == Encoding::Utf8Bom) {
        if (out.write(data, size) != size) return false;
    } else {
        const QString text =
            soft.isEmpty() ? QString::fromUtf8(data, size) : QString::fromUtf8(fileBytes(0, size));
        const QByteArray converted = textcodec::encode(text, enc);
        if (out.write(converted) != converted.size()) return false;
    }
    return oddTail.isEmpty() || out.write(oddTail) == oddTail.size();
}

bool PlainBackend::encodingHoldsText() const {
    if (nextAsUtf8 || format.encoding != Encoding::Windows1252) return true;
    const auto* data = static_cast<const char*>(
        editor->SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    const long size = send(QsciScintillaBase::SCI_GETLENGTH);
    return textcodec::fitsWindows1252(QString::fromUtf8(data, size));
}

bool PlainBackend::readOnly() const {
    return send(QsciScintillaBase::SCI_GETREADONLY) != 0;
}

void PlainBackend::setReadOnly(bool on) {
    send(QsciScintillaBase::SCI_SETREADONLY, on ? 1 : 0);
}

void PlainBackend::markSaved() {
    format.encoding = savedEncoding;
    nextAsUtf8 = false;
    send(QsciScintillaBase::SCI_SETSAVEPOINT);
}

void PlainBackend::print(QPrinter* printer) {
    QTextDocument doc;
    doc.setDefaultFont(font);
    const bool selection = selEnd() > selStart();
    const QString t = selection ? textRange(selStart(), selEnd()) : text();
    doc.setPlainText(textcodec::convertLineBreaks(t, LineEnding::LF));
    doc.print(printer);
}

namespace {

bool isWordByte(unsigned char c) {
    return std::isalnum(c) || c == '_' || c >= 0x80;
}

// The first match of needle in hay[from, to) as a byte offset, or -1. The needle is ASCII
// when case is ignored; whole words have no word character on either side.
qsizetype scanBytes(const char* hay, qsizetype size, qsizetype from, qsizetype to,
                    const QByteArray& needle, bool matchCase, bool wholeWord) {
    const qsizetype n = needle.size();
    const auto* h = reinterpret_cast<const unsigned char*>(hay);
    const auto* w = reinterpret_cast<const unsigned char*>(needle.constData());
    auto fits = [&](qsizetype at) {
        if (!wholeWord) return true;
        return (at == 0 || !isWordByte(h[at - 1])) && (at + n >= size || !isWordByte(h[at + n]));
    };
    if (matchCase) {
        const std::string_view all(hay, size_t(to));
        const std::string_view what(needle.constData(), size_t(n));
        for (size_t at = all.find(what, size_t(from)); at != std::string_view::npos;
             at = all.find(what, at + 1))
            if (fits(qsizetype(at))) return qsizetype(at);
        return -1;
    }
    // Either case of the first byte, each looked for window by window and remembered: a case
    // that does not occur must not cost a look through the rest of the document each time.
    // Windows start small and grow, so a near match (a run of Replace All) looks at little.
    constexpr qsizetype FirstWindow = 1024, MaxWindow = 64 * 1024;
    qsizetype window[2] = {FirstWindow, FirstWindow};
    const int cases[2] = {std::tolower(w[0]), std::toupper(w[0])};
    const int caseCount = cases[0] == cases[1] ? 1 : 2;
    qsizetype found[2] = {-1, -1}; // where the case was last found
    qsizetype clearTo[2] = {0, 0}; // without a find: none of the case before this
    const qsizetype last = to - n; // the last place a match can start
    for (qsizetype at = from; at <= last;) {
        qsizetype best = PTRDIFF_MAX;
        qsizetype horizon = PTRDIFF_MAX;
        for (int c = 0; c < caseCount; ++c) {
            if (found[c] < at && clearTo[c] <= at) {
                const qsizetype limit = std::min(last + 1, at + window[c]);
                window[c] = std::min(MaxWindow, window[c] * 2);
                const void* p = std::memchr(h + at, cases[c], size_t(limit - at));
                found[c] = p ? static_cast<const unsigned char*>(p) - h : -1;
                clearTo[c] = p ? found[c] : limit;
            }
            if (found[c] >= at)
                best = std::min(best, found[c]);
            else
                horizon = std::min(horizon, clearTo[c]);
        }
        if (best >= horizon) {
            at = horizon;
            continue;
        }
        at = best;
        qsizetype k = 1;
        while (k < n && std::tolower(h[at + k]) == std::tolower(w[k]))
            ++k;
        if (k == n && fits(at)) return at;
        ++at;
    }
    return -1;
}

bool isAscii(const QByteArray& bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

} // namespace

// The text as the file has it, searched in windows copied without their soft breaks: small
// at first, so that a near match (a run of Replace All) copies little, then growing.
long PlainBackend::findInRows(const QByteArray& needle, long from, long to, int options,
                              long* stop) const {
    const long size = send(QsciScintillaBase::SCI_GETLENGTH);
    const bool matchCase = options & MatchCase;
    const bool wholeWord = options & WholeWord;
    const bool bytewise = matchCase || isAscii(needle);
    const QString wanted = bytewise ? QString() : QString::fromUtf8(needle);
    const long n = needle.size();
    // A case-folded match may take more bytes than the needle.
    const long reach = bytewise ? n : 4 * n;
    auto isWord = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    long window = 1024;
    for (long start = from; start < to;) {
        const long end = std::min(to, start + window);
        window = std::min(window * 2, 1L << 20);
        long before = start - 1; // one byte of text before, for the whole-word check
        while (before >= 0 && soft.isSoft(before))
            --before;
        if (before < 0) before = start;
        long after = end; // and enough after the window for a match starting in it
        for (long need = reach + 1; need > 0 && after < size; ++after)
            if (!soft.isSoft(after)) --need;
        if (!bytewise)
            while (after < size &&
                   (static_cast<unsigned char>(send(QsciScintillaBase::SCI_GETCHARAT, after)) &
                    0xC0) == 0x80)
                ++after;
        const QByteArray hay = fileBytes(before, after);
        const auto offsetOf = [&](long byte) { return byte - before - soft.countIn(before, byte); };
        const qsizetype lead = offsetOf(start);
        const qsizetype limit =
            std::min<qsizetype>(to <= after ? offsetOf(to) : hay.size(), offsetOf(end) + reach);
        qsizetype at = -1, length = n;
        if (bytewise) {
            at = scanBytes(hay.constData(), hay.size(), lead, limit, needle, matchCase, wholeWord);
        } else {
            const QString h = QString::fromUtf8(hay);
            const qsizetype leadUnits = textcodec::utf16Length(hay.constData(), lead);
            const qsizetype limitUnits = textcodec::utf16Length(hay.constData(), limit);
            for (qsizetype i = h.indexOf(wanted, leadUnits, Qt::CaseInsensitive);
                 i >= 0 && i + wanted.size() <= limitUnits;
                 i = h.indexOf(wanted, i + 1, Qt::CaseInsensitive)) {
                const qsizetype e = i + wanted.size();
                if (wholeWord &&
                    ((i > 0 && isWord(h.at(i - 1))) || (e < h.size() && isWord(h.at(e)))))
                    continue;
                at = qsizetype(textcodec::utf8BytesForUnits(hay.constData(), hay.size(), i));
                length = qsizetype(textcodec::utf8BytesForUnits(hay.constData() + at,
                                                                hay.size() - at, wanted.size()));
                break;
            }
        }
        if (at >= 0) {
            *stop = soft.byteAfter(before, long(at + length - 1)) + 1;
            return soft.byteAfter(before, long(at));
        }
        start = end;
    }
    return -1;
}

int PlainBackend::find(const QString& text, int start, int end, int options) {
    const int n = length();
    if (end < 0 || end > n) end = n;
    if (text.isEmpty() || start < 0 || start > end) return -1;
    const QByteArray needle = toDocumentBytes(text);
    const bool matchCase = options & MatchCase;
    const long from = toByte(start);
    const long to = end == n ? send(QsciScintillaBase::SCI_GETLENGTH) : toByte(end);
    long pos = -1;
    long stop = -1;
    if (!soft.isEmpty()) {
        pos = findInRows(needle, from, to, options, &stop);
    } else if (matchCase || isAscii(needle)) {
        // The document's own bytes, scanned in place: several times faster than the
        // editor's search, which folds case character by character.
        const long size = send(QsciScintillaBase::SCI_GETLENGTH);
        const long extent = qMin(size, to + 1); // one byte more for the whole-word check
        const long first = qMax(0L, from - 1);
        const auto* data = reinterpret_cast<const char*>(
            send(QsciScintillaBase::SCI_GETRANGEPOINTER, first, extent - first));
        const qsizetype at = scanBytes(data, extent - first, from - first, to - first, needle,
                                       matchCase, options & WholeWord);
        if (at >= 0) {
            pos = first + long(at);
            stop = pos + long(needle.size());
        }
    } else {
        int flags = 0;
        if (options & WholeWord) flags |= QsciScintillaBase::SCFIND_WHOLEWORD;
        send(QsciScintillaBase::SCI_SETTARGETRANGE, from, to);
        send(QsciScintillaBase::SCI_SETSEARCHFLAGS, flags);
        pos = editor->SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET, uintptr_t(needle.size()),
                                    needle.constData());
        stop = send(QsciScintillaBase::SCI_GETTARGETEND);
    }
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
