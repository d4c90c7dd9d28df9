#pragma once
// Follows a document's selection: every move of the caret or change of the selection's format
// is reported to the host, which shows it in the menus, the toolbar and the status bar.
// A plain-text document holds no formatting, so the super/subscript tool goes away there.

#include <QObject>
#include <QPointer>
#include <QString>

class DocumentHost;
class frmText;

namespace tracking {

// "Courier New, 10", "Arial, 10.5".
QString fontPanelText(const QString& name, double points);
// The family drawn for the family asked for: another one when it is not installed.
QString drawnFamily(const QString& name);

class SelectionTracker : public QObject {
    Q_OBJECT
public:
    SelectionTracker(frmText* doc, DocumentHost& host);

    // The selection moved or its format changed.
    void update();
    // Forgets the font last shown, so the panel is rewritten even for an equal font.
    void fullUpdate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusGained();
    void hideTool();
    void watchEditor();
    frmText* doc;
    DocumentHost& host;
    QPointer<QObject> watchedViewport;
};

} // namespace tracking
