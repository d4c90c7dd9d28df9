#include "platform/richtext/RichFormats.h"

#include "platform/Dialogs.h"
#include "platform/richtext/RichEdit.h"
#include "platform/richtext/RichPositions.h"
#include "platform/rtf/Rtf.h"

#include <QApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>

namespace richtext {

namespace {

Tri toTri(const std::optional<bool>& v) {
    if (!v) return Tri::Mixed;
    return *v ? Tri::True : Tri::False;
}

double pointSize(const QTextCharFormat& f, const QTextDocument* doc) {
    if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0)
        return f.fontPointSize();
    return doc->defaultFont().pointSizeF();
}

} // namespace

RichFormats::RichFormats(RichEdit* edit) : edit(edit), document(edit->document()) {}

// --- Character format ----------------------------------------------------------------------

QList<QTextCharFormat> RichFormats::selectionFormats() const {
    const QTextCursor c = edit->textCursor();
    if (!c.hasSelection()) return {edit->insertionFormat(c)};
    const int from = c.selectionStart();
    const int to = c.selectionEnd();
    QList<QTextCharFormat> out;
    for (QTextBlock b = document->findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid() || f.position() + f.length() <= from || f.position() >= to) continue;
            out << f.charFormat();
        }
    }
    if (out.isEmpty()) out << c.charFormat();
    return out;
}

template <typename T, typename Get> std::optional<T> RichFormats::uniformChar(Get get) const {
    const QList<QTextCharFormat> formats = selectionFormats();
    const T first = get(formats.first());
    for (const QTextCharFormat& f : formats)
        if (!(get(f) == first)) return std::nullopt;
    return first;
}

Tri RichFormats::charFlag(CharFlag flag) const {
    return toTri(uniformChar<bool>([flag](const QTextCharFormat& f) {
        switch (flag) {
        case CharFlag::Bold:
            return f.fontWeight() > QFont::Medium;
        case CharFlag::Italic:
            return f.fontItalic();
        case CharFlag::Underline:
            return f.fontUnderline();
        case CharFlag::StrikeThru:
            return f.fontStrikeOut();
        case CharFlag::Protected:
            return f.boolProperty(rtf::ProtectedProperty);
        }
        return false;
    }));
}

void RichFormats::mergeChar(const QTextCharFormat& format) {
    edit->mergeCurrentCharFormat(format);
}

void RichFormats::setCharFlag(CharFlag flag, bool on) {
    QTextCharFormat f;
    switch (flag) {
    case CharFlag::Bold:
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        break;
    case CharFlag::Italic:
        f.setFontItalic(on);
        break;
    case CharFlag::Underline:
        f.setFontUnderline(on);
        break;
    case CharFlag::StrikeThru:
        f.setFontStrikeOut(on);
        break;
    case CharFlag::Protected:
        f.setProperty(rtf::ProtectedProperty, on);
        break;
    }
    mergeChar(f);
    if (flag == CharFlag::Protected && !edit->textCursor().hasSelection()) edit->protectTyping(on);
}

std::optional<QString> RichFormats::fontName() const {
    const QString fallback = document->defaultFont().family();
    return uniformChar<QString>([&fallback](const QTextCharFormat& f) {
        const QStringList families = f.property(QTextFormat::FontFamilies).toStringList();
        if (!families.isEmpty()) return families.first();
        const QString family = f.property(QTextFormat::FontFamily).toString();
        return family.isEmpty() ? fallback : family;
    });
}

void RichFormats::setFontName(const QString& name) {
    QTextCharFormat f;
    f.setFontFamilies(QStringList{name});
    mergeChar(f);
}

std::optional<double> RichFormats::fontSize() const {
    return uniformChar<double>([this](const QTextCharFormat& f) { return pointSize(f, document); });
}

void RichFormats::setFontSize(double points) {
    if (points <= 0) return;
    QTextCharFormat f;
    f.setFontPointSize(points);
    mergeChar(f);
}

