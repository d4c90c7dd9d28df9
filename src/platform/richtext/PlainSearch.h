#pragma once
// Find in a plain document: the bytes of the editor's text searched in place where that can
// be done byte by byte, as the file has them (without soft breaks) on a document with rows,
// and through the editor's own search for case-insensitive matches beyond ASCII.

#include <QByteArray>

class QsciScintilla;

namespace richtext {

class LongLineRows;

class PlainSearch {
public:
    PlainSearch(QsciScintilla* editor, const LongLineRows& rows) : editor(editor), rows(rows) {}

    // The first match of needle (UTF-8 with the document's line breaks) starting in the
    // editor's bytes [from, to) with the find options (MatchCase, WholeWord): its first byte,
    // and the byte after it in *stop; -1 when there is none.
    long find(const QByteArray& needle, long from, long to, int options, long* stop) const;

private:
    long send(unsigned msg, unsigned long w = 0, long l = 0) const;
    long findInPlace(const QByteArray& needle, long from, long to, int options, long* stop) const;
    long findInRows(const QByteArray& needle, long from, long to, int options, long* stop) const;
    long findByEditor(const QByteArray& needle, long from, long to, int options, long* stop) const;

    QsciScintilla* editor;
    const LongLineRows& rows;
};

} // namespace richtext
