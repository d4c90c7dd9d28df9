#pragma once
// Groups of the file we do not show (footnotes, headers, bookmarks, shapes, comments ...) and
// document settings, kept as their bytes for saving; and what a few of them show.

#include <QByteArray>
#include <QString>
#include <string_view>

namespace rtf::reader {

class DocumentBuilder;
class FontTable;
class ColorTable;

class KeptGroups {
public:
    // Something was kept: the file's font and colour tables go with the document.
    void markKept() { any_ = true; }
    bool any() const { return any_; }

    // A group or setting kept before the text starts.
    void addToHeader(const QByteArray& bytes) {
        any_ = true;
        header_ += bytes;
    }
    // A document setting (\paperw ...), kept as written.
    void addWord(std::string_view name, bool hasParam, int param);

    // The number of the next footnote mark.
    int nextFootnote() { return ++footnotes_; }

    // The kept header and the tables kept groups refer to, as document properties.
    void store(DocumentBuilder& builder, const FontTable& fonts, const ColorTable& colors,
               const QByteArray& styleSheet) const;

    // The text a shape (\shp) or old drawing object (\do) holds, read on its own; empty for
    // any other group.
    static QString shapeText(const QByteArray& group, const FontTable& fonts, int ansiCp);
    // The text of a footnote group, without its own mark.
    static QString footnoteText(const QByteArray& group, const FontTable& fonts, int ansiCp);

private:
    QByteArray header_; // kept groups and settings of the document before its text
    bool any_ = false;
    int footnotes_ = 0;
};

} // namespace rtf::reader
