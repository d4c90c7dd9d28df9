#pragma once
// One open document: its identity (the caption, and the canonical path it is found by), its
// kind, its text (the control its window shows), its changed flag, loading and saving, and
// the guard that watches its file and keeps a recovery copy. Its window (frmText) is its view
// and asks the user what the document cannot decide; the document itself never asks.

#include "platform/RichTextBox.h"

#include <QObject>
#include <QString>

class DocumentGuard;
class frmText;

class Document : public QObject {
    Q_OBJECT
public:
    Document(richtext::RichTextBox& text, frmText* view);
    ~Document() override;

    // The text control holds the document's text; its window shows it.
    richtext::RichTextBox& text() const { return box; }
    frmText* view() const { return window; }

    // "Untitled:" + slot for a new document, else the file's path as it was opened.
    QString caption() const { return captionText; }
    void setCaption(const QString& caption);
    bool isUntitled() const;
    // The path documents are compared by: the file's canonical path (or its clean absolute
    // path while it does not exist); empty for an untitled document.
    QString key() const { return pathKey; }
    static QString keyOf(const QString& path);
    // True when path names this document's file (or, for an untitled one, its caption).
    bool isAt(const QString& path) const;

    richtext::Kind kind() const { return box.kind(); }
    QString encodingName() const { return box.encodingName(); }
    int slot() const { return slotNumber; }
    void setSlot(int slot) { slotNumber = slot; }
    // Order of loading among every window: set by the registry.
    quint64 loadStamp() const { return stamp; }
    void setLoadStamp(quint64 value) { stamp = value; }

    bool isModified() const { return changed; }
    // True marks a change the editor does not know of (a new document, a file still to be
    // created); false also makes the text as it is the editor's save point.
    void setModified(bool modified);

    // Reads a file into the text as the given kind.
    richtext::FileResult load(const QString& path, richtext::Kind kind);
    // Writes the text to path as the given kind. A document saved under a name of the other
    // kind goes on as that kind (a letter saved as .rtf gets its formatting commands).
    richtext::FileResult save(const QString& path, richtext::Kind kind);
    // The text now holds the file at the caption: watched from here on.
    void fileLoaded();
    // The program itself moved or renamed the file: the document follows it to its new path,
    // which is no change of the file (its text and changed flag stay as they are).
    void fileMoved(const QString& newPath);

    // Searches [from, to) (to -1: the end), selects the match and returns its position or -1.
    int find(const QString& what, int from, int to, int options) {
        return box.find(what, from, options, to);
    }

    // The outside-change watch and the recovery copy; null where the program keeps none.
    DocumentGuard* guard() const { return safety; }
    void setGuard(DocumentGuard* guard) { safety = guard; }

    // The window is closing for good: no more watching, no recovery copy.
    void close();
    bool isClosed() const { return closedForGood; }

signals:
    void modifiedChanged(bool modified);
    void renamed(const QString& oldCaption);
    void saved();
    void closing();

private:
    void noteEdit();
    void showModified();

    richtext::RichTextBox& box;
    frmText* window;
    QString captionText;
    QString pathKey;
    int slotNumber = 0;
    quint64 stamp = 0;
    bool changed = false;
    bool changedBeyondEditor = false; // set by setModified(true), not undone by the editor
    bool closedForGood = false;
    DocumentGuard* safety = nullptr;
};
