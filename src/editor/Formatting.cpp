#include "editor/Formatting.h"

#include "editor/TextTransforms.h"
#include "platform/Dialogs.h"
#include "platform/RichTextBox.h"
#include "platform/richtext/Backend.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <cmath>

namespace formatting {

using richtext::RichTextBox;
using richtext::Tri;

namespace {

// Three-valued because a selection can be partly bold; callers compare with Tri::True, so a mixed
// one counts as not set.
Tri state(const RichTextBox& box, Emphasis emphasis) {
    switch (emphasis) {
    case Emphasis::Bold:
        return box.selBold();
    case Emphasis::Italic:
        return box.selItalic();
    case Emphasis::Underline:
        return box.selUnderline();
    case Emphasis::StrikeThru:
        return box.selStrikeThru();
    case Emphasis::Protected:
        return box.selProtected();
    }
    return Tri::False;
}

void set(RichTextBox& box, Emphasis emphasis, bool on) {
    switch (emphasis) {
    case Emphasis::Bold:
        box.setSelBold(on);
        break;
    case Emphasis::Italic:
        box.setSelItalic(on);
        break;
    case Emphasis::Underline:
        box.setSelUnderline(on);
        break;
    case Emphasis::StrikeThru:
        box.setSelStrikeThru(on);
        break;
    case Emphasis::Protected:
        box.setSelProtected(on);
        break;
    }
}

// Asks prompt proposing remembered; on a non-empty answer remembers and returns the number.
bool askCentimetres(QWidget* owner, const QString& prompt, float& remembered, double& cm) {
    const QString answer = Dialogs::input(owner, prompt, QString(), numberText(remembered));
    // An empty answer leaves both remembered and cm untouched, so the callers can simply return.
    if (answer.isEmpty()) return false;
    // Goes through the float first, so the distance applied is the same value that the next prompt
    // proposes.
    remembered = float(transforms::leadingNumber(answer));
    cm = remembered;
    return true;
}

} // namespace

void invert(RichTextBox& box, Emphasis emphasis) {
    set(box, emphasis, state(box, emphasis) != Tri::True);
}

// Clears the four visible attributes only; protection stays as it is, although Emphasis lists it
// too.
void removeEmphasis(RichTextBox& box) {
    box.setSelBold(false);
    box.setSelItalic(false);
    box.setSelUnderline(false);
    box.setSelStrikeThru(false);
}

void chooseFont(QWidget* owner, RichTextBox& box) {
    Dialogs::FontChoice shown;
    shown.name = box.selFontName().value_or(QString());
    shown.size = box.selFontSize().value_or(0);
    shown.bold = box.selBold() == Tri::True;
    shown.italic = box.selItalic() == Tri::True;
    shown.strikeOut = box.selStrikeThru() == Tri::True;
    shown.underline = box.selUnderline() == Tri::True;
    shown.color = box.selColor();
    shown.withColor = true;
    Dialogs::FontChoice choice = shown;
    if (!Dialogs::font(owner, choice)) return;
    // What the user left as it was shown stays as each character has it: a selection of
    // several fonts, sizes, colours or emphases keeps them.
    if (!choice.name.isEmpty() && choice.name != shown.name) box.setSelFontName(choice.name);
    if (choice.size > 0 && choice.size != shown.size) box.setSelFontSize(choice.size);
    if (choice.bold != shown.bold) box.setSelBold(choice.bold);
    if (choice.italic != shown.italic) box.setSelItalic(choice.italic);
    if (choice.strikeOut != shown.strikeOut) box.setSelStrikeThru(choice.strikeOut);
    if (choice.underline != shown.underline) box.setSelUnderline(choice.underline);
    if (choice.color && choice.color != shown.color) box.setSelColor(*choice.color);
}

// Rounds to the nearest twip: 1 cm is 566.93 and gives 567, 2.54 cm gives 1440.
int centimetresToTwips(double cm) {
    return int(std::lround(cm * 1440.0 / 2.54));
}

// Seven significant digits hide the noise of widening a float to double: 0.1f reads 0.1 instead of
// 0.1000000015.
QString numberText(float value) {
    return QString::number(double(value), 'g', 7);
}

void askIndent(QWidget* owner, RichTextBox& box, Indent indent, float& remembered) {
    // Indexed by the numeric value of Indent, so the order here must follow the enumeration.
    static const QString prompts[] = {
        QStringLiteral("Input (in centimeters) the amount of left indentation desired"),
        QStringLiteral("Input (in centimeters) the amount of hanging indentation desired"),
        QStringLiteral("Input (in centimeters) the amount of right indentation desired"),
    };
    double cm = 0;
    if (!askCentimetres(owner, prompts[int(indent)], remembered, cm)) return;
    const int twips = centimetresToTwips(cm);
    switch (indent) {
    case Indent::Left:
        box.setSelIndent(twips);
        break;
    case Indent::Hanging:
        box.setSelHangingIndent(twips);
        break;
    case Indent::Right:
        box.setSelRightIndent(twips);
        break;
    }
}

void toggleBullet(QWidget* owner, RichTextBox& box, float& remembered) {
    // A mixed selection is not Tri::True, so it goes on to the prompt and ends up bulleted
    // throughout.
    if (box.selBullet() == Tri::True) {
        box.setSelBullet(false);
        return;
    }
    double cm = 0;
    if (!askCentimetres(
            owner,
            QStringLiteral(
                "Input (in centimeters) the amount of indentation desired for bulleted text"),
            remembered, cm))
        return;
    box.setBulletIndent(centimetresToTwips(cm));
    box.setSelBullet(true);
}

// ---- super/subscript tool ------------------------------------------------------------------

// Qt's bar has its minimum at the top, so it holds the negated offset.
SuperSubscriptTool::SuperSubscriptTool(RichTextBox* box) : QObject(box), box(box) {
    // Both widgets are children of the box, so they lie over its text and are deleted with it.
    VScroll1 = new QScrollBar(Qt::Vertical, box);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setSingleStep(1);
    VScroll1->setPageStep(1);
    VScroll1->resize(box->style()->pixelMetric(QStyle::PM_ScrollBarExtent), 120);
    VScroll1->hide();
    Text1 = new QLineEdit(box);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setAlignment(Qt::AlignRight);
    // Without focus, a click on the field leaves the keyboard with the text.
    Text1->setFocusPolicy(Qt::NoFocus);
    Text1->resize(40, Text1->sizeHint().height());
    Text1->hide();
    connect(VScroll1, &QScrollBar::valueChanged, this, &SuperSubscriptTool::barMoved);
}

// At 96 dots per inch a pixel is 1440 / 96 = 15 twips. The lower bound of 1 matters because toggle
// divides by this.
int SuperSubscriptTool::twipsPerPixel() {
    return qMax(1, int(std::lround(richtext::pixelsToTwips(1.0))));
}

// isHidden looks at the bar's own flag, so the tool still counts as shown while the window around
// it is not visible.
bool SuperSubscriptTool::isShown() const {
    return !VScroll1->isHidden();
}

void SuperSubscriptTool::hide() {
    VScroll1->hide();
    Text1->hide();
}

int SuperSubscriptTool::value() const {
    return -VScroll1->value();
}
void SuperSubscriptTool::setValue(int pixels) {
    VScroll1->setValue(-pixels);
}
int SuperSubscriptTool::top() const {
    return -VScroll1->minimum();
}
int SuperSubscriptTool::bottom() const {
    return -VScroll1->maximum();
}

bool SuperSubscriptTool::toggle() {
    const bool show = !isShown();
    VScroll1->setVisible(show);
    Text1->setVisible(show);
    if (!show) return false;
    const int barWidth = VScroll1->width();
    // Leaves one bar width free at the right edge and centres the bar vertically.
    VScroll1->move(box->width() - 2 * barWidth, (box->height() - VScroll1->height()) / 2);
    VScroll1->raise();
    Text1->raise();

    const std::optional<double> size = box->selFontSize();
    // The bar travels as many pixels each way as the font has points, 12 for a 12 point font, or
    // 50 when there is no single size.
    const int range = size ? int(std::nearbyint(*size)) : 50;
    VScroll1->setRange(-range, range);
    const std::optional<int> offset = box->selCharOffset();
    // Integer division drops the fraction: 50 twips at 15 per pixel show as 3 pixels. Without a
    // single offset the bar starts in the middle.
    setValue(offset ? int(std::nearbyint(double(*offset))) / twipsPerPixel() : 0);
    // Needed even after setValue, since the bar emits nothing when its value stays the same.
    placeText();
    return true;
}

void SuperSubscriptTool::barMoved() {
    // With the bar at -3 the value is 3, which sets 45 twips at 15 per pixel.
    box->setSelCharOffset(value() * twipsPerPixel());
    Text1->setVisible(true);
    placeText();
}

// The field's right edge lines up with the bar's. It sits under the bar for a lowered offset and
// above it for zero or a raised one.
void SuperSubscriptTool::placeText() {
    Text1->setText(QString::number(value()));
    const int left = box->width() - VScroll1->width() - Text1->width();
    const int top =
        value() < 0 ? VScroll1->y() + VScroll1->height() : VScroll1->y() - Text1->height();
    Text1->move(left, top);
}

} // namespace formatting
