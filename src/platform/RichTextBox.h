#pragma once
// The document control: one interface over two editors. Rich text (RTF) documents are edited
// in a QTextEdit over a QTextDocument; plain-text documents in QScintilla. The window picks
// the kind with setKind(); the control keeps its signals across a change of kind.
//
// Positions are 0-based offsets in UTF-16 code units, and every line break counts as the two
// characters CR LF, as the text read through text()/selText() shows it. Files keep their own
// line endings and encoding (plain text) when saved.

#include <QFont>
#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class LongLinesNotice;
class QContextMenuEvent;
class QMenu;
class QPrinter;
class QTextDocument;

namespace richtext {

enum class Kind { Rich = 0, Plain = 1 }; // the type codes of LoadFile/SaveFile

enum class Tri { False, True, Mixed };

// Paragraph alignment codes of selAlignment.
enum Alignment { AlignLeft = 0, AlignRight = 1, AlignCenter = 2, AlignJustify = 3 };

// Find options, summed.
enum FindOption { WholeWord = 2, MatchCase = 4 };

// Outcome of LoadFile / SaveFile. errorCode follows the classic numbering the callers test:
// 53 the file does not exist, 75 it exists but cannot be read or written (or is a folder);
// also 76 the folder to save in does not exist, 61 the disk is full, 57 other I/O errors.
struct FileResult {
    // The error numbers of errorCode.
    enum : int {
        BadFileName = 52,  // the name is too long
        NotFound = 53,     // the file does not exist
        IoError = 57,      // any other input or output error
        DiskFull = 61,     // no room left on the file system
        TooManyFiles = 67, // the program or the system has too many files open
        AccessError = 75,  // it exists but cannot be read or written, or is a folder
        PathNotFound = 76, // the folder to save in does not exist
    };
    bool ok = true;
    int errorCode = 0;
    QString description;    // the system's description of the error
    bool cancelled = false; // the user chose to go back; nothing was written
    // Not saved: the text holds characters the file's encoding cannot; saveNextAsUtf8()
    // lets the next save write UTF-8 instead.
    bool needsUtf8 = false;
    // Saved, but the file could not keep its owner and group: the system's description.
    QString ownerLost;
    // The file was asked for as RTF but holds none: it was read (or written) as plain text.
    bool keptPlain = false;

    static FileResult failed(int code, const QString& description) {
        FileResult r;
        r.ok = false;
        r.errorCode = code;
        r.description = description;
        return r;
    }
};

// The version of the plain-text editing library (QScintilla) the program was built with.
QString editorLibraryVersion();

// A place in the text: the line (0-based; a paragraph of rich text) and the column, the
// UTF-16 units from the start of the line (0-based).
struct LineColumn {
    int line = 0;
    int column = 0;
};

class Backend; // one of the two editors
class TextMarks;

class RichTextBox : public QWidget {
    Q_OBJECT
public:
    explicit RichTextBox(QWidget* parent = nullptr);
    ~RichTextBox() override;

    Kind kind() const;
    void setKind(Kind kind); // empties the control when the kind changes

    // Whole text.
    QString text() const;
    int textLength() const; // of text(), without building it
    void setText(const QString& text);
    // Empties the control for good, as a closed document's window: the text, its undo
    // history and everything kept to show and find it are freed (setText("") keeps the
    // text in the undo history). The kind, font, colours and tab stops stay.
    void release();
    QByteArray textRTF() const; // plain documents give their text as one RTF paragraph run
    // A quick copy for the recovery folder: RTF, or a plain document's text as UTF-8 (into
    // the memory `into` has when it is large enough).
    void recoverySnapshot(QByteArray& into) const;
    // The encoding a plain document is saved in ("UTF-8", "Windows-1252", ...); "" for RTF.
    QString encodingName() const;
    // The line breaks of a plain document: "LF", "CR LF", "CR", or "mixed" when its file had
    // more than one kind; "" for RTF.
    QString lineEndingName() const;
    void setTextRTF(const QByteArray& rtf);

