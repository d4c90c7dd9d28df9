#pragma once
// The reader: a lexer over the bytes, handlers per destination, and the paragraph under
// construction, which goes into the document through the DocumentBuilder.

#include "platform/rtf/Rtf.h"
#include "platform/rtf/RtfDocumentBuilder.h"
#include "platform/rtf/RtfReaderState.h"

#include <QColor>
#include <QTextFormat>
#include <string_view>
#include <unordered_map>
#include <vector>

class QTextCursor;

namespace rtf {
class CodePage;
}

namespace rtf::reader {

class Reader {
public:
    Reader(const QByteArray& data, QTextCursor& cursor, bool wholeDocument)
        : data_(data), builder_(cursor, wholeDocument) {}

    void run();

private:
    // lexing
    void parse();
    void controlWord(std::string_view name, bool hasParam, int param);
    void controlSymbol(char c);
    void text(const char* p, int n);
    void hexByte(unsigned char b);
    void unicodeChar(int value);
    void binary(int length);
    void openGroup();
    void closeGroup();

    // text
    void putByte(unsigned char b);
    void putChar(char16_t c);
    void flushBytes();
    void updateCodePage();
    int formatIndex();
    int formatIndex(const CharProps& c);
    void endParagraph();
    void emitParagraph(const ParaProps& para, bool terminated);
    void finish();

    // groups we do not show, kept as their bytes
    void keepGroup(int openAt);
    void footnoteText(const QByteArray& group);
    QString shapeText(const QByteArray& group);
    void endField(const State& closing);
    bool inHeader() const;
    void docWord(std::string_view name, bool hasParam, int param);

    // tables
    void endCell();
    void endRow();
    void flushTable();

    // destinations
    void charWord(int w, bool hasParam, int param, State& st);
    void paraWord(int w, bool hasParam, int param, State& st);
    void applyStyle(int key, int depth);
    void startDest(Dest d);
    void finishPict(const Pict& p);
    QTextListFormat listFormat(const ParaProps& para) const;

    State& st() { return stack_.back(); }

    const QByteArray& data_;
    DocumentBuilder builder_;

    std::vector<State> stack_;
    int overflow_ = 0; // groups opened beyond kMaxDepth
    bool star_ = false;
    int ucSkip_ = 0;
    bool done_ = false;

    int ansiCp_ = 1252;
    int deff_ = 0;
    std::unordered_map<int, FontEntry> fonts_;
    int fontEntry_ = -1;
    std::vector<QColor> colors_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorSet_ = false;
    std::unordered_map<int, std::vector<StyleToken>> styles_;
    std::unordered_map<int, int> basedOn_;
    int styleKey_ = -1;
    std::vector<ListDef> lists_;
    std::unordered_map<int, int> overrides_; // \ls -> \listid
    int overrideLs_ = 0, overrideId_ = 0;
    QString levelText_;
    int groupAt_ = 0;      // offset of the last '{'
    int closeAt_ = 0;      // offset of the '}' being closed
    int levelGroupAt_ = 0; // offset of the level text or numbers group
    std::vector<Pict> picts_;
    std::vector<Field> fields_;
    std::vector<QString> links_;

    // current code page of text
    const CodePage* cp_ = nullptr;
    int cpFont_ = -2;
    QByteArray pendingBytes_;

    // paragraph under construction
    std::vector<Run> runs_;
    QString curText_;
    int curFormat_ = -1;
    std::vector<QTextCharFormat> formats_;
    std::unordered_map<CharProps, int, CharPropsHash> formatIds_;
    std::vector<QTextCharFormat> images_;
    bool lastWide_ = false;
    bool pendingPageBreak_ = false;
    bool lastWasPar_ = false;
    bool emitted_ = false;  // a paragraph has gone into the document
    bool sawPard_ = false;  // the text has begun
    QByteArray headerKept_; // kept groups and settings of the document before its text
    QByteArray fontTableRtf_;
    bool keptAny_ = false;
    int footnotes_ = 0;
    int footnoteMark_ = -1; // the run of the last footnote mark in this paragraph

    // table under construction: the row definition being read and the cells so far
    RowDef rowDef_;
    CellDef cellDef_;
    bool borderSide_ = false; // the last word named a cell border side
    bool endingCell_ = false;
    std::vector<CellParagraph> cellParagraphs_;
    std::vector<TableCell> rowCells_;
    std::vector<TableRow> tableRows_;
};

int hexValue(char c);

} // namespace rtf::reader
