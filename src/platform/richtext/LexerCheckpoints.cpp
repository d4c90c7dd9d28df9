#include "platform/richtext/LexerCheckpoints.h"

#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <cctype>
#include <cstring>

namespace richtext {

using Sci = QsciScintillaBase;

namespace {

constexpr int CleanLineTries = 64; // lines looked at for a checkpoint that restarts cleanly

auto atOrBefore(const std::vector<LexerCheckpoints::Point>& points, long pos) {
    return std::upper_bound(
               points.begin(), points.end(), pos,
               [](long p, const LexerCheckpoints::Point& point) { return p < point.pos; }) -
           1;
}

// Whether text[0, n) of a web page holds a "<" that can open what goes on past a line end
// other than a tag: a comment, a declaration or CDATA ("<!"), a processing instruction or
// server code ("<?", "<%"), a script or a style sheet.
bool opensMoreThanATag(const char* text, long n) {
    for (const char* p = text;
         (p = static_cast<const char*>(std::memchr(p, '<', size_t(text + n - p)))) != nullptr;
         ++p) {
        const long left = text + n - p - 1;
        if (left < 1) return true; // the slice ends with it: not known
        const char c = p[1];
        if (c == '!' || c == '?' || c == '%') return true;
        if (c != 's' && c != 'S') continue;
        for (const char* name : {"script", "style"}) {
            const long k = long(std::strlen(name));
            if (left <= k) return true;
            if (qstrnicmp(p + 1, name, uint(k)) == 0 && !std::isalnum(uchar(p[1 + k]))) return true;
        }
    }
    return false;
}

} // namespace

LexerCheckpoints::LexerCheckpoints(QsciScintilla* document, QsciLexer* lexer)
    : document(document), lexing(std::make_unique<QsciScintilla>()),
      hypertext(dynamic_cast<QsciLexerHTML*>(lexer) != nullptr) {
    lexing->setUtf8(true);
    lexer->setParent(lexing.get());
    lexing->setLexer(lexer);
    restart();
}

LexerCheckpoints::~LexerCheckpoints() = default;

long LexerCheckpoints::send(unsigned msg, unsigned long w, long l) const {
    return document->SendScintilla(msg, w, l);
}

long LexerCheckpoints::lex(QsciScintilla* lexing, const State* state, const char* text, long n) {
    lexing->SendScintilla(Sci::SCI_CLEARALL);
    // A line of its own before the text holds the state: the lexer reads it from there.
    const long lead = state ? 1 : 0;
    if (state) lexing->SendScintilla(Sci::SCI_APPENDTEXT, 1UL, "\n");
    lexing->SendScintilla(Sci::SCI_APPENDTEXT, uintptr_t(n), text);
    if (state) {
        lexing->SendScintilla(Sci::SCI_STARTSTYLING, 0UL, 0xffL);
        lexing->SendScintilla(Sci::SCI_SETSTYLING, 1UL, long(state->style));
        lexing->SendScintilla(Sci::SCI_SETLINESTATE, 0UL, long(state->lineState));
    }
    lexing->SendScintilla(Sci::SCI_COLOURISE, lead, -1L);
    return lead;
}

LexerCheckpoints::State LexerCheckpoints::stateAt(QsciScintilla* lexing, long pos) {
    if (pos <= 0) return {};
    const long line = lexing->SendScintilla(Sci::SCI_LINEFROMPOSITION, pos);
    return {int(lexing->SendScintilla(Sci::SCI_GETSTYLEAT, pos - 1)),
            int(lexing->SendScintilla(Sci::SCI_GETLINESTATE, qMax(0L, line - 1)))};
}

// The HTML lexer reads a line again from where a tag that it is inside began (a script tag
// changes the language), and a PHP string from its start: from such a state it would start
// afresh, and wrong.
bool LexerCheckpoints::restartsCleanly(const State& state) const {
    if (!hypertext) return true;
    switch (state.style) {
    case QsciLexerHTML::Tag:
    case QsciLexerHTML::UnknownTag:
    case QsciLexerHTML::Attribute:
    case QsciLexerHTML::UnknownAttribute:
    case QsciLexerHTML::HTMLNumber:
    case QsciLexerHTML::HTMLDoubleQuotedString:
    case QsciLexerHTML::HTMLSingleQuotedString:
    case QsciLexerHTML::OtherInTag:
    case QsciLexerHTML::Script:
    case QsciLexerHTML::PHPDoubleQuotedString:
    case QsciLexerHTML::PHPSingleQuotedString:
    case QsciLexerHTML::PHPDoubleQuotedVariable:
    case QsciLexerHTML::PHPVariable:
        return false;
    default:
        return true;
    }
}

const LexerCheckpoints::Point& LexerCheckpoints::before(long bytePos, bool* checked) const {
    const Point& point = *atOrBefore(points, bytePos);
    if (checked) *checked = point.pos <= frontier;
    return point;
}

bool LexerCheckpoints::done() const {
    return frontier >= send(Sci::SCI_GETLENGTH);
}

bool LexerCheckpoints::reached(long bytePos) const {
    return frontier >= bytePos || done();
}

void LexerCheckpoints::restart() {
    points.assign(1, Point{});
    frontier = scannedTo = 0;
    dirty.clear();
}

void LexerCheckpoints::edited(long bytePos, long inserted, long deleted) {
    // Checkpoints below move with the text; one just after a deleted stretch may no longer
    // start a line, and goes with the stretch.
    const long delta = inserted - deleted;
    auto moved = [&](long pos) { return pos <= bytePos ? pos : qMax(bytePos, pos + delta); };
    points.erase(std::remove_if(
                     points.begin() + 1, points.end(),
                     [&](const Point& p) { return p.pos > bytePos && p.pos <= bytePos + deleted; }),
                 points.end());
    for (Point& p : points)
        p.pos = moved(p.pos);
    for (long& d : dirty)
        d = moved(d);
    scannedTo = moved(scannedTo);
    frontier = qMin(frontier, bytePos);
    if (bytePos < scannedTo) {
        dirty.insert(std::lower_bound(dirty.begin(), dirty.end(), bytePos), bytePos);
        dirty.erase(std::unique(dirty.begin(), dirty.end()), dirty.end());
    }
}

long LexerCheckpoints::lineStartAtOrAfter(long pos, long length) const {
    if (pos >= length) return length;
    const long line = send(Sci::SCI_LINEFROMPOSITION, pos);
    const long start = send(Sci::SCI_POSITIONFROMLINE, line);
    return start == pos ? pos : qMin(length, send(Sci::SCI_POSITIONFROMLINE, line + 1));
}

// Adds checkpoints where those in [from, to] lie further apart than the spacing, and one near
// to; `lexing` holds the document from lexedFrom at offset.
void LexerCheckpoints::addSpaced(long from, long to, long lexedFrom, long offset) {
    const long lexedLines = lexing->SendScintilla(Sci::SCI_GETLINECOUNT);
    // The first line start in [pos, limit) that restarts cleanly, with its state.
    auto cleanAt = [&](long pos, long limit, Point& out) {
        long line = lexing->SendScintilla(Sci::SCI_LINEFROMPOSITION, pos - lexedFrom + offset);
        if (lexing->SendScintilla(Sci::SCI_POSITIONFROMLINE, line) < pos - lexedFrom + offset)
            ++line;
        for (int tries = 0; tries < CleanLineTries && line < lexedLines; ++tries, ++line) {
            const long at = lexing->SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
            const long docPos = at - offset + lexedFrom;
            if (docPos >= limit) return false;
            const State state = stateAt(lexing.get(), at);
            if (!restartsCleanly(state)) continue;
            out = {docPos, state};
            return true;
        }
        return false;
    };
    std::vector<Point> added;
    auto fill = [&](long a, long b) {
        Point p;
        for (long c = a + Spacing; c < b && cleanAt(c, b, p); c = p.pos + Spacing)
            added.push_back(p);
    };
    auto it = atOrBefore(points, from);
    long last = it->pos;
    for (++it; it != points.end() && it->pos <= to; ++it) {
        fill(last, it->pos);
        last = it->pos;
    }
    fill(last, to);
    if (!added.empty()) last = qMax(last, added.back().pos);
    // The next slice starts near the end of this one.
    Point tail;
    if (to - last > Spacing / 4 && cleanAt(qMax(last + 1, to - Spacing / 4), to + 1, tail))
        added.push_back(tail);
    for (const Point& p : added)
        points.insert(atOrBefore(points, p.pos) + 1, p);
}

// A slice of a web page that starts in text and holds only tags and text leaves the lexer in
// text at each line start not inside a tag: checkpoints there take the state at the slice's
// start, with no lexing (a page of tables is read that way many times faster than lexed).
bool LexerCheckpoints::skipPlainSlice(const Point& start, long end, long length) {
    if (!hypertext || start.state.style != QsciLexerHTML::Default) return false;
    if (!dirty.empty() && dirty.front() <= end) return false;
    const auto* text =
        reinterpret_cast<const char*>(send(Sci::SCI_GETRANGEPOINTER, start.pos, end - start.pos));
    if (!text || opensMoreThanATag(text, end - start.pos)) return false;
    // A line start is in text when the line before has a ">" after its last "<".
    auto inText = [&](long pos) {
        const long n = pos - start.pos;
        const void* lt = memrchr(text, '<', size_t(n));
        const void* gt = memrchr(text, '>', size_t(n));
        return gt && (!lt || gt > lt);
    };
    std::vector<Point> added;
    for (long c = start.pos + Spacing; c < end; c += Spacing) {
        long at = lineStartAtOrAfter(c, length);
        for (int tries = 0; tries < CleanLineTries && at < end && !inText(at); ++tries)
            at = lineStartAtOrAfter(at + 1, length);
        if (at >= end || !inText(at)) continue;
        if (added.empty() || at > added.back().pos) added.push_back({at, start.state});
    }
    if (end < length && added.empty()) return false;
    points.erase(std::remove_if(points.begin() + 1, points.end(),
                                [&](const Point& p) { return p.pos > start.pos && p.pos <= end; }),
                 points.end());
    for (const Point& p : added)
        points.insert(atOrBefore(points, p.pos) + 1, p);
    frontier = end >= length ? length : added.back().pos;
    scannedTo = qMax(scannedTo, frontier);
    return true;
}

void LexerCheckpoints::scanSlice() {
    const long length = send(Sci::SCI_GETLENGTH);
    if (frontier >= length) return;
    const auto startAt = atOrBefore(points, frontier);
    const Point start = *startAt;
    const size_t first = size_t(startAt - points.begin()) + 1;
    const long end = lineStartAtOrAfter(start.pos + SliceBytes, length);
    if (skipPlainSlice(start, end, length)) return;
    const auto* text =
        reinterpret_cast<const char*>(send(Sci::SCI_GETRANGEPOINTER, start.pos, end - start.pos));
    const long offset =
        lex(lexing.get(), start.pos > 0 ? &start.state : nullptr, text, end - start.pos);
    // The checkpoints in the slice get the states lexed now; past an edit, the first that keeps
    // its state shows that the edits above changed nothing further down.
    const long firstDirty = dirty.empty() ? length + 1 : dirty.front();
    long converged = -1;
    for (size_t k = first; k < points.size() && points[k].pos <= end;) {
        Point& p = points[k];
        const State now = stateAt(lexing.get(), p.pos - start.pos + offset);
        if (!restartsCleanly(now)) {
            points.erase(points.begin() + long(k));
            continue;
        }
        const bool same = now == p.state;
        p.state = now;
        if (same && p.pos > firstDirty) {
            converged = p.pos;
            break;
        }
        ++k;
    }
    const long lexedTo = converged >= 0 ? converged : end;
    addSpaced(start.pos, lexedTo, start.pos, offset);
    if (converged >= 0) {
        // Down to the next edit the checkpoints of earlier scans hold.
        dirty.erase(dirty.begin(), std::upper_bound(dirty.begin(), dirty.end(), converged));
        frontier = dirty.empty() ? qMax(scannedTo, converged)
                                 : qMax(converged, qMin(dirty.front(), scannedTo));
    } else if (end >= length) {
        frontier = length;
        dirty.clear();
    } else {
        frontier = atOrBefore(points, end)->pos;
        if (frontier <= start.pos) {
            // Nowhere to restart cleanly in all the slice: the next starts from its end anyway.
            points.insert(atOrBefore(points, end) + 1,
                          Point{end, stateAt(lexing.get(), end - start.pos + offset)});
            frontier = end;
        }
    }
    scannedTo = qMax(scannedTo, frontier);
}

} // namespace richtext
