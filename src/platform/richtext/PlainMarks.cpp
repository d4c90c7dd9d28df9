#include "platform/richtext/PlainMarks.h"

#include "platform/richtext/PlainBackend.h"

#include <QEvent>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>
#include <climits>

namespace richtext {

using Sci = QsciScintillaBase;

namespace {

// Rows up to this many bytes are read whole.
constexpr long LongRow = 4096;
// A stretch that the lexer has not reached yet is coloured for reading when it is this near.
constexpr long ColourAhead = 256 * 1024;

// Appends the UTF-16 of the bytes [i, ...) starting one character, each unit with the style
// of the character's first byte; returns the bytes taken. Malformed bytes count as the
// control's positions count them: each byte that is not a continuation byte is one unit (two
// from 0xF0 on), a stray continuation byte none.
int appendCharacter(const char* bytes, long size, long i, char style, QString& text,
                    QByteArray& styles) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    const auto push = [&](char16_t unit) {
        text += QChar(unit);
        styles += style;
    };
    if (b < 0x80) {
        push(b);
        return 1;
    }
    if ((b & 0xC0) == 0x80) return 1;
    const int length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    char32_t code = b & (0x7F >> length);
    bool whole = i + length <= size;
    for (int k = 1; whole && k < length; ++k) {
        const auto c = static_cast<unsigned char>(bytes[i + k]);
        if ((c & 0xC0) != 0x80) whole = false;
        code = code << 6 | (c & 0x3F);
    }
    if (!whole) {
        push(QChar::ReplacementCharacter);
        if (b >= 0xF0) push(QChar::ReplacementCharacter);
        return 1;
    }
    if (length == 4) {
        push(QChar::highSurrogate(code));
        push(QChar::lowSurrogate(code));
    } else {
        push(char16_t(code));
    }
    return length;
}

} // namespace

PlainMarks::PlainMarks(TextMarks* owner, PlainBackend* backend)
    : MarkSurface(owner), backend(backend), editor(static_cast<QsciScintilla*>(backend->widget())) {
    send(Sci::SCI_INDICSETSTYLE, Indicator, Sci::INDIC_SQUIGGLEPIXMAP);
    send(Sci::SCI_INDICSETFORE, Indicator, 0x0000E0); // BGR: red
    // The notices of inserting and deleting are those the editor asks for already.
    QObject::connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
                     [this](int position, int type, const char*, int length) {
                         if (type & Sci::SC_MOD_BEFOREINSERT)
                             edits.inserted(position, length);
                         else if (type & Sci::SC_MOD_BEFOREDELETE)
                             edits.removed(position, length);
                         else
                             return;
                         emit this->owner->edited();
                     });
    QObject::connect(editor, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (updated & (Sci::SC_UPDATE_V_SCROLL | Sci::SC_UPDATE_H_SCROLL))
            emit this->owner->shownMoved();
    });
    editor->viewport()->installEventFilter(this);
}

long PlainMarks::send(unsigned msg, unsigned long w, long l) const {
    return editor->SendScintilla(msg, w, l);
}

bool PlainMarks::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) emit owner->shownMoved();
    return QObject::eventFilter(watched, event);
}

std::pair<long, long> PlainMarks::shownPartOfRow(long row, long start, long end) const {
    const long width = editor->viewport()->width();
    const long y = send(Sci::SCI_POINTYFROMPOSITION, 0, start) +
                   send(Sci::SCI_TEXTHEIGHT, static_cast<unsigned long>(row)) / 2;
    const long from = send(Sci::SCI_POSITIONFROMPOINT, static_cast<unsigned long>(-width), y);
    const long to = send(Sci::SCI_POSITIONFROMPOINT, static_cast<unsigned long>(2 * width), y);
    return {qBound(start, from, end), qBound(start, to, end)};
}

QList<Span> PlainMarks::aroundShown() const {
    const long rows = send(Sci::SCI_GETLINECOUNT);
    const long first = send(Sci::SCI_DOCLINEFROMVISIBLE, send(Sci::SCI_GETFIRSTVISIBLELINE));
    const long screen = send(Sci::SCI_LINESONSCREEN) + 1;
    const long top = qMax(0L, first - screen);
    const long bottom = qMin(rows, first + 2 * screen);
    QList<Span> out;
    long runFrom = -1, runTo = -1; // bytes of whole rows in a row
    const auto endRun = [&] {
        if (runFrom >= 0) out.append({backend->positionOf(runFrom), backend->positionOf(runTo)});
        runFrom = -1;
    };
    for (long row = top; row < bottom; ++row) {
        const long start = send(Sci::SCI_POSITIONFROMLINE, row);
        const long end = send(Sci::SCI_GETLINEENDPOSITION, row);
        if (end - start <= LongRow) {
            if (runFrom < 0) runFrom = start;
            runTo = end;
            continue;
        }
        endRun();
        if (row < first || row >= first + screen) continue;
        const auto [from, to] = shownPartOfRow(row, start, end);
        if (to > from) out.append({backend->positionOf(from), backend->positionOf(to)});
    }
    endRun();
    return out;
}