std::optional<int> RichFormats::color() const {
    return uniformChar<int>([](const QTextCharFormat& f) {
        if (f.foreground().style() == Qt::NoBrush) return 0;
        return Dialogs::fromQColor(f.foreground().color());
    });
}

void RichFormats::setColor(int value) {
    QTextCharFormat f;
    f.setForeground(value < 0 ? QApplication::palette().color(QPalette::Text)
                              : Dialogs::toQColor(value));
    mergeChar(f);
}

// The offset is kept as Qt's baseline offset, a percentage of the font size:
// twips = percent / 100 * points * 20.
std::optional<int> RichFormats::charOffset() const {
    return uniformChar<int>([this](const QTextCharFormat& f) {
        return qRound(f.baselineOffset() * pointSize(f, document) / 5.0);
    });
}

void RichFormats::setCharOffset(int twips) {
    QTextCursor c = edit->textCursor();
    if (!c.hasSelection()) {
        QTextCharFormat f;
        f.setBaselineOffset(twips * 5.0 / pointSize(edit->currentCharFormat(), document));
        mergeChar(f);
        return;
    }
    // Each run gets the percentage of its own size.
    const int from = c.selectionStart();
    const int to = c.selectionEnd();
    struct Run {
        int start, end;
        double points;
    };
    QList<Run> runs;
    for (QTextBlock b = document->findBlock(from); b.isValid() && b.position() < to; b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const int s = qMax(from, f.position());
            const int e = qMin(to, f.position() + f.length());
            if (f.isValid() && s < e) runs.append({s, e, pointSize(f.charFormat(), document)});
        }
    c.beginEditBlock();
    for (const Run& r : runs) {
        QTextCharFormat f;
        f.setBaselineOffset(twips * 5.0 / r.points);
        documentRange(document, r.start, r.end).mergeCharFormat(f);
    }
    c.endEditBlock();
}

// --- Paragraph format ----------------------------------------------------------------------

QList<QTextBlock> RichFormats::selectionBlocks() const {
    const QTextCursor c = edit->textCursor();
    const int from = c.selectionStart();
    const int to = c.selectionEnd();
    QTextBlock last = document->findBlock(to);
    // A selection that ends at the start of a paragraph does not take it in.
    if (to > from && last.position() == to && last.previous().isValid()) last = last.previous();
    QList<QTextBlock> out;
    for (QTextBlock b = document->findBlock(from); b.isValid(); b = b.next()) {
        out << b;
        if (b == last) break;
    }
    return out;
}

template <typename T, typename Get> std::optional<T> RichFormats::uniformBlock(Get get) const {
    const QList<QTextBlock> blocks = selectionBlocks();
    const T first = get(blocks.first());
    for (const QTextBlock& b : blocks)
        if (!(get(b) == first)) return std::nullopt;
    return first;
}

namespace {

template <typename Change> void changeBlocks(const QList<QTextBlock>& blocks, Change change) {
    if (blocks.isEmpty()) return;
    QTextCursor edit(blocks.first());
    edit.beginEditBlock();
    for (const QTextBlock& b : blocks) {
        QTextBlockFormat f = b.blockFormat();
        change(f);
        QTextCursor(b).setBlockFormat(f);
    }
    edit.endEditBlock();
}

int twips(double pixels) {
    return qRound(pixelsToTwips(pixels));
}

} // namespace

std::optional<int> RichFormats::alignment() const {
    return uniformBlock<int>([](const QTextBlock& b) {
        const Qt::Alignment a = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter) return int(AlignCenter);
        if (a & (Qt::AlignRight | Qt::AlignTrailing)) return int(AlignRight);
        if (a & Qt::AlignJustify) return int(AlignJustify);
        return int(AlignLeft);
    });
}

