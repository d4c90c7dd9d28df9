#include "platform/RichTextBox.h"

#include "platform/BinaryFileNotice.h"
#include "platform/CheckedRead.h"
#include "platform/Dialogs.h"
#include "platform/LongLinesNotice.h"
#include "platform/NoticeBar.h"
#include "platform/PagePrinting.h"
#include "platform/SafeSave.h"
#include "platform/TextCodec.h"
#include "platform/TextMarks.h"
#include "platform/richtext/OpenLimits.h"
#include "platform/richtext/PlainBackend.h"
#include "platform/richtext/PlainMarks.h"
#include "platform/richtext/RichBackend.h"
#include "platform/richtext/RichMarks.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPrinter>
#include <QScreen>
#include <QTextDocument>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>
#include <cerrno>
#include <cstring>

namespace richtext {

// --- Shared helpers ------------------------------------------------------------------------

static double logicalDpi() {
    // The result is above zero even without a screen, because pixelsToTwips divides by it.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}

// A twip is 1/1440 inch, so at 96 dpi 720 twips are 48 pixels, and pixelsToTwips turns 48 back
// into 720.
double twipsToPixels(double twips) {
    return twips * logicalDpi() / 1440.0;
}
double pixelsToTwips(double pixels) {
    return pixels * 1440.0 / logicalDpi();
}

// Appends text as pure ASCII RTF, escaping whatever the format would read as markup.
// plainTextAsRtf uses it for the font name as well as for the body.
static void appendRtfText(QByteArray& out, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const ushort u = c.unicode();
        if (c == QLatin1Char('\r')) {
            // Skips the LF of a CR LF pair, so "a\r\nb" gets one paragraph break and not two.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
            out += "\\par\n";
        } else if (c == QLatin1Char('\n')) {
            out += "\\par\n";
        } else if (c == QLatin1Char('\t')) {
            // The space ends the control word and is not part of the text; without it a following
            // letter would be read as part of the word.
            out += "\\tab ";
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            out += '\\';
            out += char(u);
        } else if (u < 0x20) {
            // Two hex digits are required, so a form feed (12) becomes \'0c.
            out += "\\'" + QByteArray::number(u, 16).rightJustified(2, '0');
        } else if (u < 0x80) {
            out += char(u);
        } else {
            // RTF takes a signed 16-bit number here: U+20AC is written as 8364, but U+FFFD (65533)
            // as -3. The question mark is what a reader without Unicode support shows instead. A
            // character outside the 16-bit range goes out as its two surrogates, one escape each.
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
}

QByteArray plainTextAsRtf(const QString& text, const QFont& font) {
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern ";
    appendRtfText(out, font.family());
    // A font sized in pixels reports a point size of -1, so 10 points stand in for it.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 10;
    // RTF counts font sizes in half points: 10.5 points become \fs21. The space after the number
    // keeps a text that starts with a digit from running into it.
    out += ";}}\\f0\\fs" + QByteArray::number(qRound(points * 2)) + ' ';
    appendRtfText(out, text);
    out += "}";
    return out;
}

void Backend::release() {
    setText(QString());
    if (QTextDocument* doc = richDocument()) doc->clearUndoRedoStacks();
}

// The error numbers the callers test, from the C library's error.
static FileResult failure(int err, const QString& fallback, bool saving) {
    FileResult r;
    r.ok = false;
    switch (err) {
    case ENOENT:
        r.errorCode = saving ? FileResult::PathNotFound
                             : FileResult::NotFound; // saving: the folder is missing
        break;
    case ENOTDIR:
        r.errorCode = FileResult::PathNotFound;
        break;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case EBUSY:
    case ELOOP:
        r.errorCode = FileResult::AccessError;
        break;
    case ENOSPC:
    case EDQUOT:
        r.errorCode = FileResult::DiskFull;
        break;
    case ENAMETOOLONG:
        r.errorCode = FileResult::BadFileName;
        break;
    case EMFILE:
    case ENFILE:
        r.errorCode = FileResult::TooManyFiles;
        break;
    default:
        r.errorCode = FileResult::IoError;
    }
    r.description = err ? QString::fromLocal8Bit(std::strerror(err)) : fallback;
    if (r.description.isEmpty()) r.description = fallback;
    return r;
}

QString editorLibraryVersion() {
    return QStringLiteral(QSCINTILLA_VERSION_STR);
}

// How a file's text is read, from its first bytes.
static FileShape shapeOf(QFile& file, Kind kind) {
    if (kind == Kind::Rich) return FileShape::Rich;
    const QByteArray start = file.peek(4096);
    textcodec::Encoding encoding;
    const bool wide = textcodec::encodingFromMark(start.constData(), start.size(), &encoding)
                          ? textcodec::isUtf16(encoding)
                          : textcodec::looksLikeUtf16(start.constData(), start.size(), &encoding);
    return wide ? FileShape::Wide : FileShape::Narrow;
}

// --- The control ---------------------------------------------------------------------------

RichTextBox::RichTextBox(QWidget* parent)
    : QWidget(parent), textMarks(new TextMarks(this)), backColorValue(Dialogs::SystemWindowColor) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    rebuild(Kind::Rich);
    // A pasted or dropped line of megabytes is shown as rows too.
    connect(this, &RichTextBox::changed, this, [this] {
        if (backend->linesShownAsRows() != (longLinesNotice ? longLinesNotice->lines() : 0))
            showLongLinesNotice();
    });
}

RichTextBox::~RichTextBox() {
    textMarks->attach(nullptr);
    backend->widget()->removeEventFilter(this);
    backend->viewport()->removeEventFilter(this);
}

void RichTextBox::rebuild(Kind kind) {
    if (backend) {
        textMarks->attach(nullptr);
        backend->widget()->removeEventFilter(this);
        backend->viewport()->removeEventFilter(this);
        backend.reset();
    }
    undoGroupDepth = 0; // a new editor has no open group
    showBinaryNotice(false);
    showNotRtfNotice(false);
    delete longLinesNotice;
    longLinesNotice = nullptr;
    if (kind == Kind::Plain)
        backend = std::make_unique<PlainBackend>(this);
    else
        backend = std::make_unique<RichBackend>(this);
    QWidget* w = backend->widget();
    layout()->addWidget(w);
    setFocusProxy(w);
    w->installEventFilter(this);
    backend->viewport()->installEventFilter(this);
    if (fontChosen) backend->setDocumentFont(*fontChosen);
    backend->setBackColor(Dialogs::toQColor(backColorValue));
    backend->formats().setBulletIndent(bulletIndentTwips);
    if (!tabStops.isEmpty()) backend->setTabs(tabStops);
    w->show();
    if (kind == Kind::Plain)
        textMarks->attach(
            std::make_unique<PlainMarks>(textMarks, static_cast<PlainBackend*>(backend.get())));
    else
        textMarks->attach(
            std::make_unique<RichMarks>(textMarks, static_cast<RichBackend*>(backend.get())));
}

Kind RichTextBox::kind() const {
    return backend->kind();
}

void RichTextBox::setKind(Kind kind) {
    // Asking for the current kind keeps the editor, its text and its undo history.
    if (kind != backend->kind()) rebuild(kind);
}

QString RichTextBox::text() const {
    return backend->text();
}
int RichTextBox::textLength() const {
    return backend->length();
}
void RichTextBox::setText(const QString& text) {
    backend->setText(text);
    showLongLinesNotice();
}
void RichTextBox::release() {
    backend->release();
    notRtfPath.clear();
    showNotRtfNotice(false);
    showBinaryNotice(false);
    showLongLinesNotice();
}
QByteArray RichTextBox::textRTF() const {
    return backend->textRTF();
}
void RichTextBox::recoverySnapshot(QByteArray& into) const {
    backend->recoverySnapshot(into);
}
QString RichTextBox::encodingName() const {
    const auto* plain = dynamic_cast<const PlainBackend*>(backend.get());
    if (!plain) return {};
    switch (plain->fileFormat().encoding) {
    case textcodec::Encoding::Utf8:
        return QStringLiteral("UTF-8");
    case textcodec::Encoding::Utf8Bom:
        return QStringLiteral("UTF-8 with BOM");
    case textcodec::Encoding::Utf16LE:
        return QStringLiteral("UTF-16LE");
    case textcodec::Encoding::Utf16BE:
        return QStringLiteral("UTF-16BE");
    case textcodec::Encoding::Utf16LENoBom:
        return QStringLiteral("UTF-16LE without BOM");
    case textcodec::Encoding::Utf16BENoBom:
        return QStringLiteral("UTF-16BE without BOM");
    case textcodec::Encoding::Windows1252:
        return QStringLiteral("Windows-1252");
    }
    return {};
}
QString RichTextBox::lineEndingName() const {
    const auto* plain = dynamic_cast<const PlainBackend*>(backend.get());
    if (!plain) return {};
    if (plain->mixedLineBreaks()) return QStringLiteral("mixed");
    switch (plain->fileFormat().lineEnding) {
    case textcodec::LineEnding::LF:
        return QStringLiteral("LF");
    case textcodec::LineEnding::CRLF:
        return QStringLiteral("CR LF");
    case textcodec::LineEnding::CR:
        return QStringLiteral("CR");
    }
    return {};
}
void RichTextBox::setTextRTF(const QByteArray& rtf) {
    backend->setTextRTF(rtf);
}

int RichTextBox::selStart() const {
    return backend->selStart();
}
void RichTextBox::setSelStart(int pos) {
    // The position after the last character is valid, so the upper bound is the length itself. The
    // selection collapses to the caret.
    pos = qBound(0, pos, backend->length());
    backend->select(pos, pos);
}
int RichTextBox::selLength() const {
    return backend->selEnd() - backend->selStart();
}
void RichTextBox::setSelLength(int length) {
    const int start = backend->selStart();
    // Clamps the far end to the text: with 100 characters, start 90 and length 50 select 90 to
    // 100. A negative length reaches back from the start, and 10 with -3 gives 10 and 7.
    backend->select(start, qBound(0, start + length, backend->length()));
}
QString RichTextBox::selText() const {
    return backend->textRange(backend->selStart(), backend->selEnd());
}

QString RichTextBox::selSearchText() const {
    return backend->searchText(backend->selStart(), backend->selEnd());
}
bool RichTextBox::setSelText(const QString& text) {
    if (!backend->selectionEditable()) return false;
    backend->replaceSelection(text);
    return true;
}
QByteArray RichTextBox::selRTF() const {
    return backend->selRTF();
}
bool RichTextBox::setSelRTF(const QByteArray& rtfOrText) {
    if (!backend->selectionEditable()) return false;
    backend->setSelRTF(rtfOrText);
    return true;
}

Tri RichTextBox::selBold() const {
    return backend->formats().charFlag(CharFlag::Bold);
}
void RichTextBox::setSelBold(bool on) {
    backend->formats().setCharFlag(CharFlag::Bold, on);
}
Tri RichTextBox::selItalic() const {
    return backend->formats().charFlag(CharFlag::Italic);
}
void RichTextBox::setSelItalic(bool on) {
    backend->formats().setCharFlag(CharFlag::Italic, on);
}
Tri RichTextBox::selUnderline() const {
    return backend->formats().charFlag(CharFlag::Underline);
}
void RichTextBox::setSelUnderline(bool on) {
    backend->formats().setCharFlag(CharFlag::Underline, on);
}
Tri RichTextBox::selStrikeThru() const {
    return backend->formats().charFlag(CharFlag::StrikeThru);
}
void RichTextBox::setSelStrikeThru(bool on) {
    backend->formats().setCharFlag(CharFlag::StrikeThru, on);
}
Tri RichTextBox::selProtected() const {
    return backend->formats().charFlag(CharFlag::Protected);
}
void RichTextBox::setSelProtected(bool on) {
    backend->formats().setCharFlag(CharFlag::Protected, on);
}
std::optional<QString> RichTextBox::selFontName() const {
    return backend->formats().fontName();
}
void RichTextBox::setSelFontName(const QString& name) {
    backend->formats().setFontName(name);
}
std::optional<double> RichTextBox::selFontSize() const {
    return backend->formats().fontSize();
}
void RichTextBox::setSelFontSize(double points) {
    backend->formats().setFontSize(points);
}
std::optional<int> RichTextBox::selColor() const {
    return backend->formats().color();
}
void RichTextBox::setSelColor(int color) {
    backend->formats().setColor(color);
}
std::optional<int> RichTextBox::selCharOffset() const {
    return backend->formats().charOffset();
}
void RichTextBox::setSelCharOffset(int twips) {
    backend->formats().setCharOffset(twips);
}

std::optional<int> RichTextBox::selAlignment() const {
    return backend->formats().alignment();
}
void RichTextBox::setSelAlignment(int alignment) {
    backend->formats().setAlignment(alignment);
}
Tri RichTextBox::selBullet() const {
    return backend->formats().bullet();
}
void RichTextBox::setSelBullet(bool on) {
    backend->formats().setBullet(on);
}
std::optional<int> RichTextBox::selIndent() const {
    return backend->formats().indent();
}
void RichTextBox::setSelIndent(int twips) {
    backend->formats().setIndent(twips);
}
std::optional<int> RichTextBox::selHangingIndent() const {
    return backend->formats().hangingIndent();
}
void RichTextBox::setSelHangingIndent(int twips) {
    backend->formats().setHangingIndent(twips);
}
std::optional<int> RichTextBox::selRightIndent() const {
    return backend->formats().rightIndent();
}
void RichTextBox::setSelRightIndent(int twips) {
    backend->formats().setRightIndent(twips);
}
int RichTextBox::bulletIndent() const {
    return bulletIndentTwips;
}
void RichTextBox::setBulletIndent(int twips) {
    bulletIndentTwips = twips;
    backend->formats().setBulletIndent(twips);
}

int RichTextBox::selTabCount() const {
    return int(backend->tabs().size());
}

void RichTextBox::setSelTabCount(int count) {
    // Grows or shrinks the list of stops. Growing {1000} to 3 gives 1000, 1720, 2440; shrinking
    // drops stops from the end, and a negative count clears them all.
    QList<int> stops = backend->tabs();
    count = qMax(0, count);
    // New stops follow the last one at half-inch steps.
    while (stops.size() < count)
        stops.append((stops.isEmpty() ? 0 : stops.last()) + 720);
    stops.resize(count);
    // Remembered for rebuild, which gives them to the next editor unless the list is empty.
    tabStops = stops;
    backend->setTabs(stops);
}

int RichTextBox::selTabs(int index) const {
    // An index outside the list, negative ones included, gives 0.
    return backend->tabs().value(index, 0);
}

void RichTextBox::setSelTabs(int index, int twips) {
    if (index < 0) return;
    QList<int> stops = backend->tabs();
    // Fills the gap up to the index first: index 2 on an empty list makes 720, 1440, 2160, and
    // then the third is overwritten. The stops are not sorted.
    while (stops.size() <= index)
        stops.append((stops.isEmpty() ? 0 : stops.last()) + 720);
    stops[index] = twips;
    tabStops = stops;
    backend->setTabs(stops);
}

int RichTextBox::backColor() const {
    return backColorValue;
}
void RichTextBox::setBackColor(int color) {
    backColorValue = color;
    backend->setBackColor(Dialogs::toQColor(color));
}

QFont RichTextBox::documentFont() const {
    return backend->documentFont();
}
void RichTextBox::setDocumentFont(const QString& name, double points) {
    QFont f(name);
    // QFont rejects sizes of zero or less, so such a value means the font's default size.
    if (points > 0) f.setPointSizeF(points);
    fontChosen = f;
    backend->setDocumentFont(f);
}

// --- Files ---------------------------------------------------------------------------------

// RTF begins with "{\rtf", perhaps after a byte order mark or blank lines. An empty file is
// an empty rich document.
static bool holdsRtf(QFile& file) {
    QByteArray head = file.peek(64);
    if (head.startsWith("\xEF\xBB\xBF")) head.remove(0, 3);
    head = head.trimmed();
    return head.isEmpty() || head.startsWith("{\\rtf");
}

FileResult RichTextBox::loadFile(const QString& path, Kind kind) {
    // A file that cannot be read still leaves an (empty) document of the kind asked for.
    setKind(kind);
    QFile file;
    checkedread::Failure why;
    if (!checkedread::open(file, path, &why)) {
        // A pipe, device or socket would block a read or never end: it is no document.
        if (why.notRegular) return FileResult::failed(FileResult::AccessError, why.description);
        return failure(why.error, why.description, false);
    }
    if (path != notRtfPath) notRtfPath.clear();
    if (kind == Kind::Rich && !holdsRtf(file)) {
        // Named as RTF but holding something else: shown, and saved, as the bytes it is.
        setKind(Kind::Plain);
        notRtfPath = path;
    } else if (kind == Kind::Rich) {
        notRtfPath.clear();
    }
    // Nothing is read of a file that could not be held: the size and the free memory decide.
    const QString refusal =
        refusalToOpen(file.size(), shapeOf(file, backend->kind()), availableMemory());
    if (!refusal.isEmpty()) return FileResult::failed(TooLargeError, refusal);
    showNotRtfNotice(!notRtfPath.isEmpty());
    if (backend->kind() == Kind::Plain) {
        FileResult result = backend->loadPlain(file, path);
        result.keptPlain = !notRtfPath.isEmpty();
        showBinaryNotice(backend->isBinary());
        showLongLinesNotice();
        return result;
    }
    showBinaryNotice(false);
    showLongLinesNotice();
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) return failure(EIO, file.errorString(), false);
    static_cast<RichBackend*>(backend.get())->loadRtf(data);
    return {};
}

FileResult RichTextBox::saveFile(const QString& path, Kind kind) {
    const QFileInfo info(path);
    if (info.isDir()) {
        // The caller adds that the item is a directory; this says what to do about it.
        FileResult r = failure(EISDIR, QString(), true);
        r.description = QStringLiteral("A folder stands at this path; save the document under "
                                       "another name.");
        return r;
    }
    // A file named as RTF that held none is written back as what it is, not as new RTF.
    const bool keptPlain = kind == Kind::Rich && backend->kind() == Kind::Plain &&
                           !notRtfPath.isEmpty() && path == notRtfPath;
    if (keptPlain) kind = Kind::Plain;
    // A read-only file is not replaced (the caller asks first and clears the attribute).
    if (info.exists() && !(info.permissions() & QFileDevice::WriteOwner))
        return failure(EACCES, QString(), true);
    if (kind == Kind::Plain && !backend->encodingHoldsText()) {
        FileResult back;
        back.ok = false;
        back.needsUtf8 = true;
        return back;
    }
    const safesave::Result saved = safesave::writeFile(path, [&](QIODevice& out) {
        if (kind == Kind::Plain) return backend->writePlain(out);
        const QByteArray data = backend->textRTF();
        return out.write(data) == data.size();
    });
    if (!saved.ok) {
        FileResult r = failure(saved.error, saved.description, true);
        r.description = saved.description; // may name the folder that could not be written
        return r;
    }
    backend->markSaved();
    FileResult done;
    done.ownerLost = saved.ownerLost;
    done.keptPlain = keptPlain;
    return done;
}

bool RichTextBox::encodingHoldsText() const {
    return backend->encodingHoldsText();
}

void RichTextBox::saveNextAsUtf8() {
    backend->saveNextAsUtf8();
}

bool RichTextBox::isReadOnly() const {
    return backend->readOnly();
}

void RichTextBox::setReadOnly(bool on) {
    backend->setReadOnly(on);
}

bool RichTextBox::isBinary() const {
    return backend->isBinary();
}

void RichTextBox::prepareContextMenu(QMenu* menu, const QContextMenuEvent& event) const {
    if (!menuHook) return;
    const bool byKey = event.reason() == QContextMenuEvent::Keyboard;
    menuHook(menu, byKey ? selStart() : positionAt(event.pos()));
}

// Adds or removes the bar for binary content. Both directions can be called repeatedly: removing a
// missing bar does nothing, and a second bar is not made.
void RichTextBox::showBinaryNotice(bool show) {
    if (!show) {
        delete binaryNotice;
        binaryNotice = nullptr;
        return;
    }
    if (binaryNotice) return;
    auto* notice = new BinaryFileNotice(this);
    connect(notice, &BinaryFileNotice::editingAllowed, this, [this] {
        backend->setReadOnly(false);
        // The notice is still sending its signal here, so deleting it at once would destroy the
        // sender under its own call. Clearing the pointer right away lets a later load make a new
        // bar.
        binaryNotice->deleteLater();
        binaryNotice = nullptr;
        backend->widget()->setFocus();
    });
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, notice);
    binaryNotice = notice;
    notice->show();
}

