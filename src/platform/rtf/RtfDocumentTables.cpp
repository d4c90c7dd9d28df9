#include "platform/rtf/RtfDocumentTables.h"
#include "platform/rtf/RtfCodePage.h"
#include "platform/rtf/RtfKeywords.h"

namespace rtf::reader {

void FontTable::flushName(int ansiCp) {
    if (nameBytes_.isEmpty()) return;
    auto it = fonts_.find(entry_);
    if (it != fonts_.end()) {
        int cp = codePageForCharset(it->second.charset);
        if (it->second.cpg > 0) cp = it->second.cpg;
        if (cp <= 0 || it->second.charset == 2) cp = ansiCp; // a symbol font's name is text
        QString name;
        codePage(cp).decode(nameBytes_, name);
        it->second.name += name.left(qMax(0, 256 - int(it->second.name.size())));
    }
    nameBytes_.clear();
}

void FontTable::word(int w, int param, int ansiCp, int uc, int& ucSkip) {
    switch (w) {
    case W_f:
        flushName(ansiCp);
        entry_ = param;
        fonts_[param] = FontEntry();
        break;
    case W_fcharset:
        if (fonts_.count(entry_)) fonts_[entry_].charset = param;
        break;
    case W_cpg:
        if (fonts_.count(entry_)) fonts_[entry_].cpg = param;
        break;
    case W_u:
        flushName(ansiCp);
        if (fonts_.count(entry_))
            fonts_[entry_].name += QChar(char16_t(param < 0 ? param + 65536 : param));
        ucSkip = uc;
        break;
    default:
        break;
    }
}

void FontTable::text(const char* p, int n, int ansiCp) {
    for (int i = 0; i < n; ++i) {
        if (p[i] == ';') {
            flushName(ansiCp);
            auto it = fonts_.find(entry_);
            if (it != fonts_.end()) it->second.name = it->second.name.trimmed();
            entry_ = -1;
        } else if (entry_ >= 0 && nameBytes_.size() < 512 && fonts_.count(entry_)) {
            nameBytes_ += p[i];
        }
    }
}

void FontTable::hexByte(unsigned char b) {
    if (nameBytes_.size() < 512 && fonts_.count(entry_)) nameBytes_ += char(b);
}

int codePageOf(const FontTable& fonts, int font, int ansiCp) {
    const FontEntry* f = fonts.find(font);
    if (!f) return ansiCp;
    if (const int page = symbolPageOf(f->name, f->charset)) return page;
    if (f->cpg > 0) return f->cpg;
    if (const int c = codePageForCharset(f->charset)) return c;
    return ansiCp;
}

void ColorTable::begin() {
    colors_.clear();
    set_ = false;
    red_ = green_ = blue_ = 0;
}

void ColorTable::word(int w, int param) {
    switch (w) {
    case W_red:
        red_ = qBound(0, param, 255);
        set_ = true;
        break;
    case W_green:
        green_ = qBound(0, param, 255);
        set_ = true;
        break;
    case W_blue:
        blue_ = qBound(0, param, 255);
        set_ = true;
        break;
    default:
        break;
    }
}

void ColorTable::text(const char* p, int n) {
    for (int i = 0; i < n; ++i) {
        if (p[i] != ';') continue;
        if (colors_.size() < 65536)
            colors_.push_back(set_ ? QColor(red_, green_, blue_) : QColor());
        red_ = green_ = blue_ = 0;
        set_ = false;
    }
}

void StyleSheet::word(int w, int param, bool hasParam, State& s) {
    if (w == W_s || w == W_cs || w == W_ds || w == W_ts) {
        if (s.dest == Dest::StyleSheet) {
            s.dest = Dest::StyleEntry;
            key_ = (w == W_cs ? kCharacterStyle : 0) + (param & 0xFFFF);
            if (w == W_ds || w == W_ts)
                key_ = -1;
            else
                styles_[key_].clear();
        }
        return;
    }
    if (s.dest == Dest::StyleEntry && key_ >= 0) {
        if (w == W_sbasedon)
            basedOn_[key_] = param & 0xFFFF;
        else if (w != W_unknown && styles_[key_].size() < 256)
            styles_[key_].push_back({w, param, hasParam});
    }
}

} // namespace rtf::reader
