#pragma once
// A document window: the view of one Document (its text control, caption, slot number and
// changed flag, shown as "*" in the title). It asks the user what its document cannot decide
// (saving over a read-only file, the close question) and runs the document's menu commands,
// which come to it from its DocumentHost. It is deleted once it has closed.

#include "platform/RichTextBox.h"

#include <QPointer>
#include <QWidget>

class QListWidget;
class QMdiSubWindow;
class AutoCompletePopup;
class DocumentGuard;
class DocumentDragDrop;
class DocumentEditing;
class DocumentFormatting;
class DocumentPrinting;
class DocumentSpelling;
class DocumentHost;
class Document;
class FileChangedBar;
class QLineEdit;
class QScrollBar;
namespace formatting {
class SuperSubscriptTool;
}
namespace tracking {
class SelectionTracker;
}

class frmText : public QWidget {
    Q_OBJECT
public:
    explicit frmText(DocumentHost& host);
    ~frmText() override;

    richtext::RichTextBox* RichTextBox1 = nullptr;
    QListWidget* Combo1 = nullptr; // the auto-complete drop-down, filled from the main window

    // The document this window shows.
    Document* document() const { return doc; }

    // The document's identity and state, as the window's commands name them.
    int slot() const;
    void setSlot(int slot);
    QString caption() const;
    void setCaption(const QString& caption);

    QMdiSubWindow* subWindow() const { return sub; }

    // 0 normal, 1 minimized, 2 maximized.
    int windowStateCode() const;
    void setWindowStateCode(int state);

    // True from the window's load until it closes.
    bool isLoaded() const { return loaded; }
    // Asks about unsaved changes; false keeps the window open.
    bool queryUnload();
    // Closes the window after queryUnload agreed; it is deleted soon after.
    void unload();

    bool isModified() const;
    // True marks a change the editor does not know of (a new document, a file still to be
    // created); false also makes the text as it is the editor's save point.
    void setModified(bool changed);

    // The document now holds the file at its caption: watched from here on.
    void fileLoaded();
    // Outside changes of the file and the recovery copy; null without a host that keeps them.
    DocumentGuard* guard() const;
    FileChangedBar* changedBar() const { return changeBar; }

    // Window fields kept for the document's commands.
    QPointer<QWidget> LastFocusControl;
    bool FirstShowDone = false;
    float BulletIndentCm = 0, HangIndentCm = 0, LeftIndentCm = 0, RightIndentCm = 0;
    QString StripCodeText;
    QString LastFontName;
    float LastFontSize = 0;
    bool DragOutActive = false;

    // Formatting tool and selection tracking.
    QScrollBar* VScroll1 = nullptr; // the super/subscript tool's bar and value box
    QLineEdit* Text1 = nullptr;
    formatting::SuperSubscriptTool* charOffsetTool = nullptr;
    tracking::SelectionTracker* tracker = nullptr;

public slots:
    void MyShow();
    void mnuSaveFile_Click();
    void mnuSaveFileAs_Click();
    void mnuClose_Click();
    void mnuCopyPath_Click();
    void mnuViewFile_Click();
    void mnuExit_Click();
    void mnuAddFile_Click();

    bool charOffsetToolShown() const;
    // The Edit menu's and the Format menu's commands of this window.
    DocumentEditing& editing() const { return *editCommands; }
    DocumentFormatting& formatting() const { return *formatCommands; }
    // The selection's format or the window's tools changed: the program shows it.
    void stateChanged();
    // Auto-complete: the drop-down Combo1 at the caret.
    void mnuAutoComplete_Click();
    // Printing: the print dialog, the preview and the export as PDF.
    void mnuPrint_Click();
    void mnuPrintPreview_Click();
    void mnuExportPdf_Click();

public:
    void ShowAutoComplete();
    AutoCompletePopup* autoCompletePopup(); // made on first use; typing "<" goes through it
    DocumentDragDrop* dragDrop() const { return dragAndDrop; }
    // Spelling in this window; null where the host keeps none.
    DocumentSpelling* spelling() const { return spellCheck; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void nameForFirstSave();
    void showCaption();
    DocumentHost& host;
    Document* doc = nullptr;
    QMdiSubWindow* sub = nullptr;
    bool loaded = false;
    bool unloading = false;
    AutoCompletePopup* autoComplete = nullptr;
    FileChangedBar* changeBar = nullptr;
    DocumentDragDrop* dragAndDrop = nullptr;
    DocumentPrinting* printing = nullptr;
    DocumentEditing* editCommands = nullptr;
    DocumentFormatting* formatCommands = nullptr;
    DocumentSpelling* spellCheck = nullptr;
};
