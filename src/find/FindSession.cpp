#include "find/FindSession.h"

#include "app/frmMyMDI.h"
#include "editor/frmText.h"
#include "find/frmFind.h"

#include <QMdiArea>
#include <QMdiSubWindow>

FindSession::FindSession(frmMyMDI& main) : main(main), finder(*this) {}

FindSession::~FindSession() {
    delete form.data();
}

frmFind* FindSession::dialog() {
    if (!form) form = new frmFind(finder, &main);
    return form;
}

void FindSession::openDialog(bool replaceMode) {
    frmText* doc = main.activeDocument();
    const QString selected = doc ? doc->RichTextBox1->selText() : QString();
    dialog()->openDialog(replaceMode, selected);
}

void FindSession::findNext() {
    if (finder.FindText.isEmpty()) {
        openDialog(false);
        return;
    }
    if (!main.activeDocument()) {
        main.NoDocumentMessage();
        return;
    }
    finder.findNext();
}

void FindSession::focusDocument(int slot) {
    frmText* doc = main.documentInSlot(slot);
    if (!doc || !doc->isLoaded()) return;
    if (doc->subWindow()->isMinimized()) doc->subWindow()->showNormal();
    main.mdiArea()->setActiveSubWindow(doc->subWindow());
    doc->RichTextBox1->editorWidget()->setFocus();
    // The activation came from the search, and it has arrived.
    finder.SearchActivation = false;
}

int FindSession::activeSlot() const {
    frmText* doc = main.activeDocument();
    return doc ? doc->slot() : 0;
}

int FindSession::lastSlot() const {
    return main.docWindows().last();
}

richtext::RichTextBox* FindSession::control(int slot) const {
    const DocWindows& docs = main.docWindows();
    if (!docs.valid(slot) || docs[slot].Free) return nullptr;
    frmText* doc = docs[slot].window;
    return doc && doc->isLoaded() ? doc->RichTextBox1 : nullptr;
}

void FindSession::activate(int slot) {
    main.SetFocusFromFindAll(slot);
}

QWidget* FindSession::messageOwner() const {
    return &main;
}