    // Selection.
    int selStart() const;
    void setSelStart(int pos); // empties the selection
    int selLength() const;
    void setSelLength(int length);
    QString selText() const;
    QString selSearchText() const; // the selection as find sees it
    // Replacing protected text (or typing inside it) is refused: false, and nothing changes.
    bool setSelText(const QString& text); // caret after the new text
    QByteArray selRTF() const;
    bool setSelRTF(const QByteArray& rtfOrText); // plain text when it is not RTF

    // Character format of the selection; writing applies to the selection or to what is
    // typed next. Plain documents ignore writes and report False, the document font, black,
    // left alignment and zero offsets and indents.
    Tri selBold() const;
    void setSelBold(bool on);
    Tri selItalic() const;
    void setSelItalic(bool on);
    Tri selUnderline() const;
    void setSelUnderline(bool on);
    Tri selStrikeThru() const;
    void setSelStrikeThru(bool on);
    Tri selProtected() const;
    void setSelProtected(bool on);
    std::optional<QString> selFontName() const; // nullopt = mixed
    void setSelFontName(const QString& name);
    std::optional<double> selFontSize() const; // points
    void setSelFontSize(double points);
    std::optional<int> selColor() const; // red + 256*green + 65536*blue
    void setSelColor(int color);
    std::optional<int> selCharOffset() const; // twips, positive raises
    void setSelCharOffset(int twips);

    // Paragraph format of the selection (lengths in twips).
    std::optional<int> selAlignment() const;
    void setSelAlignment(int alignment);
    Tri selBullet() const;
    void setSelBullet(bool on);
    std::optional<int> selIndent() const;
    void setSelIndent(int twips);
    std::optional<int> selHangingIndent() const;
    void setSelHangingIndent(int twips);
    std::optional<int> selRightIndent() const;
    void setSelRightIndent(int twips);
    int bulletIndent() const;
    void setBulletIndent(int twips);
    int selTabCount() const;
    void setSelTabCount(int count);
    int selTabs(int index) const; // twips
    void setSelTabs(int index, int twips);

    // Appearance.
    int backColor() const; // settings colour value
    void setBackColor(int color);
    QFont documentFont() const;
    void setDocumentFont(const QString& name, double points);

    // Files. Loading switches the control to the kind given. Plain text keeps the file's
    // encoding and line endings (Windows-1252 text that gained other characters is saved as
    // UTF-8); saving goes through a temporary file, so a failed save leaves the old file.
    // A file that is not text opens read-only under a notice that lets the user allow
    // editing; its unedited bytes are saved as they were. When the text gained characters
    // that the file's encoding cannot hold, saving writes nothing and reports needsUtf8 until
    // saveNextAsUtf8() is called. Saving keeps the file's owner and group, and reports when
    // it cannot (ownerLost). The control never asks the user anything.
    // Only regular files are read. A file asked for as RTF that does not begin like RTF opens
    // as plain text under a notice, and saving it under its name writes plain text again.
    FileResult loadFile(const QString& path, Kind kind);
    FileResult saveFile(const QString& path, Kind kind);
    // The name of the encoding a plain document's file keeps while it can hold the text.
    bool encodingHoldsText() const;
    void saveNextAsUtf8();
    bool isReadOnly() const;
    void setReadOnly(bool on);
    // The file loaded is not text (it opened read-only under the notice).
    bool isBinary() const;

    // Prints the selection, or everything when nothing is selected, onto an open print job.
    void selPrint(QPrinter* printer);

    // From the caret, extends the selection backward (forward = false) or forward over the
    // characters of set, or with negate = true up to the nearest character of set.
    void span(const QString& set, bool forward, bool negate);

    // Finds text in [start, end) (end -1: to the end of the document); selects the match and
    // returns its position, or -1.
    int find(const QString& text, int start, int options, int end = -1);

