#pragma once
// What the document control needs of an editor. Positions here are already the control's
// (UTF-16 units, a line break counting two); each editor maps them onto its own.
// The formats of the text are asked of formats(), plain text's by default.

#include "platform/RichTextBox.h"

#include <QList>
#include <QRect>

class QFile;
class QIODevice;

namespace richtext {

enum class CharFlag { Bold, Italic, Underline, StrikeThru, Protected };

// The character and paragraph formats of the selection: a reader reports the value the whole
// selection shares, or none when it is mixed; a writer changes the selection, or without one
// what is typed next. The defaults are plain text's: nothing changes, nothing is set.
class TextFormats {
public:
    virtual ~TextFormats() = default;

    virtual Tri charFlag(CharFlag) const { return Tri::False; }
    virtual void setCharFlag(CharFlag, bool) {}
    virtual std::optional<QString> fontName() const = 0;
    virtual void setFontName(const QString&) {}
    virtual std::optional<double> fontSize() const = 0;
    virtual void setFontSize(double) {}
    virtual std::optional<int> color() const { return 0; }
    virtual void setColor(int) {}
    virtual std::optional<int> charOffset() const { return 0; }
    virtual void setCharOffset(int) {}
    virtual std::optional<int> alignment() const { return AlignLeft; }
    virtual void setAlignment(int) {}
    virtual Tri bullet() const { return Tri::False; }
    virtual void setBullet(bool) {}
    virtual std::optional<int> indent() const { return 0; }
    virtual void setIndent(int) {}
    virtual std::optional<int> hangingIndent() const { return 0; }
    virtual void setHangingIndent(int) {}
    virtual std::optional<int> rightIndent() const { return 0; }
    virtual void setRightIndent(int) {}
    virtual void setBulletIndent(int) {}
};

class Backend {
public:
    explicit Backend(RichTextBox* box) : box(box) {}
    virtual ~Backend() = default;

    virtual Kind kind() const = 0;
    virtual QWidget* widget() const = 0;
    virtual QWidget* viewport() const = 0;

    virtual int length() const = 0;
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    // Empties the editor and lets go of all it kept for the text: its undo history above all.
    virtual void release();
    // The text of [from, to), line breaks as CR LF; exact even where a bound splits a break.
    virtual QString textRange(int from, int to) const = 0;

    virtual int selStart() const = 0;
    virtual int selEnd() const = 0;
    virtual void select(int anchor, int caret) = 0;
    virtual void replaceSelection(const QString& text) = 0; // caret after the new text

    virtual QByteArray textRTF() const = 0;
    // The document as the recovery folder keeps it: RTF, or plain text as UTF-8 bytes. Plain
    // text reuses the memory of `into` when it is large enough.
    virtual void recoverySnapshot(QByteArray& into) const { into = textRTF(); }
    virtual void setTextRTF(const QByteArray& rtf) = 0;
    virtual QByteArray selRTF() const = 0;
    virtual void setSelRTF(const QByteArray& rtfOrText) = 0;

    // The character and paragraph formats of the selection.
    virtual TextFormats& formats() { return plainFormats; }
    virtual QList<int> tabs() const = 0; // twips
    virtual void setTabs(const QList<int>& twips) = 0;

    virtual void setBackColor(const QColor& color) = 0;
    virtual QFont documentFont() const = 0;
    virtual void setDocumentFont(const QFont& font) = 0;

    // Files: the facade opens and reports; the editor reads and writes the content.
    virtual FileResult loadPlain(QFile& file, const QString& path) = 0;
    virtual bool writePlain(QIODevice& out) = 0;
    virtual void markSaved() {}
    // False when the text holds characters that the file's encoding cannot; saving asks.
    virtual bool encodingHoldsText() const { return true; }
    virtual void saveNextAsUtf8() {}                // the user agreed to UTF-8
    virtual bool isBinary() const { return false; } // the file loaded is not text
    // Lines of the file loaded that are shown split into rows (plain text only).
    virtual int linesShownAsRows() const { return 0; }
    // The editor's row where a line of the text starts (they differ once lines are split).
    virtual int rowOfLine(int line) const { return line; }
    // Puts the caret at the start of a line (0-based, clamped to the document) and shows it.
    virtual void goToLine(int line) = 0;
    virtual LineColumn caretLineColumn() const = 0;
    // The position under a point of the viewport.
    virtual int positionAt(const QPoint& viewportPos) const = 0;
    // Puts a picture at the caret (rich text only).
    virtual bool insertPicture(const QImage&) { return false; }
    virtual bool readOnly() const { return false; }
    virtual void setReadOnly(bool) {}

    virtual int find(const QString& text, int start, int end, int options) = 0;
    // The text of [from, to) as find sees it (a rich document leaves out its kept anchors).
    virtual QString searchText(int from, int to) const { return textRange(from, to); }
    virtual void beginUndoGroup() = 0;
    virtual void endUndoGroup() = 0;
    virtual void pauseUndoGroup() {}
    virtual void resumeUndoGroup() {}

    virtual void undo() = 0;
    virtual void cut() = 0;
    virtual void copy() = 0;
    virtual void paste() = 0;
    virtual void del() = 0;
    virtual void selectAll() = 0;
    virtual bool isUndoAvailable() const = 0;
    virtual bool overwriteMode() const = 0;
    virtual void setOverwriteMode(bool on) = 0;
    virtual bool insertObject(const QString& path) = 0;
    // False when replacing the selection (or typing at the caret) would change protected text.
    virtual bool selectionEditable() const { return true; }
    virtual QRect caretRect() const = 0; // in viewport coordinates
    // See RichTextBox::tagCanStartAt; may colour the text up to position first.
    virtual bool tagCanStartAt(int) { return true; }
    virtual QTextDocument* richDocument() const { return nullptr; }
    // The editing widget's popup menu is about to show.
    void prepareMenu(QMenu* menu, const QContextMenuEvent& event) const {
        box->prepareContextMenu(menu, event);
    }

protected:
    RichTextBox* box; // the control whose signals this editor raises

private:
    // Plain text has one font, black, and paragraphs without indents.
    class DocumentFontFormats : public TextFormats {
    public:
        explicit DocumentFontFormats(const Backend& backend) : backend(backend) {}
        std::optional<QString> fontName() const override { return backend.documentFont().family(); }
        std::optional<double> fontSize() const override {
            return backend.documentFont().pointSizeF();
        }

    private:
        const Backend& backend;
    } plainFormats{*this};
};

// Twips and the pixels of the screen's logical resolution.
double twipsToPixels(double twips);
double pixelsToTwips(double pixels);

// A minimal RTF document holding plain text as one run of paragraphs in the font.
QByteArray plainTextAsRtf(const QString& text, const QFont& font);

} // namespace richtext
