#include "find/FindSession.h"

#include "editor/Document.h"
#include "editor/DocumentHost.h"
#include "editor/frmText.h"
#include "find/frmFind.h"

#include <QMdiArea>
#include <QMdiSubWindow>

FindSession::FindSession(DocumentHost& main) : main(main), finder(*this) {}

FindSession::~FindSession() {
    // This runs before finder is destroyed, so the dialog does not outlive the engine it refers
    // to. If the owner window has already deleted the dialog, form is null and nothing happens.
    delete form.data();
}

frmFind* FindSession::dialog() {
    if (!form) form = new frmFind(finder, main.messageOwner());
    return form;
}

void FindSession::openDialog(bool replaceMode) {
    frmText* doc = main.activeDocument();
    const QString selected = doc ? doc->RichTextBox1->selSearchText() : QString();
    dialog()->openDialog(replaceMode, selected);
}

void FindSession::findNext() {
    if (finder.FindText.isEmpty()) {
        openDialog(false);
        return;
    }
    if (!main.activeDocument()) {
        main.noDocumentMessage();
        return;
    }
    finder.findNext();
}

void FindSession::focusDocument(int slot) {
    frmText* doc = main.documentInSlot(slot);
    if (!doc || !doc->isLoaded()) return;
    if (doc->subWindow()->isMinimized()) doc->subWindow()->showNormal();
    main.activateDocument(doc);
    doc->RichTextBox1->editorWidget()->setFocus();
    // The activation came from the search, and it has arrived.
    finder.SearchActivation = false;
}

int FindSession::activeSlot() const {
    frmText* doc = main.activeDocument();
    return doc ? doc->slot() : 0;
}

int FindSession::lastSlot() const {
    return main.lastSlot();
}

Document* FindSession::document(int slot) const {
    frmText* doc = main.documentInSlot(slot);
    return doc && doc->isLoaded() ? doc->document() : nullptr;
}

void FindSession::activate(int slot) {
    focusDocument(slot);
}

QWidget* FindSession::messageOwner() const {
    return main.messageOwner();
}