void RichTextBox::showNotRtfNotice(bool show) {
    if (!show) {
        delete notRtfNotice;
        notRtfNotice = nullptr;
        return;
    }
    if (notRtfNotice) return;
    auto* bar = new QFrame(this);
    setUpNoticeBar(bar, QStringLiteral("notRtfNotice"),
                   new QLabel(QStringLiteral("not RTF: this file does not begin with {\\rtf, so it "
                                             "opened as plain text and is saved as plain text"),
                              bar));
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, bar);
    notRtfNotice = bar;
    bar->show();
}

// Brings the bar into line with the number of lines the backend shows as rows. A bar the user
// closed is only hidden, so the next setText or loadFile with such lines shows it again.
void RichTextBox::showLongLinesNotice() {
    const int count = backend->linesShownAsRows();
    if (count == 0) {
        delete longLinesNotice;
        longLinesNotice = nullptr;
        return;
    }
    if (!longLinesNotice) {
        longLinesNotice = new LongLinesNotice(this);
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, longLinesNotice);
    }
    longLinesNotice->setLines(count, richtext::PlainBackend::SplitLineBytes,
                              richtext::PlainBackend::RowBytes);
    longLinesNotice->show();
}

int RichTextBox::positionAt(const QPoint& viewportPos) const {
    return backend->positionAt(viewportPos);
}

