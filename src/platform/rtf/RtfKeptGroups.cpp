#include "platform/rtf/RtfKeptGroups.h"
#include "platform/rtf/Rtf.h"
#include "platform/rtf/RtfCodePage.h"
#include "platform/rtf/RtfDocumentBuilder.h"
#include "platform/rtf/RtfDocumentTables.h"
#include "platform/rtf/RtfLexer.h"

#include <QStringList>
#include <QVariantList>

namespace rtf::reader {

void KeptGroups::addWord(std::string_view name, bool hasParam, int param) {
    any_ = true;
    header_ += '\\';
    header_.append(name.data(), int(name.size()));
    if (hasParam) header_ += QByteArray::number(param);
}

void KeptGroups::store(DocumentBuilder& builder, const FontTable& fonts, const ColorTable& colors,
                       const QByteArray& styleSheet) const {
    // Kept groups may name fonts and colours by their numbers in this file.
    builder.keepDocumentProperty(KeptHeaderProperty, header_);
    builder.keepDocumentProperty(KeptFontTableProperty, fonts.rtf());
    QStringList names;
    for (const auto& f : fonts.all())
        names << QString::number(f.first) + QLatin1Char('\t') + f.second.name;
    builder.keepDocumentProperty(KeptFontsProperty, names);
    QVariantList list;
    const std::vector<QColor>& table = colors.all();
    for (size_t i = 1; i < table.size(); ++i)
        list << (table[i].isValid() ? QVariant(table[i].rgb()) : QVariant());
    builder.keepDocumentProperty(KeptColorsProperty, list);
    if (!styleSheet.isEmpty()) builder.keepDocumentProperty(KeptStyleSheetProperty, styleSheet);
}

namespace {

// The end of the group that opens at data[at] ('{'), or -1.
int groupEnd(const QByteArray& data, int at) {
    int depth = 0;
    for (int i = at; i < data.size(); ++i) {
        const char c = data[i];
        if (c == '\\')
            ++i; // an escaped brace or backslash
        else if (c == '{')
            ++depth;
        else if (c == '}' && --depth == 0)
            return i;
    }
    return -1;
}

// Whether the group is a shape (\shp) or an old drawing object (\do).
bool isShape(const QByteArray& group) {
    int at = 1;
    if (group.startsWith("{\\*")) at = 3;
    while (at < group.size() && (group[at] == ' ' || group[at] == '\r' || group[at] == '\n'))
        ++at;
    const QByteArray word = group.mid(at, 5);
    if (word.startsWith("\\shp")) return word.size() == 4 || !QChar::isLetter(word[4]);
    return word.startsWith("\\do") && (word.size() == 3 || !QChar::isLetter(word[3]));
}

// The text of an RTF body, its paragraphs ending with '\n': what a tooltip or a shape's box
// shows. Read by the lexer alone, without a document: footnotes come one per row of a table.
class TextOnly {
public:
    TextOnly(const FontTable& fonts, int ansiCp) : fonts_(fonts), ansiCp_(ansiCp) {
        stack_.push_back({&codePage(ansiCp), 1, false});
    }
    QString take() {
        flush();
        return std::move(out_);
    }

