#pragma once
// Reading and writing RTF into and out of a QTextDocument, without any widget.

#include <QByteArray>
#include <QTextFormat>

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

// True when the data starts (after blanks) with "{\rtf".
bool looksLikeRtf(const QByteArray& data);

// Replaces the document's content with the RTF. Never fails: malformed input gives what
// could be read.
void read(const QByteArray& data, QTextDocument& document);

// Inserts the RTF at the cursor, replacing its selection.
void insert(const QByteArray& data, QTextCursor& cursor);

// The whole document as RTF.
QByteArray write(const QTextDocument& document);

// The range [start, end) of the document (QTextDocument positions) as RTF.
QByteArray write(const QTextDocument& document, int start, int end);

} // namespace rtf
