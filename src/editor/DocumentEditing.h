#pragma once
// The Edit menu's commands of one document window: undo and the clipboard, pasting as text,
// RTF or a link, the date and time stamps, objects, and the strip transforms.

#include <QObject>

class frmText;

class DocumentEditing : public QObject {
    Q_OBJECT
public:
    explicit DocumentEditing(frmText& window);

public slots:
    void mnuUndoItem_Click();
    void mnuCut_Click();
    void mnuCopy_Click();
    void mnuPaste_Click();
    void mnuDelete_Click();
    void mnuSelAll_Click();
    void mnuPasteAsText_Click();
    void mnuPasteAsRTF_Click();
    void mnuPasteAsLink_Click();
    void mnuRefresh_Click();
    void mnuDateGeneral_Click();
    void mnuDateLong_Click();
    void mnuDateMed_Click();
    void mnuDateShort_Click();
    void mnuTimeLong_Click();
    void mnuTimeMed_Click();
    void mnuTimeShort_Click();
    void mnuObjInsert_Click();
    void mnuStrip_Click();
    void mnuStripBlanks_Click();
    void mnuStripASCII_Click();
    // The Spelling dialog, from the caret on.
    void mnuSpelling_Click();

private:
    frmText& window;
};
