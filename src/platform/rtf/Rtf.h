#pragma once
// Reading and writing RTF into and out of a QTextDocument, without any widget.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTextFormat>
#include <unordered_map>

class QTextBlock;
class QTextCursor;
class QTextDocument;

namespace rtf {

// Character property that marks protected text (\protect); the editor refuses edits in it.
constexpr int ProtectedProperty = QTextFormat::UserProperty + 1;

// Character property: vertical offset of the text in twips (\up / \dn), positive raises.
// QTextCharFormat::baselineOffset() shows it; this keeps the exact value for saving.
constexpr int CharOffsetProperty = QTextFormat::UserProperty + 2;

// Image properties of pictures we can only show as a placeholder (metafiles and the like):
// the RTF control words that describe the picture ("\wmetafile8\picw..\pich..") and its
// original data, written back unchanged.
constexpr int PictHeaderProperty = QTextFormat::UserProperty + 3;
constexpr int PictDataProperty = QTextFormat::UserProperty + 4;

// List property: the number of the first item when it is not 1 (this Qt shows lists from 1).
constexpr int ListStartProperty = QTextFormat::UserProperty + 5;

// List properties kept as read, so that saving writes the list back as the file had it:
// the source numbering (lists with the same one are the levels of one numbering: the \listid
// of overrides that change no level, else one of each \ls), and the level's \leveltext and
// \levelnumbers groups and \levelnfc.
constexpr int ListIdProperty = QTextFormat::UserProperty + 6;
constexpr int ListLevelTextProperty = QTextFormat::UserProperty + 7;
constexpr int ListLevelNumbersProperty = QTextFormat::UserProperty + 8;
constexpr int ListNfcProperty = QTextFormat::UserProperty + 9;
// Numbered lists whose numbers this Qt cannot show (a start other than 1, numbers of higher
// levels as in "2.1.") have no style of their own (Qt draws no marker) and carry the style
// they show here; the editor draws their markers (ListNumbering).
constexpr int ListShownStyleProperty = QTextFormat::UserProperty + 10;
// Groups of the file we do not show (footnotes, headers, bookmarks, shapes, comments ...) are
// kept as their RTF bytes and written back where they stood: in the text, by an object
// character of this type (nothing draws it) with the bytes in KeptRtfProperty; before the
// text, in the root frame's KeptHeaderProperty, with the file's font table and colours
// (KeptFontTableProperty, KeptFontsProperty "number\tname", KeptColorsProperty) that the
// kept bytes refer to by number.
constexpr int KeptObjectType = QTextFormat::UserObject + 1;
constexpr int KeptRtfProperty = QTextFormat::UserProperty + 14;
constexpr int KeptHeaderProperty = QTextFormat::UserProperty + 15;
constexpr int KeptFontTableProperty = QTextFormat::UserProperty + 16;
constexpr int KeptFontsProperty = QTextFormat::UserProperty + 17;
constexpr int KeptColorsProperty = QTextFormat::UserProperty + 18;

// The RTF bytes of a kept group's anchor or of a field's instruction. They are stored as
// Latin-1 text: Qt tells formats apart by a hash of their text properties but not of byte
// arrays, and a document with thousands of distinct bookmarks would slow to a crawl.
QByteArray keptRtf(const QTextFormat& format, int property = KeptRtfProperty);
void setKeptRtf(QTextFormat& format, const QByteArray& bytes, int property = KeptRtfProperty);

// Character properties: text that stands for \\chpgn (1) or \\chftn (2), written back as
// that word; the result of a field (other than a hyperlink), with the field's instruction
// group as read and a number that tells one field from the next.
constexpr int SpecialCharProperty = QTextFormat::UserProperty + 19;
constexpr int FieldInstProperty = QTextFormat::UserProperty + 20;
constexpr int FieldIdProperty = QTextFormat::UserProperty + 21;

// Character property of a kept shape's or old text box's anchor: the text it holds, its
// paragraphs joined by '\n'. The editor draws it where the anchor stands; it is neither part
// of the document's text nor saved apart from the kept group.
constexpr int KeptTextProperty = QTextFormat::UserProperty + 22;

// Hidden text (\v). Shown, it is text with this character property (and a dotted underline
// when it has no underline of its own); not shown, it stands in the text as a kept group
// "{\v ...}" whose anchor has the hidden text in HiddenTextProperty.
constexpr int HiddenProperty = QTextFormat::UserProperty + 23;
constexpr int HiddenTextProperty = QTextFormat::UserProperty + 24;

// Styles: the file's style sheet as read (root frame), and the style of each paragraph (\s,
// block property) and run (\cs, character property).
constexpr int KeptStyleSheetProperty = QTextFormat::UserProperty + 25;
constexpr int StyleProperty = QTextFormat::UserProperty + 26;
constexpr int CharStyleProperty = QTextFormat::UserProperty + 27;

// Paragraph properties this Qt cannot show, kept as read: words such as borders (block
// property, RTF text), and the leader of each tab stop (a list of ints, 0 for none).
constexpr int KeptParaProperty = QTextFormat::UserProperty + 28;
constexpr int TabLeadersProperty = QTextFormat::UserProperty + 29;

// Character properties: spacing between characters in twips (\expndtw); bold and italic of
// right-to-left text (\ab, \ai); and whether the run is right-to-left text, whose shown bold
// and italic are those.
constexpr int CharSpacingProperty = QTextFormat::UserProperty + 30;
constexpr int AssocBoldProperty = QTextFormat::UserProperty + 31;
constexpr int AssocItalicProperty = QTextFormat::UserProperty + 32;
constexpr int RtlRunProperty = QTextFormat::UserProperty + 33;

// Table properties kept as read: each cell's definition words (cell format, RTF text) and each
// row's (table format, a list of RTF texts, one per row).
constexpr int KeptCellProperty = QTextFormat::UserProperty + 34;
constexpr int KeptRowsProperty = QTextFormat::UserProperty + 35;

// Pictures: the words of the picture as read but for its data and shown size, the shown size
// as read (QSizeF), and for an embedded object (\object) shown by its result picture, the
// whole object group.
constexpr int PictKeptProperty = QTextFormat::UserProperty + 36;
constexpr int PictSizeProperty = QTextFormat::UserProperty + 37;
constexpr int ObjectRtfProperty = QTextFormat::UserProperty + 38;
// The picture's goal size as read, in twips (QSize; 0 where the file gave none).
constexpr int PictGoalProperty = QTextFormat::UserProperty + 39;

// Set (as a QObject property of the QTextDocument) once it holds such lists.
constexpr const char* DrawnListsProperty = "rtfDrawnLists";
// The number text: characters, with code units 0-8 standing for the numbers of those levels.
constexpr int ListTemplateProperty = QTextFormat::UserProperty + 11;
// Block properties of list paragraphs: the left and first-line indents in twips as read
// (the list's own indent holds the marker, so the block's margins differ from them).
constexpr int ListParaLeftProperty = QTextFormat::UserProperty + 12;
constexpr int ListParaFirstProperty = QTextFormat::UserProperty + 13;

// The style a list shows (ListShownStyleProperty for the lists whose markers we draw).
QTextListFormat::Style shownStyle(const QTextListFormat& format);

// An item's number in a list style ("iv", "D", "12").
QString numberText(QTextListFormat::Style style, int n);

// The markers of list items ("2.1.", "5."), for blocks given in document order: levels of
// one source list count together, a higher level's item restarts the levels below it.
class ListNumbering {
public:
    // The marker of the block, empty when it is in no list.
    QString marker(const QTextBlock& block);

private:
    struct Group {
        int counters[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0}; // 0 = not started
        QTextListFormat::Style styles[9] = {};
    };
    std::unordered_map<qint64, Group> groups_;
};

// The range [start, end) as plain text the way a word processor copies it: list paragraphs
// begin with their marker ("2.1.", "•") and a tab, paragraphs end with '\n', pictures and
// kept groups leave nothing.
QString plainText(const QTextDocument& document, int start, int end);

// The text of the document's headers and footers (kept groups before its text and, for later
// sections, in it), one line each as "Header: ..." or "Footer: ...", for showing them
// read-only beside the text. inText tells whether any of them stands in the text.
QStringList headersAndFooters(const QTextDocument& document, bool* inText = nullptr);

// The document's footnotes, "<mark> <text>" each, from the marks (\\chftn) and their tooltips.
QStringList footnotes(const QTextDocument& document);

// True when the data starts (after blanks) with "{\rtf".
bool looksLikeRtf(const QByteArray& data);

// Whether documents read from now on show their hidden text (the user's choice; off at first).
void setShowHiddenByDefault(bool show);
bool showHiddenByDefault();

struct ReadOptions {
    bool showHidden = showHiddenByDefault(); // hidden text as text, not as a kept group
};

// Replaces the document's content with the RTF. Never fails: malformed input gives what
// could be read.
void read(const QByteArray& data, QTextDocument& document, const ReadOptions& options = {});

// Inserts the RTF at the cursor, replacing its selection.
void insert(const QByteArray& data, QTextCursor& cursor, const ReadOptions& options = {});

// The text as RTF text: ASCII as it is (braces and backslashes escaped), tabs as \tab, the
// rest as \uN with a cp1252 or "?" fallback.
QByteArray escapedText(const QString& text);

// The whole document as RTF.
QByteArray write(const QTextDocument& document);

// The range [start, end) of the document (QTextDocument positions) as RTF.
QByteArray write(const QTextDocument& document, int start, int end);

} // namespace rtf
