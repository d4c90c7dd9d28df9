#pragma once
// The tables at the head of a file that the text refers to by number: fonts, colours and
// styles, each read from its own destination.

#include "platform/rtf/RtfReaderState.h"

#include <QColor>
#include <QString>
#include <unordered_map>
#include <vector>

namespace rtf::reader {

struct FontEntry {
    QString name;
    int charset = -1;
    int cpg = 0;
};

// {\fonttbl ...}: each {\fN ... name;} entry.
class FontTable {
public:
    void word(int w, int param, int ansiCp, int uc, int& ucSkip);
    void text(const char* p, int n, int ansiCp);
    void hexByte(unsigned char b);
    // A group inside the table closed (an entry of its own): the next name has no entry.
    void endEntryGroup(int ansiCp) {
        flushName(ansiCp);
        entry_ = -1;
    }
    // The table's own group as read; kept groups refer to its numbers.
    void setRtf(const QByteArray& group) {
        if (rtf_.isEmpty()) rtf_ = group;
    }

    const FontEntry* find(int id) const {
        auto it = fonts_.find(id);
        return it == fonts_.end() ? nullptr : &it->second;
    }
    bool has(int id) const { return fonts_.count(id) != 0; }
    const QByteArray& rtf() const { return rtf_; }
    const std::unordered_map<int, FontEntry>& all() const { return fonts_; }

private:
    // The bytes of the name so far, decoded in the code page of the font's charset.
    void flushName(int ansiCp);

    std::unordered_map<int, FontEntry> fonts_;
    int entry_ = -1;
    QByteArray nameBytes_;
    QByteArray rtf_;
};

// The code page of text in a font: a symbol font's own, its \cpg, its charset's, else the
// document's.
int codePageOf(const FontTable& fonts, int font, int ansiCp);

// {\colortbl ...}: entries separated by ';', an empty one meaning "automatic".
class ColorTable {
public:
    void begin();
    void word(int w, int param);
    void text(const char* p, int n);

    // The colour of an index, invalid for "automatic" or an index the table lacks.
    QColor at(int index) const {
        return index > 0 && index < int(colors_.size()) ? colors_[size_t(index)] : QColor();
    }
    const std::vector<QColor>& all() const { return colors_; }

private:
    std::vector<QColor> colors_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool set_ = false;
};

struct StyleToken {
    int word;
    int param;
    bool hasParam;
};

// {\stylesheet ...}: the formatting words of each paragraph (\sN) and character (\csN)
// style, applied where the text names the style.
class StyleSheet {
public:
    // Character styles are keyed apart from paragraph styles of the same number.
    static constexpr int kCharacterStyle = 0x10000;

    // A word of the sheet, or of an entry (which the first \s, \cs, \ds or \ts starts).
    void word(int w, int param, bool hasParam, State& s);
    void endEntry() { key_ = -1; }
    // The sheet's own group as read, written back for the styles' numbers.
    void setRtf(const QByteArray& group) {
        if (rtf_.isEmpty()) rtf_ = group;
    }
    const QByteArray& rtf() const { return rtf_; }

    // Calls apply(token) for each word of the style, after those of the styles it is based on.
    template <class Apply> void apply(int key, Apply&& f, int depth = 0) const {
        if (depth > kMaxStyleDepth) return;
        auto base = basedOn_.find(key);
        if (base != basedOn_.end() && base->second != key)
            apply(base->second + (key & kCharacterStyle), f, depth + 1);
        auto it = styles_.find(key);
        if (it == styles_.end()) return;
        for (const StyleToken& t : it->second)
            f(t);
    }

private:
    std::unordered_map<int, std::vector<StyleToken>> styles_;
    std::unordered_map<int, int> basedOn_;
    int key_ = -1;
    QByteArray rtf_;
};

} // namespace rtf::reader