bool RichTextBox::insertPicture(const QImage& picture) {
    return backend->insertPicture(picture);
}

void RichTextBox::goToLine(int line) {
    backend->goToLine(line);
}

LineColumn RichTextBox::caretLineColumn() const {
    return backend->caretLineColumn();
}

int RichTextBox::rowOfLine(int line) const {
    return backend->rowOfLine(line);
}

void RichTextBox::selPrint(QPrinter* printer) {
    printing::print(*this, *printer);
}

// --- Searching -----------------------------------------------------------------------------

void RichTextBox::span(const QString& set, bool forward, bool negate) {
    // Extends the selection over a run of characters that are in the set, or with negate over a
    // run that are not. Forward it grows from the end of the selection, backward from its start.
    // If the selection ends at 10 and three matching characters follow, it then ends at 13.
    const int start = backend->selStart();
    const int end = backend->selEnd();
    const int n = backend->length();
    auto inSet = [&](QChar c) { return set.contains(c) != negate; };
    // Text is fetched in pieces, so a short run in a long document does not copy the whole of it.
    constexpr int Chunk = 256;
    int p = forward ? end : start;
    for (;;) {
        if (forward) {
            if (p >= n) break;
            const QString t = backend->textRange(p, qMin(n, p + Chunk));
            int i = 0;
            while (i < t.size() && inSet(t.at(i)))
                ++i;
            p += i;
            // A character that stopped the run lies inside this piece; if the whole piece matched,
            // the next one is fetched.
            if (i < t.size()) break;
        } else {
            if (p <= 0) break;
            const int from = qMax(0, p - Chunk);
            const QString t = backend->textRange(from, p);
            int i = int(t.size());
            while (i > 0 && inSet(t.at(i - 1)))
                --i;
            // The index counts from the piece's start: with p at 300, from is 44, and ten matching
            // characters at the end leave i at 246 and p at 290.
            p = from + i;
            if (i > 0) break;
        }
    }
    if (forward)
        backend->select(start, p);
    else
        backend->select(end, p);
}

