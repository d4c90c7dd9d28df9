#include "platform/rtf/RtfContent.h"
#include "platform/rtf/Rtf.h"
#include "platform/rtf/RtfDocumentTables.h"
#include "platform/rtf/RtfFields.h"

#include <QFont>

namespace rtf::reader {

int CharFormats::make(const CharProps& c) {
    QTextCharFormat f;
    const FontEntry* font = fonts_.find(c.font);
    if (font && !font->name.isEmpty()) f.setFontFamilies(QStringList{font->name});
    f.setFontPointSize(c.size / 2.0);
    // Right-to-left letters show the emphasis the file gives them (\ab, \ai).
    if (c.rtl ? c.abold : c.bold) f.setFontWeight(QFont::Bold);
    if (c.rtl ? c.aitalic : c.italic) f.setFontItalic(true);
    if (c.rtl) f.setProperty(RtlRunProperty, true);
    if (c.abold) f.setProperty(AssocBoldProperty, true);
    if (c.aitalic) f.setProperty(AssocItalicProperty, true);
    if (c.underline) f.setFontUnderline(true);
    if (c.hidden) {
        // hidden text that is shown: marked by a dotted underline unless it has one
        f.setProperty(HiddenProperty, true);
        if (!c.underline) f.setUnderlineStyle(QTextCharFormat::DotLine);
    }
    if (c.spacing) {
        f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        f.setFontLetterSpacing(c.spacing / 15.0);
        f.setProperty(CharSpacingProperty, c.spacing);
    }
    if (c.style >= 0 && keepStyles_) f.setProperty(CharStyleProperty, c.style);
    if (c.strike) f.setFontStrikeOut(true);
    if (c.caps)
        f.setFontCapitalization(QFont::AllUppercase);
    else if (c.scaps)
        f.setFontCapitalization(QFont::SmallCaps);
    if (const QColor fg = colors_.at(c.fg); fg.isValid()) f.setForeground(fg);
    if (const QColor bg = colors_.at(c.bg); bg.isValid()) f.setBackground(bg);
    if (c.script == 1)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (c.script == 2)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (c.offset != 0) {
        f.setProperty(CharOffsetProperty, c.offset * 10);
        f.setBaselineOffset(100.0 * c.offset / c.size);
    }
    if (const QString* link = fields_.link(c.link)) {
        f.setAnchor(true);
        f.setAnchorHref(*link);
    }
    if (c.protect) f.setProperty(ProtectedProperty, true);
    if (c.special) f.setProperty(SpecialCharProperty, int(c.special));
    if (c.field >= 0 && c.field < fields_.count()) {
        setKeptRtf(f, fields_.at(c.field).instRtf, FieldInstProperty);
        f.setProperty(FieldIdProperty, c.field);
    }
    const int id = add(f);
    ids_.emplace(c, id);
    return id;
}

} // namespace rtf::reader
