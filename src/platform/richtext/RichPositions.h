#pragma once
// Positions in a rich document. The QTextDocument counts one position per paragraph break;
// the control counts two (a break reads as CR LF), so a control position is the document
// position plus the number of the paragraph it falls in.

#include <QString>
#include <QTextCursor>

class QTextDocument;

namespace richtext {

int controlPosition(const QTextDocument& document, int docPos);
// A position inside a CR LF pair maps to the end of its paragraph.
int documentPosition(const QTextDocument& document, int position);
int controlLength(const QTextDocument& document);
// The text of the control positions [from, to), line breaks as CR LF; exact where a bound
// splits a break.
QString controlText(const QTextDocument& document, int from, int to);
// A cursor selecting the document positions [from, to).
QTextCursor documentRange(QTextDocument* document, int from, int to);

// Paragraph and line separators as CR LF and LF, and any line breaks as the document's.
QString withControlBreaks(QString s);
QString withDocumentBreaks(const QString& s);

} // namespace richtext