int RichTextBox::find(const QString& text, int start, int options, int end) {
    // The backend takes end before options, the reverse of this method. Both are ints here, so a
    // swap would compile unnoticed.
    return backend->find(text, start, end, options);
}

void RichTextBox::beginUndoGroup() {
    // Groups nest by counting: only the outermost begin and its matching end reach the backend, so
    // a helper can open its own group inside a caller's.
    if (undoGroupDepth++ == 0) backend->beginUndoGroup();
}

void RichTextBox::pauseUndoGroup() {
    if (undoGroupDepth > 0) backend->pauseUndoGroup();
}

void RichTextBox::resumeUndoGroup() {
    if (undoGroupDepth > 0) backend->resumeUndoGroup();
}

void RichTextBox::endUndoGroup() {
    // An end without a begin is ignored. This also covers a group that was open when rebuild set
    // the depth back to 0.
    if (undoGroupDepth == 0) return;
    if (--undoGroupDepth == 0) backend->endUndoGroup();
}

// --- Editing -------------------------------------------------------------------------------

void RichTextBox::undo() {
    backend->undo();
}
void RichTextBox::cut() {
    backend->cut();
}
void RichTextBox::copy() {
    backend->copy();
}
void RichTextBox::paste() {
    backend->paste();
}
void RichTextBox::del() {
    backend->del();
}
void RichTextBox::selectAll() {
    backend->selectAll();
}
bool RichTextBox::isUndoAvailable() const {
    return backend->isUndoAvailable();
}
bool RichTextBox::overwriteMode() const {
    return backend->overwriteMode();
}
bool RichTextBox::selectionEditable() const {
    return backend->selectionEditable();
}
bool RichTextBox::insertObject(const QString& path) {
    return backend->insertObject(path);
}

