#include "preview/PreviewMarkup.h"

#include <QStringView>
#include <algorithm>

namespace previewmarkup {

namespace {

bool isAsciiLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// Element names compare without regard to ASCII case.
bool is(QStringView name, QStringView lowerCase) {
    return name.size() == lowerCase.size() && name.compare(lowerCase, Qt::CaseInsensitive) == 0;
}

bool isTagSpace(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\f';
}

// What the scanner reports.
struct Tag {
    enum Kind { Start, Doctype } kind = Start;
    qsizetype nameEnd = 0; // Start: just after the element's name
    qsizetype end = 0;     // just after the closing '>' (or the end of the text)
    QStringView name;      // Start: the name as written
    int line = 0;          // the line of its '<'
};

// Walks the start tags and the doctype of a page in order, counting lines (CR LF, LF and a
// lone CR each end one, as the editor counts them).
class TagScanner {
public:
    explicit TagScanner(const QString& text) : s(text), n(text.size()) {}

    bool next(Tag& tag) {
        while (!stopped) {
            const qsizetype lt = s.indexOf(u'<', pos);
            if (lt < 0) break;
            countLinesTo(lt);
            if (scanMarkup(lt, tag)) return true;
        }
        pos = n;
        return false;
    }

private:
    // One construct starting at '<'; true when it is a tag to report.
    bool scanMarkup(qsizetype lt, Tag& tag) {
        const QStringView rest = QStringView(s).mid(lt);
        if (rest.startsWith(u"<!--")) {
            skipComment(lt + 4);
        } else if (rest.startsWith(u"<![CDATA[")) {
            skipPast(lt + 9, u"]]>");
        } else if (rest.startsWith(u"<!")) {
            const bool doctype = rest.mid(2, 7).compare(u"doctype", Qt::CaseInsensitive) == 0;
            skipPast(lt + 2, u">");
            if (doctype) {
                tag = Tag{Tag::Doctype, pos, pos, {}, line};
                return true;
            }
        } else if (rest.startsWith(u"<?")) {
            skipPast(lt + 2, u">");
        } else if (rest.startsWith(u"</")) {
            if (lt + 2 < n && isAsciiLetter(s[lt + 2]))
                skipAttributes(nameEndFrom(lt + 2));
            else
                skipPast(lt + 2, u">"); // "</>" and bogus comments
        } else if (lt + 1 < n && isAsciiLetter(s[lt + 1])) {
            const qsizetype nameEnd = nameEndFrom(lt + 1);
            tag = Tag{Tag::Start, nameEnd, 0, QStringView(s).mid(lt + 1, nameEnd - lt - 1), line};
            skipAttributes(nameEnd);
            tag.end = pos;
            skipTextOf(tag.name);
            return true;
        } else {
            pos = lt + 1; // a '<' in text
        }
        return false;
    }

    qsizetype nameEndFrom(qsizetype i) const {
        while (i < n && !isTagSpace(s[i]) && s[i] != u'/' && s[i] != u'>')
            ++i;
        return i;
    }

    // From just after a tag's name to just after its '>'. A quote opens a value only after
    // '=', and then the value may hold '>'.
    void skipAttributes(qsizetype i) {
        const auto skipSpace = [&] {
            while (i < n && (isTagSpace(s[i]) || s[i] == u'/'))
                ++i;
        };
        while (true) {
            skipSpace();
            if (i >= n || s[i] == u'>') break;
            ++i; // an attribute name's first character may be anything, even '=' or a quote
            while (i < n && !isTagSpace(s[i]) && s[i] != u'/' && s[i] != u'>' && s[i] != u'=')
                ++i;
            while (i < n && isTagSpace(s[i]))
                ++i;
            if (i >= n || s[i] != u'=') continue;
            ++i;
            while (i < n && isTagSpace(s[i]))
                ++i;
            if (i < n && (s[i] == u'"' || s[i] == u'\'')) {
                const qsizetype close = s.indexOf(s[i], i + 1);
                i = close < 0 ? n : close + 1;
            } else {
                while (i < n && !isTagSpace(s[i]) && s[i] != u'>')
                    ++i;
            }
        }
        pos = i < n ? i + 1 : n;
    }

    // "<!-->" and "<!--->" end at once; otherwise "-->" (or "--!>") ends the comment.
    void skipComment(qsizetype i) {
        if (QStringView(s).mid(i).startsWith(u">")) {
            pos = i + 1;
            return;
        }
        if (QStringView(s).mid(i).startsWith(u"->")) {
            pos = i + 2;
            return;
        }
        for (qsizetype k = i; k < n; ++k) {
            if (s[k] != u'-') continue;
            const QStringView at = QStringView(s).mid(k);
            if (at.startsWith(u"-->")) return setPos(k + 3);
            if (at.startsWith(u"--!>")) return setPos(k + 4);
        }
        setPos(n);
    }

    void skipPast(qsizetype from, QStringView end) {
        const qsizetype at = s.indexOf(end, from);
        setPos(at < 0 ? n : at + end.size());
    }

    void setPos(qsizetype p) { pos = p; }

