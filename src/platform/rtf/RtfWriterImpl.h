#pragma once
// The writer: paragraphs and their runs of text, with the tables, lists and pictures written
// by helpers of their own (RtfWriterTables.cpp, RtfWriterLists.cpp, RtfWriterPictures.cpp).

#include "platform/rtf/Rtf.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QTextFormat>
#include <vector>

class QTextBlock;
class QTextFragment;
class QTextDocument;
class QTextList;
class QTextTable;

namespace rtf::writer {

struct CharState {
    int font = 0;
    int size = 24; // half-points
    int fg = 0, bg = 0;
    int offset = 0;  // half-points
    int spacing = 0; // twips between characters
    int af = -1;     // associated font and size of double-byte text, as last written
    int afs = -1;
    int style = -1; // character style
    bool bold = false, italic = false, underline = false, strike = false;
    bool protect = false, caps = false, scaps = false, hidden = false;
    bool abold = false, aitalic = false; // of right-to-left text
    unsigned char script = 0;
    QString link;
    // What the format's text is, looked at once for each format rather than each run.
    enum class Kind : unsigned char { Text, Kept, Special, Image } kind = Kind::Text;
    bool pageNumber = false; // a special character that is the page number, not a note mark
    int field = -1;          // the field the text belongs to
    int symbolPage = 0;      // the symbol font's code page, 0 for other fonts
};

// The lists written: the levels of one source list (ListIdProperty) make one RTF list.
class ListWriter {
public:
    // The list words of a list paragraph: its marker as text, the old-style form, \ls \ilvl.
    void paragraph(class Writer& w, const QTextBlock& b, QTextList* list);
    bool empty() const { return groups_.empty(); }
    // The list and override tables of the lists written.
    void tables(QByteArray& out) const;

private:
    struct Group {
        QTextListFormat levels[9];
        bool has[9] = {};
    };
    std::vector<Group> groups_;
    QHash<QTextList*, int> listGroups_; // list -> index into groups_
    QHash<int, int> sourceGroups_;      // source list id -> index into groups_
    ListNumbering numbering_;
};

class Writer {
public:
    Writer(const QTextDocument& doc, int start, int end) : doc_(doc), start_(start), end_(end) {}
    QByteArray run();

    // For the table, list and picture writers.
    const QTextDocument& document() const { return doc_; }
    // A paragraph, ended by mark; tableDepth: how deep in nested tables it stands.
    void block(const QTextBlock& b, const char* mark, int tableDepth = 0);
    void word(const char* w);
    void word(const char* w, int param);
    void symbol(const char* s);        // a control symbol or word that needs no delimiter after it
    void bytes(const QByteArray& rtf); // RTF as it is
    void hex(const QByteArray& data);  // binary data as lines of hex digits
    void text(const QString& s, int from, int to);
    int fontId(const QString& family);
    int colorId(const QColor& c);
    // Whether paragraphs and runs keep their style numbers (the file's style sheet is kept).
    bool hasStyles() const { return !styleSheet_.isEmpty(); }

private:
    void paragraphProps(const QTextBlock& b, int tableDepth);
    void charDelta(const CharState& next);
    void closeToggles();
    void setLink(const QString& href);
    void setField(const QTextCharFormat& f);
    void setCharStyle(int style);
    void closeGroups();
    const CharState& stateOf(const QTextCharFormat& f, int index);
    const CharState& stateOf(const QTextFragment& frag); // without a copy of a known format
    void body();
    QByteArray header(int defaultFont, const QByteArray& keptHeader);

    const QTextDocument& doc_;
    int start_, end_;
    QByteArray out_;
    bool needSpace_ = false;
    CharState cur_;
    CharState beforeLink_;
    bool inLink_ = false;
    QString link_;
    int field_ = -1;     // the field whose result is being written
    int symbolPage_ = 0; // of the text being written in a symbol font: its bytes go back
    CharState beforeField_;
    int charStyle_ = -1; // the character style whose group is open
    CharState beforeStyle_;

    std::vector<std::pair<int, QString>> fonts_; // fonts the file did not have, by number
    QHash<QString, int> fontIds_;
    QSet<int> usedFontIds_; // the numbers of the file's fonts
    int nextFontId_ = 0;
    QByteArray keptFontTable_; // the font table as read, when kept groups refer to it
    QByteArray styleSheet_;    // the style sheet as read
    std::vector<QRgb> colors_;
    QHash<QRgb, int> colorIds_;
    ListWriter lists_;
    QHash<int, CharState> states_;
    QString defaultFamily_;
    int defaultSize_ = 24;
};

// A table at the given depth of nesting (1 for a table in the text), each row with its
// definition and each cell with its paragraphs and nested tables.
void writeTable(Writer& w, const QTextTable* t, int depth);

// A picture: as read when it comes from a file (the same words and data), else as PNG, or
// JPEG when its data is JPEG.
void writePicture(Writer& w, const QTextImageFormat& f);

} // namespace rtf::writer
