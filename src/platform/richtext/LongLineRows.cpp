#include "platform/richtext/LongLineRows.h"

#include <Qsci/qsciscintilla.h>

namespace richtext {

long LongLineRows::send(unsigned msg, unsigned long w, long l) const {
    return editor->SendScintilla(msg, w, l);
}

void LongLineRows::reset() {
    soft.reset();
    pendingSoftOffsets.clear();
    pasteSplit = false;
    splitLineCount = 0;
}

void LongLineRows::beforeInsert(long pos, long length, SoftBreaks::Origin origin) {
    soft.beforeInsert(pos, length, origin,
                      pendingSoftOffsets.empty() ? nullptr : &pendingSoftOffsets);
}

void LongLineRows::beforeDelete(long pos, long length, SoftBreaks::Origin origin) {
    soft.beforeDelete(pos, length, origin);
}

// One copy of the editor's bytes, without building a QString and without moving the editor's
// gap: the two sides of the gap are copied as they lie, quick enough for the UI thread.
QByteArray LongLineRows::fileBytes(long from, long to) const {
    QByteArray out;
    if (to <= from) return out;
    out.reserve(to - from);
    soft.appendWithout(
        from, to, [this](long a, long b) { return lines.bytes(a, b); }, out);
    return out;
}

// While a file loads the breaks are put in place; in a text set as a whole, each long line
// is replaced at once by its rows, in one undo step with the setting.
void LongLineRows::splitLongLines(bool loading) {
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

void LongLineRows::splitPasted(QByteArray& bytes, textcodec::LineEnding ending) {
    // QScintilla's paste makes every line break the document's, which a soft break survives
    // only as the LF of a document of LF breaks.
    if (bytes.size() <= SplitLineBytes || ending != textcodec::LineEnding::LF) return;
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
    // As the paste would have it.
    const QByteArray text = textcodec::convertLineBreaks(QString::fromUtf8(bytes), ending).toUtf8();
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

void LongLineRows::endPaste() {
    if (!pasteSplit) return;
    pasteSplit = false;
    pendingSoftOffsets.clear();
}

void LongLineRows::labelShownRows() {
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

int LongLineRows::rowOfLine(int line) const {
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

} // namespace richtext
