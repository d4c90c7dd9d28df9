#pragma once
// Shows the format of a document's selection: its own Emphasis and Style menu ticks, the main
// toolbar's pressed and mixed emphasis and alignment buttons, and the status bar's font panel.
// Formatting commands are offered only while a rich text document is active.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class frmMyMDI;
class frmText;

namespace tracking {

// "Courier New, 10", "Arial, 10.5".
QString fontPanelText(const QString& name, double points);

// Document menu items and toolbar keys of the commands a plain-text document cannot hold.
const QStringList& formattingItems();
const QStringList& formattingButtons();

class SelectionTracker : public QObject {
    Q_OBJECT
public:
    SelectionTracker(frmText* doc, frmMyMDI* main);

    // The selection update: menu ticks, then toolbar, then the font panel when it changed.
    void update();
    // Forgets the font last shown, so the panel is rewritten even for an equal font.
    void fullUpdate();
    // Offers or withdraws the formatting commands of the document's menus by its kind.
    void applyKind();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusGained();
    void hideTool();
    void watchEditor();
    frmText* doc;
    frmMyMDI* main;
    QPointer<QObject> watchedViewport;
};

// After the active document changed or the document buttons were enabled: formatting buttons
// follow the active document's kind, and its selection is shown afresh.
void documentActivated(frmMyMDI& main);

} // namespace tracking
