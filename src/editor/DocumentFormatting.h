#pragma once
// The formatting commands of one document window: emphasis, font, alignment, indents,
// bullets, protected text and the super/subscript tool.

#include <QObject>

class frmText;

class DocumentFormatting : public QObject {
    Q_OBJECT
public:
    explicit DocumentFormatting(frmText& window);

public slots:
    void mnuBold_Click();
    void mnuItalic_Click();
    void mnuUnderline_Click();
    void mnuStrikeThru_Click();
    void mnuEmphasisRemove_Click();
    void mnuFont_Click();
    void mnuAlignLeft_Click();
    void mnuAlignCenter_Click();
    void mnuAlignRight_Click();
    void mnuIndentLeft_Click();
    void mnuIndentHang_Click();
    void mnuIndentRight_Click();
    void mnuBullet_Click();
    void mnuProtect_Click();
    void mnuSelCharOffset_Click();

private:
    frmText& window;
};