void RichTextBox::setKeyPressFilter(std::function<bool(QChar)> filter) {
    // The filter lives in this object, so it stays in force when the editor is replaced.
    keyFilter = std::move(filter);
}

QRect RichTextBox::caretRect() const {
    const QRect r = backend->caretRect();
    // The backend reports the caret relative to its viewport, so it is mapped to this widget's
    // coordinates.
    return QRect(backend->viewport()->mapTo(this, r.topLeft()), r.size());
}

QString RichTextBox::textRange(int from, int to) const {
    const int n = backend->length();
    return backend->textRange(qBound(0, from, n), qBound(0, to, n));
}

bool RichTextBox::tagCanStartAt(int position) const {
    return backend->tagCanStartAt(qBound(0, position, backend->length()));
}

QWidget* RichTextBox::editorWidget() const {
    return backend->widget();
}
QTextDocument* RichTextBox::richDocument() const {
    return backend->richDocument();
}

bool RichTextBox::isModified() const {
    // Asks whichever document the editor has. If neither kind is recognised the answer is true, so
    // that unsaved text is not taken for saved.
    if (QTextDocument* doc = backend->richDocument()) return doc->isModified();
    if (auto* sci = qobject_cast<QsciScintilla*>(backend->widget())) return sci->isModified();
    return true;
}

