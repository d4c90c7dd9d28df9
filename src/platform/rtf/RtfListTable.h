#pragma once
// Lists: the list table (\listtable) and its overrides (\listoverridetable), which \lsN
// paragraphs refer to, and the old-style numbering of \pn groups.

#include "platform/rtf/RtfReaderState.h"

#include <QByteArray>
#include <QString>
#include <QTextFormat>
#include <unordered_map>
#include <vector>

namespace rtf::reader {

struct ListLevelDef {
    int nfc = 23;
    int start = 1;
    QString text;          // the number text: code units below 9 stand for level numbers
    QByteArray textRtf;    // the {\leveltext ...} group as read
    QByteArray numbersRtf; // the {\levelnumbers ...} group as read
};

struct ListDef {
    int id = 0;
    std::vector<ListLevelDef> levels;
};

class ListTables {
public:
    // A word in the list table or one of its levels (groupAt: offset of the word's group).
    void word(int w, int param, State& s, int groupAt);
    // Words and text of a level's {\leveltext ...}.
    void levelTextWord(int w, int param, int uc, int& ucSkip);
    void levelText(const char* p, int n);
    void levelTextByte(unsigned char b);
    // A word in the override table.
    void overrideWord(int w, int param);
    // A group of the tables closed: its bytes run from the group's '{' to closeAt.
    void closeGroup(Dest closing, Dest parent, const QByteArray& data, int closeAt);

    // A word of a {\pn ...} group, on the paragraph it numbers.
    static void pnWord(int w, int param, ParaProps& p);

    // Whether the override table defines the list \lsN.
    bool defines(int ls) const { return overrides_.count(ls) != 0; }

    // The list format of a list paragraph.
    QTextListFormat format(const ParaProps& para) const;

private:
    std::vector<ListDef> lists_;
    struct Override {
        int listId = 0;
        bool ownLevels = false; // \listoverridecount: it changes levels of the list
    };
    std::unordered_map<int, Override> overrides_; // by \ls
    int overrideLs_ = -1, overrideId_ = 0, overrideLevels_ = 0;
    QString levelText_;
    int levelGroupAt_ = 0; // offset of the level text or numbers group
};

} // namespace rtf::reader