    bool done() const { return false; }
    void openGroup(int) {
        flush();
        stack_.push_back(stack_.back());
        star_ = false;
        ucSkip_ = 0;
    }
    void closeGroup(int) {
        flush();
        if (stack_.size() > 1) stack_.pop_back();
        star_ = false;
        ucSkip_ = 0;
    }
    void controlWord(std::string_view name, bool hasParam, int param) {
        const bool starred = star_;
        star_ = false;
        Level& l = stack_.back();
        if (l.skip) return;
        if (ucSkip_ > 0) {
            --ucSkip_;
            return;
        }
        if (starred || skipped(name)) {
            flush();
            l.skip = true;
        } else if (name == "u") {
            put(char16_t(param < 0 ? param + 65536 : param));
            ucSkip_ = l.uc;
        } else if (name == "uc") {
            l.uc = qBound(0, param, 16);
        } else if (name == "f" && hasParam) {
            flush();
            l.cp = &codePage(codePageOf(fonts_, param, ansiCp_));
        } else if (name == "par" || name == "line" || name == "sect" || name == "page") {
            put(u'\n');
        } else if (name == "tab" || name == "cell") {
            put(u'\t');
        } else if (name == "emdash" || name == "endash") {
            put(name == "emdash" ? 0x2014 : 0x2013);
        } else if (name == "lquote" || name == "rquote") {
            put(name == "lquote" ? 0x2018 : 0x2019);
        } else if (name == "ldblquote" || name == "rdblquote") {
            put(name == "ldblquote" ? 0x201C : 0x201D);
        } else if (name == "bullet") {
            put(0x2022);
        }
    }
    void controlSymbol(char c) {
        star_ = c == '*';
        if (star_ || stack_.back().skip) return;
        if (ucSkip_ > 0) {
            --ucSkip_;
            return;
        }
        if (c == '\\' || c == '{' || c == '}')
            bytes_ += c;
        else if (c == '~')
            put(0x00A0);
        else if (c == '_')
            put(0x2011);
    }
    void lineEndSymbol() {
        star_ = false;
        if (!stack_.back().skip) put(u'\n');
    }
    void text(const char* p, int n) {
        star_ = false;
        if (stack_.back().skip) return;
        for (; ucSkip_ > 0 && n > 0; --ucSkip_, ++p, --n) {
        }
        bytes_.append(p, n);
    }
    void hexByte(int b) {
        star_ = false;
        if (stack_.back().skip) return;
        if (ucSkip_ > 0) {
            --ucSkip_;
            return;
        }
        if (b >= 0) bytes_ += char(b);
    }
    void binary(const char*, int) {
        star_ = false;
        if (ucSkip_ > 0) --ucSkip_;
    }

private:
    struct Level {
        const CodePage* cp;
        int uc;
        bool skip;
    };
    static bool skipped(std::string_view name) {
        static const std::string_view words[] = {"fonttbl",     "colortbl",
                                                 "stylesheet",  "info",
                                                 "pict",        "fldinst",
                                                 "pntext",      "listtext",
                                                 "footnote",    "header",
                                                 "headerl",     "headerr",
                                                 "headerf",     "footer",
                                                 "footerl",     "footerr",
                                                 "footerf",     "nonshppict",
                                                 "objdata",     "objclass",
                                                 "listtable",   "listoverridetable",
                                                 "nonesttables"};
        for (std::string_view w : words)
            if (name == w) return true;
        return false;
    }
    void put(char16_t c) {
        flush();
        out_ += QChar(c);
    }
    void flush() {
        if (bytes_.isEmpty()) return;
        const CodePage& cp = *stack_.back().cp;
        if (cp.doubleByte()) {
            cp.decode(bytes_, out_);
        } else {
            for (char ch : bytes_) {
                const uchar b = uchar(ch);
                if (b == '\t')
                    out_ += QChar(u'\t');
                else if (b >= 0x20)
                    out_ += QChar(b < 0x80 && !cp.symbol() ? char16_t(b) : cp.map(b));
            }
        }
        bytes_.clear();
    }

    const FontTable& fonts_;
    const int ansiCp_;
    std::vector<Level> stack_;
    bool star_ = false;
    int ucSkip_ = 0;
    QByteArray bytes_;
    QString out_;
};

QString textOf(const QByteArray& body, const FontTable& fonts, int ansiCp) {
    TextOnly sink(fonts, ansiCp);
    lex(body, sink);
    return sink.take();
}

} // namespace

QString KeptGroups::shapeText(const QByteArray& group, const FontTable& fonts, int ansiCp) {
    if (group.size() > 65536 || !isShape(group)) return {};
    // The shape's own text; an old drawing object's (also a shape's fallback) otherwise.
    int word = group.indexOf("\\shptxt");
    int wordLength = 7;
    if (word < 0) {
        word = group.indexOf("\\dptxbxtext");
        wordLength = 11;
    }
    if (word < 0) return {};
    const int open = group.lastIndexOf('{', word);
    const int close = open < 0 ? -1 : groupEnd(group, open);
    if (close < 0) return {};
    QByteArray body = group.mid(open, close + 1 - open);
    body.remove(word - open, wordLength);
    return textOf(body, fonts, ansiCp).trimmed();
}

QString KeptGroups::footnoteText(const QByteArray& group, const FontTable& fonts, int ansiCp) {
    if (group.size() > 65536) return {};
    // The footnote's text, read on its own (its own footnotes inside are left out).
    QByteArray body = group;
    const int word = body.indexOf("\\footnote");
    if (word >= 0) body.remove(word, 9);
    // (its own mark, \\chftn, shows nothing read so)
    return textOf(body, fonts, ansiCp).simplified();
}

} // namespace rtf::reader