void RichTextBox::setUnmodified() {
    if (QTextDocument* doc = backend->richDocument())
        doc->setModified(false);
    else if (auto* sci = qobject_cast<QsciScintilla*>(backend->widget()))
        sci->setModified(false);
}

void RichTextBox::colourAs(const QString& path) {
    // The kind check makes the cast valid; for the rich editor the call does nothing.
    if (backend->kind() == Kind::Plain) static_cast<PlainBackend*>(backend.get())->colourAs(path);
}

bool RichTextBox::eventFilter(QObject* watched, QEvent* event) {
    // Events can arrive while rebuild has no backend.
    if (!backend) return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only a bare Insert toggles overwriting, on the keypad too; combinations such as
        // Shift+Insert go on to the editor. Returning true keeps the editor from handling the key
        // a second time.
        if (key->key() == Qt::Key_Insert && !(key->modifiers() & ~Qt::KeypadModifier)) {
            const bool on = !backend->overwriteMode();
            backend->setOverwriteMode(on);
            emit overwriteModeChanged(on);
            return true;
        }
        const QString t = key->text();
        // Ctrl combinations often carry a control character as their text, so they are kept from
        // the filter and shortcuts still work.
        const bool command = key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
        // The filter sees keys that yield exactly one character, which usually includes Enter and
        // Backspace. When it returns true the key is swallowed.
        if (keyFilter && t.size() == 1 && !command && keyFilter(t.at(0))) return true;
        break;
    }
    case QEvent::FocusIn:
        // The filter sits on the viewport as well, so the check keeps the signal to the editor
        // widget's own focus.
        if (watched == backend->widget()) emit focusGained();
        break;
    case QEvent::MouseButtonPress:
        if (watched == backend->viewport())
            pressedAt = static_cast<QMouseEvent*>(event)->position().toPoint();
        break;
    case QEvent::MouseButtonRelease:
        if (watched == backend->viewport()) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A click is a left release close to the press: with a drag distance of 10, moving
            // from (5,5) to (9,8) adds up to 7 and counts, while a longer move is a drag.
            if (mouse->button() == Qt::LeftButton &&
                (mouse->position().toPoint() - pressedAt).manhattanLength() <
                    QApplication::startDragDistance())
                emit clicked();
        }
        break;
    default:
        break;
    }
    // Lets the editor handle the event as usual; the mouse and focus cases above only watch.
    return QWidget::eventFilter(watched, event);
}

} // namespace richtext