    // Replacements through setSelText between these two undo as one step; pairs nest. The
    // window may repaint and take input in between.
    void beginUndoGroup();
    void endUndoGroup();
    // Around a turn of the event loop inside a group, so the window repaints up to date.
    void pauseUndoGroup();
    void resumeUndoGroup();

    // Editing keys.
    void undo();
    void cut();
    void copy();
    void paste();
    void del();
    void selectAll();
    bool isUndoAvailable() const;
    bool overwriteMode() const;

    // False when replacing the selection (or typing at the caret) would change protected text.
    bool selectionEditable() const;

    // Embeds the file at the caret (a picture as an image, anything else as an icon).
    bool insertObject(const QString& path);

    // A typed character passes through this filter first; returning true swallows it.
    void setKeyPressFilter(std::function<bool(QChar)> filter);

    // Caret rectangle in this widget's coordinates (for drop-downs at the caret).
    QRect caretRect() const;
    // The text of [from, to), line breaks as CR LF.
    QString textRange(int from, int to) const;
    // False where the file type's colouring tells that a "<" at position opens no tag: in a
    // file of a type without markup (a script, a style sheet), inside a script or style
    // element, a comment or a tag. True where nothing tells otherwise (rich text, no colouring).
    bool tagCanStartAt(int position) const;

    // The editor's row where a line (0-based) starts: plain documents show very long lines as
    // several rows.
    int rowOfLine(int line) const;
    // Puts the caret at the start of a line (0-based, clamped to the document) and shows it.
    void goToLine(int line);
    // Where the caret is, found without reading the text up to it (a line of the file, not a
    // row of a very long line shown as rows).
    LineColumn caretLineColumn() const;
    // The position under a point of the editing widget's viewport.
    int positionAt(const QPoint& viewportPos) const;
    // Puts a picture at the caret; false for plain documents.
    bool insertPicture(const QImage& picture);

    // The editing widget inside (for focus, event filters and tests typing into it).
    QWidget* editorWidget() const;
    // The rich text document (rich kind only; nullptr for plain documents).
    QTextDocument* richDocument() const;

    // The editor's own record of changes: false again when undo reaches the last save point.
    bool isModified() const;
    // Marks the text as it is now as saved (the save point).
    void setUnmodified();
    // Plain documents take the colouring of the file type the path names (after Save As).
    void colourAs(const QString& path);
    // Marks laid over the text that are no part of it (misspelled words), and what their
    // checker reads; the same object whatever the kind.
    TextMarks* marks() const { return textMarks; }

    // Called before the text's popup menu shows, with the position it is about: under the
    // pointer, or the caret when a key opened it. The hook may put items at its top.
    using MenuHook = std::function<void(QMenu* menu, int position)>;
    void setContextMenuHook(MenuHook hook) { menuHook = std::move(hook); }
    // Used by the editing widgets as their popup menu is about to show.
    void prepareContextMenu(QMenu* menu, const QContextMenuEvent& event) const;

signals:
    void changed();          // any edit of the text
    void selectionChanged(); // caret, selection or its format moved
    void clicked();
    void focusGained();
    void overwriteModeChanged(bool on);

protected:
    // Typed characters, the Insert key, clicks and focus of the editing widget.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild(Kind kind);
    void showBinaryNotice(bool show);
    void showNotRtfNotice(bool show);
    void showLongLinesNotice();
    std::unique_ptr<Backend> backend;
    TextMarks* textMarks;
    QWidget* binaryNotice = nullptr;
    QWidget* notRtfNotice = nullptr;
    QString notRtfPath; // loaded as RTF by name, but it held none
    ::LongLinesNotice* longLinesNotice = nullptr;
    std::function<bool(QChar)> keyFilter;
    MenuHook menuHook;
    // Appearance outlives a change of kind (it is set before a file is loaded).
    int backColorValue;
    std::optional<QFont> fontChosen;
    QList<int> tabStops;
    int bulletIndentTwips = 0;
    QPoint pressedAt;
    int undoGroupDepth = 0;
};

} // namespace richtext
