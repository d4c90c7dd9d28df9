#pragma once
// Rich text documents in a QTextEdit over a QTextDocument; RTF goes through the rtf module.
// A document position counts one per paragraph break; the control counts two.

#include "platform/richtext/Backend.h"
#include "platform/richtext/RichEdit.h"
#include "platform/richtext/RichFiles.h"
#include "platform/richtext/RichFormats.h"
#include "platform/richtext/RichPageStrips.h"
#include "platform/richtext/RichPositions.h"
#include "platform/richtext/RichSearch.h"
#include "platform/richtext/RichUndoGroup.h"

namespace richtext {

class RichBackend : public Backend {
public:
    explicit RichBackend(RichTextBox* box);
    ~RichBackend() override;

    Kind kind() const override { return Kind::Rich; }
    QWidget* widget() const override;
    QWidget* viewport() const override;

    int length() const override;
    QString text() const override;
    void setText(const QString& text) override;
    QString textRange(int from, int to) const override;

    int selStart() const override;
    int selEnd() const override;
    void select(int anchor, int caret) override;
    void replaceSelection(const QString& text) override;

    QByteArray textRTF() const override;
    void setTextRTF(const QByteArray& rtf) override;
    QByteArray selRTF() const override;
    void setSelRTF(const QByteArray& rtfOrText) override;

    TextFormats& formats() override { return richFormats; }
    QList<int> tabs() const override { return richFormats.tabs(); }
    void setTabs(const QList<int>& twips) override { richFormats.setTabs(twips); }

    void setBackColor(const QColor& color) override;
    QFont documentFont() const override;
    void setDocumentFont(const QFont& font) override;

    void loadRtf(const QByteArray& data) { files.loadRtf(data); }
    FileResult loadPlain(QFile& file, const QString& path) override;
    bool writePlain(QIODevice& out) override { return files.writePlain(out); }
    void markSaved() override;

    int find(const QString& text, int start, int end, int options) override;
    QString searchText(int from, int to) const override { return search.searchText(from, to); }
    void beginUndoGroup() override { group.begin(); }
    void endUndoGroup() override { group.end(); }
    void pauseUndoGroup() override { group.pause(); }

    void undo() override;
    void cut() override;
    void copy() override;
    void paste() override;
    void del() override;
    void selectAll() override;
    bool isUndoAvailable() const override;
    bool overwriteMode() const override;
    void setOverwriteMode(bool on) override;
    bool insertObject(const QString& path) override { return files.insertObject(path); }
    bool selectionEditable() const override;
    QRect caretRect() const override;
    void goToLine(int line) override;
    LineColumn caretLineColumn() const override;
    int positionAt(const QPoint& viewportPos) const override;
    bool insertPicture(const QImage& picture) override { return files.insertPicture(picture); }
    QTextDocument* richDocument() const override;
    // The control's position of a document position and back (for RichMarks).
    int positionOf(int docPos) const { return controlPosition(*document, docPos); }
    int documentPositionOf(int position) const { return documentPosition(*document, position); }

private:
    void emitSelectionIfMoved();
    void insertKeepingAnchors(QTextCursor& cursor, const QString& text);

    RichEdit* edit;
    QTextDocument* document;
    RichFormats richFormats;
    RichSearch search;
    RichUndoGroup group;
    RichPageStrips strips;
    RichFiles files;
    int lastAnchor = -1;
    int lastCaret = -1;
};

} // namespace richtext
