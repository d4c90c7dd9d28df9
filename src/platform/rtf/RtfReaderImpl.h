#pragma once
// The reader: the lexer's tokens go to the handler of the destination they are in (font,
// colour, style and list tables, pictures, fields, tables, kept groups); the text goes into
// the paragraph under construction, and from there into the document through the builder.

#include "platform/rtf/Rtf.h"
#include "platform/rtf/RtfContent.h"
#include "platform/rtf/RtfDocumentBuilder.h"
#include "platform/rtf/RtfDocumentTables.h"
#include "platform/rtf/RtfFields.h"
#include "platform/rtf/RtfKeptGroups.h"
#include "platform/rtf/RtfLexer.h"
#include "platform/rtf/RtfListTable.h"
#include "platform/rtf/RtfPictures.h"
#include "platform/rtf/RtfReaderState.h"
#include "platform/rtf/RtfTableReader.h"

#include <string_view>
#include <vector>

class QTextCursor;

namespace rtf {
class CodePage;
}

namespace rtf::reader {

class Reader {
public:
    Reader(const QByteArray& data, QTextCursor& cursor, bool wholeDocument,
           const ReadOptions& options)
        : data_(data), options_(options), builder_(cursor, wholeDocument),
          formats_(fonts_, colors_, fields_, wholeDocument) {}

    void run();

private:
    template <class Sink> friend void lex(const QByteArray&, Sink&);

    // tokens, as the lexer finds them
    bool done() const { return done_; }
    void openGroup(int at);
    void closeGroup(int at);
    void controlWord(std::string_view name, bool hasParam, int param);
    void controlSymbol(char c);
    void lineEndSymbol();
    void text(const char* p, int n);
    void hexByte(int b);
    void binary(const char* p, int n);

    // control words
    bool destinationWord(int w, std::string_view name, bool starred, State& s);
    bool textWord(int w, std::string_view name, bool hasParam, int param, State& s);
    void applyStyle(int key);
    void unicodeChar(int value);
    void specialMark(int w, State& s);
    void unknownWord(std::string_view name, bool hasParam, int param, State& s);

    // text
    void putByte(unsigned char b);
    void putChar(char16_t c);
    void putChars(const char* p, int n); // one by one, as putChar decides their formats
    void hiddenChar(char16_t c);
    void flushHidden();
    void flushBytes();
    void updateCodePage();
    int formatIndex() { return formats_.index(st().chr); }
    void endParagraph();
    void emitParagraph(const ParaProps& para, bool terminated);
    void finish();

    // groups we do not show, kept as their bytes
    void keepGroup(int openAt);
    void endField(const State& closing);
    void endObject(const State& closing);
    bool inHeader() const;

    // tables
    void endRow(int depth);
    void flushTable();

    State& st() { return stack_.back(); }

    const QByteArray& data_;
    const ReadOptions options_;
    DocumentBuilder builder_;

    std::vector<State> stack_;
    int overflow_ = 0;     // groups opened beyond kMaxDepth
    int overflowSkip_ = 0; // of those, the one whose destination is skipped, if any
    State overflowSaved_;  // the deepest state as it was when they began
    bool star_ = false;
    int ucSkip_ = 0;
    bool done_ = false;
    int groupAt_ = 0; // offset of the last '{'
    int closeAt_ = 0; // offset of the '}' being closed

    int ansiCp_ = 1252;
    int deff_ = 0;
    // current code page of text
    const CodePage* cp_ = nullptr;
    int cpFont_ = -2;
    QByteArray pendingBytes_;

    FontTable fonts_;
    ColorTable colors_;
    StyleSheet styles_;
    ListTables lists_;
    PictureReader pictures_;
    FieldReader fields_;
    TableReader tables_;
    KeptGroups kept_;
    CharFormats formats_;
    ParagraphRuns para_; // the paragraph under construction

    bool lastWide_ = false;
    bool pendingPageBreak_ = false;
    bool lastWasPar_ = false;
    bool emitted_ = false;    // a paragraph has gone into the document
    bool sawPard_ = false;    // the text has begun
    bool endingCell_ = false; // the paragraph being ended is a cell's last ...
    int cellDepth_ = 1;       // ... of a cell at this table depth
    int paragraphs_ = 0;      // paragraphs ended so far
    // Hidden text not shown, gathered until it goes in as a kept group, and its properties.
    QString hiddenText_;
    CharProps hiddenProps_;
};

} // namespace rtf::reader
