#include "platform/rtf/Rtf.h"

// Placeholder until the RTF reader and writer land: enough for the editor to run.
#include <QTextCursor>
#include <QTextDocument>

namespace rtf {

bool looksLikeRtf(const QByteArray& data) {
    int i = 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\r' || data[i] == '\n' || data[i] == '\t'))
        ++i;
    return data.mid(i, 5) == "{\\rtf";
}

void read(const QByteArray& data, QTextDocument& document) {
    document.clear();
    QTextCursor cursor(&document);
    insert(data, cursor);
}

void insert(const QByteArray& data, QTextCursor& cursor) {
    cursor.insertText(QString::fromLatin1(data));
}

QByteArray write(const QTextDocument& document) {
    return write(document, 0, document.characterCount() - 1);
}

QByteArray write(const QTextDocument& document, int start, int end) {
    QTextCursor c(const_cast<QTextDocument*>(&document));
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    return "{\\rtf1\\ansi " + c.selectedText().toLatin1() + "}";
}

} // namespace rtf