QString PlainMarks::colouring() const {
    if (const QsciLexer* lexer = backend->colours().documentLexer()) return lexer->language();
    if (const ViewColouring* shown = backend->colours().shownColouring())
        return shown->documentLexer()->language();
    return {};
}

// The lexer styles up to what is shown: the rows just beyond are styled here, and so is a
// stretch that a jump over it left unstyled. Returns where the styled text ends.
long PlainMarks::colourForReading(long from, long to) const {
    backend->styleAround(from);
    backend->styleAround(to);
    const long styled = send(Sci::SCI_GETENDSTYLED);
    if (styled >= to || to - styled > ColourAhead) return styled;
    send(Sci::SCI_COLOURISE, styled, to);
    return send(Sci::SCI_GETENDSTYLED);
}

StyledText PlainMarks::read(Span span) const {
    const long from = backend->byteOf(span.from);
    const long to = qMax(from, backend->byteOf(span.to));
    const long size = to - from;
    const ViewColouring* shown = backend->colours().shownColouring();
    const bool ownStyles = backend->colours().documentLexer() != nullptr;
    const long styled = ownStyles ? colourForReading(from, to) : 0;
    // Each byte with its style, copied without moving the editor's gap.
    QByteArray pairs(2 * size + 2, '\0');
    struct {
        struct {
            long cpMin, cpMax;
        } chrg;
        char* text;
    } range{{from, to}, pairs.data()};
    editor->SendScintilla(Sci::SCI_GETSTYLEDTEXT, 0UL, static_cast<void*>(&range));
    QByteArray bytes(size, '\0');
    QByteArray byteStyles = shown ? shown->styles(from, to) : QByteArray(size, '\0');
    for (long i = 0; i < size; ++i) {
        bytes[qsizetype(i)] = pairs.at(2 * i);
        if (ownStyles)
            byteStyles[qsizetype(i)] =
                from + i < styled ? pairs.at(2 * i + 1) : StyledText::NotColoured;
    }
    StyledText out;
    out.from = backend->positionOf(from);
    out.text.reserve(size);
    QByteArray unitStyles;
    unitStyles.reserve(size);
    for (long i = 0; i < size;) {
        const char c = bytes.at(i);
        if (c == '\r' || c == '\n') {
            const bool pair = c == '\r' && i + 1 < size && bytes.at(i + 1) == '\n';
            const bool soft = c == '\n' && !backend->longLines().isEmpty() &&
                              backend->longLines().isSoft(from + i);
            if (!soft) {
                out.text += QLatin1String("\r\n");
                unitStyles += byteStyles.at(i);
                unitStyles += byteStyles.at(i);
            }
            i += pair ? 2 : 1;
            continue;
        }
        i += appendCharacter(bytes.constData(), size, i, byteStyles.at(i), out.text, unitStyles);
    }
    if (ownStyles || shown) out.styles = unitStyles;
    return out;
}

void PlainMarks::setMarks(Span span, const QList<Span>& marks) {
    const long length = send(Sci::SCI_GETLENGTH);
    const long from = span.from <= 0 ? 0 : backend->byteOf(span.from);
    const long to = span.to == INT_MAX ? length : backend->byteOf(span.to);
    send(Sci::SCI_SETINDICATORCURRENT, Indicator);
    if (to > from) send(Sci::SCI_INDICATORCLEARRANGE, from, to - from);
    for (const Span& mark : marks) {
        const long a = backend->byteOf(mark.from);
        const long b = backend->byteOf(mark.to);
        if (b > a) send(Sci::SCI_INDICATORFILLRANGE, a, b - a);
    }
}

QList<Span> PlainMarks::marks(Span span) const {
    const long length = send(Sci::SCI_GETLENGTH);
    const long from = backend->byteOf(span.from);
    const long to = span.to == INT_MAX ? length : backend->byteOf(span.to);
    QList<Span> out;
    long at = from;
    if (at > 0 && send(Sci::SCI_INDICATORVALUEAT, Indicator, at - 1)) // one reaching in
        at = send(Sci::SCI_INDICATORSTART, Indicator, at - 1);
    while (at < to && at < length) {
        const long end = send(Sci::SCI_INDICATOREND, Indicator, at);
        if (send(Sci::SCI_INDICATORVALUEAT, Indicator, at))
            out.append({backend->positionOf(at), backend->positionOf(end)});
        if (end <= at) break;
        at = end;
    }
    return out;
}

std::optional<Span> PlainMarks::takeEdited() {
    if (edits.isEmpty()) return std::nullopt;
    const long length = send(Sci::SCI_GETLENGTH);
    const Span span{backend->positionOf(qBound(0L, edits.start(), length)),
                    backend->positionOf(qBound(0L, edits.end(), length))};
    edits.reset();
    return span;
}

} // namespace richtext
