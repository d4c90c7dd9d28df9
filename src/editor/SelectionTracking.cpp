#include "editor/SelectionTracking.h"

#include "app/MainToolbar.h"
#include "app/StatusBar.h"
#include "app/frmMyMDI.h"
#include "editor/Formatting.h"
#include "editor/frmText.h"
#include "platform/RichTextBox.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVariant>

namespace tracking {

using richtext::RichTextBox;
using richtext::Tri;

namespace {

struct Pair {
    Tri (RichTextBox::*property)() const;
    const char* item;
    const char* button;
};

const Pair pairs[] = {
    {&RichTextBox::selBold, "mnuBold", "Bold"},
    {&RichTextBox::selItalic, "mnuItalic", "Italics"},
    {&RichTextBox::selUnderline, "mnuUnderline", "Underline"},
    {&RichTextBox::selStrikeThru, "mnuStrikeThru", "Strikethru"},
    {&RichTextBox::selBullet, "mnuBullet", "Bullet"},
    {&RichTextBox::selProtected, "mnuProtect", "Protected"},
};

struct AlignPair {
    int alignment;
    const char* item;
    const char* button;
};

const AlignPair alignPairs[] = {
    {richtext::AlignLeft, "mnuAlignLeft", "Align left"},
    {richtext::AlignCenter, "mnuAlignCenter", "Align center"},
    {richtext::AlignRight, "mnuAlignRight", "Align right"},
};

// A click on a checkable item or button flips it before its command runs; a mixed selection
// must show what tracking showed last, so that value is kept on the action.
const char* const shownProperty = "trackedChecked";

void show(QAction* action, bool on) {
    if (!action) return;
    action->setChecked(on);
    action->setProperty(shownProperty, on);
}

void keepShown(QAction* action) {
    if (!action) return;
    const QVariant shown = action->property(shownProperty);
    if (shown.isValid()) action->setChecked(shown.toBool());
}

} // namespace

QString fontPanelText(const QString& name, double points) {
    return name + QStringLiteral(", ") + QString::number(points, 'g', 7);
}

const QStringList& formattingItems() {
    static const QStringList items = {
        "mnuBold",           "mnuItalic",     "mnuUnderline",     "mnuStrikeThru",
        "mnuEmphasisRemove", "mnuFont",       "mnuAlignLeft",     "mnuAlignCenter",
        "mnuAlignRight",     "mnuIndentLeft", "mnuIndentHang",    "mnuIndentRight",
        "mnuBullet",         "mnuProtect",    "mnuSelCharOffset", "mnuObjInsert"};
    return items;
}

const QStringList& formattingButtons() {
    static const QStringList keys = {"Font",   "Align left", "Align center", "Align right",
                                     "Bold",   "Italics",    "Underline",    "Strikethru",
                                     "Bullet", "Protected"};
    return keys;
}

SelectionTracker::SelectionTracker(frmText* doc, frmMyMDI* main)
    : QObject(doc), doc(doc), main(main) {
    RichTextBox* box = doc->RichTextBox1;
    connect(box, &RichTextBox::selectionChanged, this, &SelectionTracker::update);
    connect(box, &RichTextBox::focusGained, this, &SelectionTracker::focusGained);
    watchEditor();
}

void SelectionTracker::update() {
    if (!doc->isLoaded()) {
        // A closed window empties its text; its reused slot starts without the tool.
        hideTool();
        return;
    }
    watchEditor();
    applyKind();
    RichTextBox* box = doc->RichTextBox1;
    // A document in the background keeps the toolbar and status bar of the active one.
    MainToolbar* toolbar = main->activeDocument() == doc ? main->Toolbar1() : nullptr;

    for (const Pair& pair : pairs) {
        const Tri value = (box->*pair.property)();
        const QString key = QString::fromLatin1(pair.button);
        QAction* item = doc->action(QString::fromLatin1(pair.item));
        QAction* button = toolbar ? toolbar->buttonAction(key) : nullptr;
        if (value == Tri::Mixed) {
            keepShown(item);
            keepShown(button);
            if (toolbar) toolbar->setMixed(key, true);
            continue;
        }
        const bool on = value == Tri::True;
        show(item, on);
        show(button, on);
        if (toolbar) toolbar->setMixed(key, false);
    }

    if (const std::optional<int> alignment = box->selAlignment()) {
        for (const AlignPair& pair : alignPairs) {
            if (pair.alignment != *alignment) continue;
            QAction* item = doc->action(QString::fromLatin1(pair.item));
            if (item && !item->isChecked()) {
                for (const AlignPair& other : alignPairs)
                    if (QAction* a = doc->action(QString::fromLatin1(other.item)))
                        a->setChecked(false);
                item->setChecked(true);
            }
            if (toolbar)
                if (QAction* button = toolbar->buttonAction(QString::fromLatin1(pair.button)))
                    button->setChecked(true);
        }
    }

    if (!toolbar) return;
    const std::optional<QString> name = box->selFontName();
    const std::optional<double> size = box->selFontSize();
    if (!name || !size) return;
    if (*name != doc->LastFontName || float(*size) != doc->LastFontSize) {
        main->StatusBar1()->setFontText(fontPanelText(*name, *size));
        doc->LastFontName = *name;
        doc->LastFontSize = float(*size);
    }
}

void SelectionTracker::fullUpdate() {
    doc->LastFontName.clear();
    doc->LastFontSize = 0;
    update();
}

void SelectionTracker::applyKind() {
    const bool rich = doc->RichTextBox1->kind() == richtext::Kind::Rich;
    for (const QString& name : formattingItems())
        if (QAction* a = doc->action(name)) a->setEnabled(rich);
    if (!rich) hideTool();
}

void SelectionTracker::hideTool() {
    if (!doc->charOffsetTool || !doc->charOffsetTool->isShown()) return;
    doc->charOffsetTool->hide();
    if (QAction* a = doc->action(QStringLiteral("mnuSelCharOffset"))) a->setChecked(false);
}

void SelectionTracker::focusGained() {
    if (!doc->isLoaded()) return;
    QMdiSubWindow* sub = doc->subWindow();
    if (main->mdiArea()->activeSubWindow() != sub) main->mdiArea()->setActiveSubWindow(sub);
    fullUpdate();
}

// The editor is rebuilt when the document's kind changes, so the watch follows it.
void SelectionTracker::watchEditor() {
    auto* area = qobject_cast<QAbstractScrollArea*>(doc->RichTextBox1->editorWidget());
    QObject* viewport = area ? area->viewport() : doc->RichTextBox1->editorWidget();
    if (!viewport || viewport == watchedViewport) return;
    if (watchedViewport) watchedViewport->removeEventFilter(this);
    watchedViewport = viewport;
    if (auto* w = qobject_cast<QWidget*>(viewport)) w->setMouseTracking(true);
    viewport->installEventFilter(this);
}

bool SelectionTracker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedViewport && event->type() == QEvent::MouseMove) {
        StatusBar* status = main->StatusBar1();
        if (!status->isShowingDate()) status->showDate();
    }
    return QObject::eventFilter(watched, event);
}

void documentActivated(frmMyMDI& main) {
    frmText* doc = main.activeDocument();
    if (!doc) return;
    const bool rich = doc->RichTextBox1->kind() == richtext::Kind::Rich;
    for (const QString& key : formattingButtons())
        if (QAction* a = main.Toolbar1()->buttonAction(key)) a->setEnabled(rich);
    if (doc->tracker) doc->tracker->fullUpdate();
}

} // namespace tracking
