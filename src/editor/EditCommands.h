#pragma once
// The document window's editing commands beyond the plain keys: special pastes, date and
// time insertion, insert object, refresh, and applying a text transform to the selection.

#include <QDateTime>
#include <QDialog>
#include <QLocale>
#include <QString>
#include <functional>

class QLineEdit;
class QListWidget;
class QMimeData;
class QRadioButton;
class QCheckBox;
class QWidget;

namespace richtext {
class RichTextBox;
}

namespace editcommands {

// What the clipboard offers to the special pastes.
struct PasteOffer {
    bool text = false; // plain text: "Plain text" and "HTML link"
    bool rtf = false;  // rich text: "Rich text format"
};
PasteOffer pasteOffer(const QMimeData* data);
PasteOffer clipboardOffer();

// Each does nothing when the clipboard lacks its format or the selection is protected.
void pasteAsText(richtext::RichTextBox& box);
void pasteAsRtf(richtext::RichTextBox& box);
void pasteAsLink(richtext::RichTextBox& box);
QString htmlLink(const QString& target);

// The seven date and time formats of "Insert Date/Time", in menu order.
enum class Stamp { GeneralDate, LongDate, MediumDate, ShortDate, LongTime, MediumTime, ShortTime };
QString stampText(Stamp stamp, const QDateTime& when, const QLocale& locale = QLocale::system());
void insertStamp(richtext::RichTextBox& box, Stamp stamp);

// Collapses the selection; the caret stays at its start.
void refresh(richtext::RichTextBox& box);

// Replaces the selection by transform(selection) and selects the result; false (and no
// change) when the selection holds protected text.
bool applyTransform(richtext::RichTextBox& box,
                    const std::function<QString(const QString&)>& transform);

// Asks for the character code and strips it from the selection; remembered keeps the last
// answer. Returns false when the command ended without touching the text.
bool stripAscii(QWidget* owner, richtext::RichTextBox& box, QString& remembered);

// The insert-object dialog: a new object of a kind we can create, or an object from a file.
class InsertObjectDialog : public QDialog {
    Q_OBJECT
public:
    explicit InsertObjectDialog(QWidget* parent = nullptr);

    bool createFromFile() const;
    QString fileName() const;
    QString objectKind() const; // the kind chosen for a new object

    QRadioButton* optCreateNew = nullptr;
    QRadioButton* optCreateFromFile = nullptr;
    QListWidget* lstObjectType = nullptr;
    QLineEdit* txtFile = nullptr;
    QCheckBox* chkLink = nullptr;

private:
    void browse();
    void updateEnabled();
};

// Runs the dialog and embeds what was chosen at the caret.
void insertObject(QWidget* owner, richtext::RichTextBox& box);

} // namespace editcommands