    // The elements whose content is text up to their own end tag.
    void skipTextOf(QStringView name) {
        static const char16_t* const rawText[] = {u"script",  u"style",    u"textarea",
                                                  u"title",   u"xmp",      u"iframe",
                                                  u"noembed", u"noframes", u"noscript"};
        if (name.size() < 3 || name.size() > 9) return;
        if (is(name, u"plaintext")) {
            stopped = true;
            return;
        }
        if (std::none_of(std::begin(rawText), std::end(rawText),
                         [&](const char16_t* raw) { return is(name, raw); }))
            return;
        const QString endTag = QStringLiteral("</") + name.toString();
        for (qsizetype at = s.indexOf(endTag, pos, Qt::CaseInsensitive); at >= 0;
             at = s.indexOf(endTag, at + 1, Qt::CaseInsensitive)) {
            const qsizetype after = at + endTag.size();
            if (after >= n || isTagSpace(s[after]) || s[after] == u'/' || s[after] == u'>') {
                pos = at;
                return;
            }
        }
        pos = n;
    }

    void countLinesTo(qsizetype target) {
        for (qsizetype i = counted; i < target; ++i) {
            const char16_t u = s[i].unicode();
            if (u == '\n' || (u == '\r' && (i + 1 >= n || s[i + 1] != u'\n'))) ++line;
        }
        counted = target;
    }

    const QString& s;
    const qsizetype n;
    qsizetype pos = 0, counted = 0;
    int line = 0;
    bool stopped = false;
};

QString escapedAttribute(QString value) {
    return value.replace(u'&', QStringLiteral("&amp;")).replace(u'"', QStringLiteral("&quot;"));
}

} // namespace

QString renderedCopy(const QString& html, const QUrl& base) {
    QString out;
    out.reserve(html.size() + html.size() / 3);
    // Where the base goes in out: after <head>, else after <html>, else after the doctype.
    qsizetype afterHead = -1, afterHtml = -1, afterDoctype = -1;
    bool ownBase = false;
    TagScanner scanner(html);
    qsizetype copied = 0;
    Tag tag;
    const auto copyTo = [&](qsizetype end) {
        out.append(QStringView(html).mid(copied, end - copied));
        copied = end;
    };
    while (scanner.next(tag)) {
        if (tag.kind == Tag::Doctype) {
            if (afterDoctype < 0) {
                copyTo(tag.end);
                afterDoctype = out.size();
            }
            continue;
        }
        copyTo(tag.nameEnd);
        out.append(u' ').append(QLatin1String(lineAttribute)).append(u"=\"");
        out.append(QString::number(tag.line)).append(u'"');
        if (base.isEmpty()) continue;
        if (is(tag.name, u"base")) {
            ownBase = true;
        } else if (afterHead < 0 && is(tag.name, u"head")) {
            copyTo(tag.end);
            afterHead = out.size();
        } else if (afterHtml < 0 && is(tag.name, u"html")) {
            copyTo(tag.end);
            afterHtml = out.size();
        }
    }
    copyTo(html.size());
    if (!base.isEmpty() && !ownBase) {
        const qsizetype at = afterHead >= 0      ? afterHead
                             : afterHtml >= 0    ? afterHtml
                             : afterDoctype >= 0 ? afterDoctype
                                                 : 0;
        out.insert(at, QStringLiteral("<base href=\"") +
                           escapedAttribute(base.toString(QUrl::FullyEncoded)) +
                           QStringLiteral("\">"));
    }
    return out;
}

namespace {

// The line breaks in text[from, to), counted as the scanner counts them.
int breaksBetween(const QString& text, qsizetype from, qsizetype to) {
    int breaks = 0;
    const QChar* c = text.constData();
    for (qsizetype i = from; i < to; ++i) {
        const char16_t u = c[i].unicode();
        if (u == '\n' || (u == '\r' && (i + 1 >= text.size() || c[i + 1] != u'\n'))) ++breaks;
    }
    return breaks;
}

} // namespace

LineChange lineChange(const QString& before, const QString& after) {
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    LineChange change;
    change.firstLine = breaksBetween(before, 0, prefix);
    change.lastOldLine = change.firstLine + breaksBetween(before, prefix, before.size() - suffix);
    // Counted afresh: a CR at the end of the common start may be a break in one text only.
    change.shift = breaksBetween(after, 0, after.size() - suffix) - change.lastOldLine;
    return change;
}

bool isPagePath(const QString& path) {
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < 0 || path.indexOf(u'/', dot) >= 0) return false;
    const QStringView suffix = QStringView(path).mid(dot + 1);
    for (const QStringView page : {u"htm", u"html", u"shtml", u"xhtml"})
        if (is(suffix, page)) return true;
    return false;
}

bool fitsInline(const QString& html) {
    // Escaped, an ASCII letter stays one character, any other ASCII character may take three
    // and a UTF-16 unit of other text up to nine (three bytes of UTF-8, each escaped).
    constexpr qsizetype limit = 2 * 1024 * 1024 - 64 * 1024;
    if (html.size() * 9 <= limit) return true;
    if (html.size() > limit) return false;
    qsizetype escaped = 0;
    for (const QChar c : html) {
        const char16_t u = c.unicode();
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                           (u >= '0' && u <= '9') || u == '-' || u == '.' || u == '_' || u == '~';
        escaped += plain ? 1 : u < 0x80 ? 3 : 9;
        if (escaped > limit) return false;
    }
    return true;
}

} // namespace previewmarkup
