#pragma once
// Character and paragraph formatting of the selection in a document control: emphasis, the
// font dialog, alignment, indents and bullets asked in centimetres, and the super/subscript
// tool that raises or lowers the selection's baseline.

#include <QObject>
#include <QString>

class QLineEdit;
class QScrollBar;
class QWidget;

namespace richtext {
class RichTextBox;
}

namespace formatting {

enum class Emphasis { Bold, Italic, Underline, StrikeThru, Protected };

// Set when off or mixed, cleared when on everywhere.
void invert(richtext::RichTextBox& box, Emphasis emphasis);
void removeEmphasis(richtext::RichTextBox& box);

// Presets the font dialog from the selection and applies the confirmed choice.
void chooseFont(QWidget* owner, richtext::RichTextBox& box);

// 1 cm in twips is 1440 / 2.54.
int centimetresToTwips(double cm);
// The remembered value as proposed in the prompt.
QString numberText(float value);

enum class Indent { Left, Hanging, Right };
// Asks with the indent's prompt proposing remembered; an empty answer changes nothing.
void askIndent(QWidget* owner, richtext::RichTextBox& box, Indent indent, float& remembered);
// Bullets off when they are on everywhere; otherwise asks for their indentation.
void toggleBullet(QWidget* owner, richtext::RichTextBox& box, float& remembered);

// The super/subscript tool: VScroll1 holds an offset in screen pixels (its top end raises),
// Text1 shows it. Both float over the text area; moving the bar sets the selection's offset.
class SuperSubscriptTool : public QObject {
    Q_OBJECT
public:
    explicit SuperSubscriptTool(richtext::RichTextBox* box);

    // Shows or hides the tool; returns whether it is visible now.
    bool toggle();
    bool isShown() const;
    void hide();

    // The offset in pixels; top() raises most, bottom() = -top() lowers most.
    int value() const;
    void setValue(int pixels);
    int top() const;
    int bottom() const;

    QScrollBar* VScroll1 = nullptr;
    QLineEdit* Text1 = nullptr;

    static int twipsPerPixel();

private:
    void barMoved();
    void placeText();
    richtext::RichTextBox* box;
};

} // namespace formatting