void RichFormats::setAlignment(int alignment) {
    Qt::Alignment a = Qt::AlignLeft;
    if (alignment == AlignRight) a = Qt::AlignRight;
    if (alignment == AlignCenter) a = Qt::AlignHCenter;
    if (alignment == AlignJustify) a = Qt::AlignJustify;
    changeBlocks(selectionBlocks(), [a](QTextBlockFormat& f) { f.setAlignment(a); });
}

Tri RichFormats::bullet() const {
    return toTri(uniformBlock<bool>([](const QTextBlock& b) {
        return b.textList() && b.textList()->format().style() == QTextListFormat::ListDisc;
    }));
}

void RichFormats::setBullet(bool on) {
    const QList<QTextBlock> blocks = selectionBlocks();
    QTextCursor group(document);
    group.beginEditBlock();
    for (const QTextBlock& b : blocks)
        if (QTextList* list = b.textList()) list->remove(b);
    if (on) {
        if (bulletIndentTwips > 0) document->setIndentWidth(twipsToPixels(bulletIndentTwips));
        QTextListFormat format;
        format.setStyle(QTextListFormat::ListDisc);
        format.setIndent(1);
        QTextList* list = nullptr;
        for (const QTextBlock& b : blocks) {
            if (!list)
                list = QTextCursor(b).createList(format);
            else
                list->add(b);
        }
    } else {
        changeBlocks(blocks, [](QTextBlockFormat& f) { f.setIndent(0); });
    }
    group.endEditBlock();
}

void RichFormats::setBulletIndent(int twips) {
    bulletIndentTwips = twips;
    if (twips > 0) document->setIndentWidth(twipsToPixels(twips));
}

// The first line starts at the indent; the others at the indent plus the hanging indent.
std::optional<int> RichFormats::indent() const {
    return uniformBlock<int>([](const QTextBlock& b) {
        return twips(b.blockFormat().leftMargin() + b.blockFormat().textIndent());
    });
}

void RichFormats::setIndent(int value) {
    const double px = twipsToPixels(value);
    changeBlocks(selectionBlocks(),
                 [px](QTextBlockFormat& f) { f.setLeftMargin(px - f.textIndent()); });
}

std::optional<int> RichFormats::hangingIndent() const {
    return uniformBlock<int>(
        [](const QTextBlock& b) { return twips(-b.blockFormat().textIndent()); });
}

void RichFormats::setHangingIndent(int value) {
    const double px = twipsToPixels(value);
    changeBlocks(selectionBlocks(), [px](QTextBlockFormat& f) {
        const double first = f.leftMargin() + f.textIndent();
        f.setTextIndent(-px);
        f.setLeftMargin(first + px);
    });
}

std::optional<int> RichFormats::rightIndent() const {
    return uniformBlock<int>(
        [](const QTextBlock& b) { return twips(b.blockFormat().rightMargin()); });
}

void RichFormats::setRightIndent(int value) {
    const double px = twipsToPixels(value);
    changeBlocks(selectionBlocks(), [px](QTextBlockFormat& f) { f.setRightMargin(px); });
}

QList<int> RichFormats::tabs() const {
    QList<int> out;
    const QList<QTextBlock> blocks = selectionBlocks();
    QList<QTextOption::Tab> stops = blocks.first().blockFormat().tabPositions();
    if (stops.isEmpty()) stops = document->defaultTextOption().tabs();
    for (const QTextOption::Tab& t : stops)
        out << twips(t.position);
    return out;
}

void RichFormats::setTabs(const QList<int>& list) {
    QList<QTextOption::Tab> stops;
    for (int t : list)
        stops << QTextOption::Tab(twipsToPixels(t), QTextOption::LeftTab);
    // Without a selection the stops also serve paragraphs that have none of their own.
    if (!edit->textCursor().hasSelection()) {
        QTextOption option = document->defaultTextOption();
        option.setTabs(stops);
        document->setDefaultTextOption(option);
    }
    changeBlocks(selectionBlocks(), [&stops](QTextBlockFormat& f) { f.setTabPositions(stops); });
}

} // namespace richtext
