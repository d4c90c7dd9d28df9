#include "platform/rtf/RtfListTable.h"
#include "platform/rtf/Rtf.h"
#include "platform/rtf/RtfKeywords.h"

namespace rtf::reader {

void ListTables::word(int w, int param, State& s, int groupAt) {
    switch (w) {
    case W_list:
        if (s.dest == Dest::ListTable && lists_.size() < 4096) lists_.emplace_back();
        break;
    case W_listid:
        if (!lists_.empty()) lists_.back().id = param;
        break;
    case W_listlevel:
        if (!lists_.empty() && lists_.back().levels.size() < 9) {
            lists_.back().levels.emplace_back();
            s.dest = Dest::ListLevel;
        } else {
            s.dest = Dest::Skip;
        }
        break;
    case W_levelnfc:
    case W_levelnfcn:
        if (s.dest == Dest::ListLevel && !lists_.empty() && !lists_.back().levels.empty())
            lists_.back().levels.back().nfc = param;
        break;
    case W_levelstartat:
        if (s.dest == Dest::ListLevel && !lists_.empty() && !lists_.back().levels.empty())
            lists_.back().levels.back().start = param;
        break;
    case W_leveltext:
        if (s.dest == Dest::ListLevel) {
            s.dest = Dest::LevelText;
            levelText_.clear();
            levelGroupAt_ = groupAt;
        }
        break;
    case W_levelnumbers:
        if (s.dest == Dest::ListLevel) {
            s.dest = Dest::LevelNumbers;
            levelGroupAt_ = groupAt;
        }
        break;
    default:
        break;
    }
}

void ListTables::levelTextWord(int w, int param, int uc, int& ucSkip) {
    if (w != W_u) return;
    const int v = param < 0 ? param + 65536 : param;
    if (levelText_.size() < 256) levelText_ += QChar(char16_t(v));
    ucSkip = uc;
}

void ListTables::levelText(const char* p, int n) {
    for (int i = 0; i < n && levelText_.size() < 256; ++i)
        levelText_ += QChar(uchar(p[i]));
}

void ListTables::levelTextByte(unsigned char b) {
    if (levelText_.size() < 256) levelText_ += QChar(b);
}

void ListTables::overrideWord(int w, int param) {
    switch (w) {
    case W_listoverride:
        overrideLs_ = -1;
        overrideId_ = 0;
        overrideLevels_ = 0;
        break;
    case W_listoverridecount:
        overrideLevels_ = param;
        break;
    case W_listid:
        overrideId_ = param;
        break;
    case W_ls:
        overrideLs_ = param;
        break;
    default:
        break;
    }
}

void ListTables::closeGroup(Dest closing, Dest parent, const QByteArray& data, int closeAt) {
    if ((closing == Dest::LevelText || closing == Dest::LevelNumbers) &&
        parent == Dest::ListLevel && !lists_.empty() && !lists_.back().levels.empty()) {
        ListLevelDef& level = lists_.back().levels.back();
        const QByteArray group = data.mid(levelGroupAt_, closeAt + 1 - levelGroupAt_);
        if (closing == Dest::LevelNumbers) {
            level.numbersRtf = group;
        } else {
            // The first character of the level text is its length; the rest is the text.
            level.textRtf = group;
            level.text = levelText_.mid(1, levelText_.isEmpty() ? 0 : levelText_[0].unicode());
            levelText_.clear();
        }
    }
    if (closing == Dest::ListOverrideTable && parent == Dest::ListOverrideTable &&
        overrideLs_ >= 0) {
        overrides_[overrideLs_] = {overrideId_, overrideLevels_ > 0};
        overrideLs_ = -1;
        overrideId_ = 0;
    }
}

void ListTables::pnWord(int w, int param, ParaProps& p) {
    switch (w) {
    case W_pnlvlblt:
        p.pnKind = PnBullet;
        break;
    case W_pnlvlbody:
        p.pnLevel = 0;
        break;
    case W_pnlvl:
        p.pnLevel = qBound(0, param - 1, 8);
        break;
    case W_pndec:
        p.pnKind = PnDecimal;
        break;
    case W_pnlcltr:
        p.pnKind = PnLowerAlpha;
        break;
    case W_pnucltr:
        p.pnKind = PnUpperAlpha;
        break;
    case W_pnlcrm:
        p.pnKind = PnLowerRoman;
        break;
    case W_pnucrm:
        p.pnKind = PnUpperRoman;
        break;
    case W_pnstart:
        p.pnStart = param;
        break;
    default:
        break;
    }
}

namespace {

// The bullet shape Qt can draw for a level's bullet character (Symbol and Wingdings bullets
// included).
QTextListFormat::Style bulletStyle(QChar m) {
    switch (m.unicode()) {
    case 'o':
    case 0x25E6: // white bullet
    case 0x25CB: // white circle
    case 0xF06F: // Wingdings circle
        return QTextListFormat::ListCircle;
    case 0xA7:   // "§", the square of Wingdings
    case 0x25AA: // small black square
    case 0x25A0: // black square
    case 0xF0A7: // Wingdings square
    case 0xF06E: // Wingdings black square
        return QTextListFormat::ListSquare;
    default:
        return QTextListFormat::ListDisc;
    }
}

QTextListFormat::Style numberStyle(int nfc) {
    switch (nfc) {
    case 1:
        return QTextListFormat::ListUpperRoman;
    case 2:
        return QTextListFormat::ListLowerRoman;
    case 3:
        return QTextListFormat::ListUpperAlpha;
    case 4:
        return QTextListFormat::ListLowerAlpha;
    default:
        return QTextListFormat::ListDecimal;
    }
}

} // namespace

QTextListFormat ListTables::format(const ParaProps& para) const {
    QTextListFormat lf;
    QTextListFormat::Style style = QTextListFormat::ListDisc;
    int start = 1;
    int level = 0;
    const ListLevelDef* def = nullptr;
    int numbering = 0;
    if (para.ls >= 0) {
        level = para.ilvl;
        auto ov = overrides_.find(para.ls);
        const int id = ov != overrides_.end() ? ov->second.listId : para.ls;
        // Overrides of one list that change none of its levels continue its numbering.
        numbering = ov != overrides_.end() && !ov->second.ownLevels ? id : -1 - para.ls;
        for (const ListDef& l : lists_) {
            if (l.id != id || l.levels.empty()) continue;
            def = &l.levels[size_t(qMin(level, int(l.levels.size()) - 1))];
            start = def->start;
            if (def->nfc == 23 || def->nfc == 255)
                style = bulletStyle(def->text.isEmpty() ? QChar(0x2022) : def->text.at(0));
            else
                style = numberStyle(def->nfc);
            break;
        }
    } else {
        level = para.pnLevel;
        start = para.pnStart;
        switch (para.pnKind) {
        case PnDecimal:
            style = QTextListFormat::ListDecimal;
            break;
        case PnLowerAlpha:
            style = QTextListFormat::ListLowerAlpha;
            break;
        case PnUpperAlpha:
            style = QTextListFormat::ListUpperAlpha;
            break;
        case PnLowerRoman:
            style = QTextListFormat::ListLowerRoman;
            break;
        case PnUpperRoman:
            style = QTextListFormat::ListUpperRoman;
            break;
        default:
            style = QTextListFormat::ListDisc;
            break;
        }
    }
    lf.setStyle(style);
    lf.setIndent(level + 1);
    const bool bullet = style == QTextListFormat::ListDisc ||
                        style == QTextListFormat::ListCircle ||
                        style == QTextListFormat::ListSquare;
    if (start != 1 && !bullet) lf.setProperty(ListStartProperty, start);
    if (def) {
        lf.setProperty(ListIdProperty, numbering);
        lf.setProperty(ListNfcProperty, def->nfc);
        if (!def->textRtf.isEmpty()) lf.setProperty(ListLevelTextProperty, def->textRtf);
        if (!def->numbersRtf.isEmpty()) lf.setProperty(ListLevelNumbersProperty, def->numbersRtf);
    }
    if (bullet) return lf;
    // The number text, when the file gives one: "<level>." is what Qt shows by itself.
    QString numberTemplate;
    if (def && !def->text.isEmpty()) {
        numberTemplate = def->text;
    } else {
        numberTemplate = QChar(char16_t(level));
        numberTemplate += QLatin1Char('.');
    }
    const bool plain = numberTemplate.size() == 2 && numberTemplate[0].unicode() == level &&
                       numberTemplate[1] == QLatin1Char('.');
    if (start != 1 || !plain) {
        // Qt counts from 1 and shows one level's number: the editor draws these markers.
        lf.setProperty(ListShownStyleProperty, int(style));
        lf.setProperty(ListTemplateProperty, numberTemplate);
        lf.setStyle(QTextListFormat::ListStyleUndefined);
    }
    return lf;
}

} // namespace rtf::reader
