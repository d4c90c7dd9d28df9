#include "editor/SelectionTracking.h"

#include "editor/DocumentHost.h"
#include "editor/Formatting.h"
#include "editor/frmText.h"
#include "platform/RichTextBox.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFontInfo>

namespace tracking {

QString fontPanelText(const QString& name, double points) {
    // Up to seven significant digits without trailing zeros: 10.0 gives "10" and 10.5 gives
    // "10.5".
    return name + QStringLiteral(", ") + QString::number(points, 'g', 7);
}

QString drawnFamily(const QString& name) {
    return QFontInfo(QFont(name)).family();
}

SelectionTracker::SelectionTracker(frmText* doc, DocumentHost& host)
    : QObject(doc), doc(doc), host(host) {
    richtext::RichTextBox* box = doc->RichTextBox1;
    connect(box, &richtext::RichTextBox::selectionChanged, this, &SelectionTracker::update);
    connect(box, &richtext::RichTextBox::focusGained, this, &SelectionTracker::focusGained);
    watchEditor();
}

void SelectionTracker::update() {
    if (!doc->isLoaded()) {
        // A closed window puts its tool away.
        hideTool();
        return;
    }
    watchEditor();
    if (doc->RichTextBox1->kind() != richtext::Kind::Rich) hideTool();
    host.documentStateChanged(doc);
}

void SelectionTracker::fullUpdate() {
    doc->LastFontName.clear();
    doc->LastFontSize = 0;
    update();
}

void SelectionTracker::hideTool() {
    // Leaves early when the tool does not exist or is hidden already, so the host hears of a real
    // change alone.
    if (!doc->charOffsetTool || !doc->charOffsetTool->isShown()) return;
    doc->charOffsetTool->hide();
    host.documentStateChanged(doc);
}

void SelectionTracker::focusGained() {
    if (!doc->isLoaded()) return;
    if (host.activeDocument() != doc) host.activateDocument(doc);
    fullUpdate();
}

// The editor is rebuilt when the document's kind changes, so the watch follows it.
void SelectionTracker::watchEditor() {
    auto* area = qobject_cast<QAbstractScrollArea*>(doc->RichTextBox1->editorWidget());
    QObject* viewport = area ? area->viewport() : doc->RichTextBox1->editorWidget();
    if (!viewport || viewport == watchedViewport) return;
    // The QPointer turns null when the old viewport is destroyed, so the filter is not removed
    // from a dead object.
    if (watchedViewport) watchedViewport->removeEventFilter(this);
    watchedViewport = viewport;
    // Without mouse tracking Qt sends move events just while a button is held.
    if (auto* w = qobject_cast<QWidget*>(viewport)) w->setMouseTracking(true);
    viewport->installEventFilter(this);
}

bool SelectionTracker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedViewport && event->type() == QEvent::MouseMove) host.pointerOverText();
    return QObject::eventFilter(watched, event);
}

} // namespace tracking
