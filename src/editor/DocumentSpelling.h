#pragma once
// Spelling in one document window: the checking as the user types (on while the program's
// switch is, never for a file that is not text; it starts once the text is first painted, so
// loading a dictionary never holds up showing a document), the language the file names (an
// RTF file's \lang; a web page's own is read from its text), and a marked word's suggestions,
// "Add to dictionary" and "Ignore all" at the top of the text's popup menu.

#include "platform/TextMarks.h"
#include "spelling/Dictionaries.h"

#include <QObject>
#include <QPointer>
#include <optional>

class QMenu;
class QWidget;

namespace richtext {
class RichTextBox;
}
namespace spelling {
class AsYouType;
class Session;
} // namespace spelling

// What to say when no dictionary of a language is installed: the package that brings one.
QString noDictionaryText(const QString& languageTag);

class DocumentSpelling : public QObject {
    Q_OBJECT
public:
    DocumentSpelling(richtext::RichTextBox& box, spelling::Session& session, bool on,
                     QObject* parent);
    ~DocumentSpelling() override;

    spelling::Session& session() const { return shared; }
    // The program's switch.
    void setOn(bool on);
    // Misspelled words are being marked.
    bool isMarking() const;
    // The file now in the control: the language it names, and whether it is text at all.
    void fileLoaded(const QString& path);

    // The dictionary of the document (an empty name when none is installed), and what to say
    // then.
    spelling::Dictionary dictionary();
    QString noDictionaryMessage();

    // Puts the word into the user's dictionary; says so when its file cannot be written.
    void addWord(const QString& word, QWidget* owner);

    // The checker, made now if the text has not been painted yet.
    spelling::AsYouType& checker();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchFirstPaint();
    void start();
    void fillMenu(QMenu* menu, int position);
    std::optional<richtext::Span> markAt(int position) const;
    void replace(richtext::Span at, const QString& shown, const QString& with);

    richtext::RichTextBox& box;
    spelling::Session& shared;
    spelling::AsYouType* asYouType = nullptr;
    QPointer<QWidget> watchedViewport;
    QString fileLanguage; // an RTF file's \lang
    bool on;
    bool binary = false;
};
