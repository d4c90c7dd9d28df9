#pragma once
// Checks the spelling of a document control as the user types and marks the misspelled
// words. Only what is shown, and a screen's worth around it, is read: again when the view
// moves away from what was read, and the part around an edit a moment after it. A word being
// typed is marked once the caret leaves it. The work of a check is that of a few screens of
// text, whatever the size of the document.

#include "platform/TextMarks.h"
#include "spelling/Dictionaries.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace richtext {
class RichTextBox;
}

namespace spelling {

class Session;

class AsYouType : public QObject {
    Q_OBJECT
public:
    static constexpr int EditDelay = 250; // ms from an edit to its check
    static constexpr int ShownDelay = 40; // from a scroll to the check of what it shows

    AsYouType(richtext::RichTextBox* box, Session* session, QObject* parent = nullptr);
    ~AsYouType() override; // takes its marks off

    bool isEnabled() const { return enabled; }
    void setEnabled(bool on); // off takes the marks off
    // The language the document's file names (an RTF file's \lang); a web page's own is read
    // from its text.
    void setDocumentLanguage(const QString& tag);
    // The dictionary in use; an empty name when none is installed for the document.
    Dictionary dictionary() const;

    // Checks what is shown now, as a scroll would.
    void checkShown();

signals:
    void checked(); // the marks are up to date with a check

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onEdited();
    std::optional<richtext::Span> takeEdit();
    void refresh(const std::optional<richtext::Span>& edit);
    void onCaretMoved();
    void check(richtext::Span span);
    void readOwnLanguage();
    QString documentLanguage() const;
    bool covered(const QList<richtext::Span>& spans) const;

    QPointer<richtext::RichTextBox> box;
    QPointer<richtext::TextMarks> marks;
    Session* session;
    bool enabled = true;
    QString fileLanguage;                 // from setDocumentLanguage
    QString ownLanguage;                  // from the text of a web page
    QList<richtext::Span> read;           // what the marks were last checked over
    bool typing = false;                  // the last key wrote at the caret
    bool typedLetters = false;            // and wrote letters
    std::optional<richtext::Span> spared; // the word being typed, left unmarked
    QTimer shownTimer;
    QTimer editTimer;
};

} // namespace spelling
