#pragma once
// The main window's find and replace: the engine over its document windows and the dialog,
// created on first use and kept for the whole run.

#include "find/FindEngine.h"

#include <QPointer>
#include <memory>

class DocumentHost;
class frmFind;

class FindSession : public FindDocuments {
public:
    explicit FindSession(DocumentHost& main);
    ~FindSession() override;

    FindEngine& engine() { return finder; }
    frmFind* dialog(); // created on first use

    void openDialog(bool replaceMode); // "&Find..." and "R&eplace..."
    void findNext();                   // "Find &next" without the dialog
    void focusDocument(int slot);      // SetFocusFromFindAll

    int activeSlot() const override;
    int lastSlot() const override;
    Document* document(int slot) const override;
    void activate(int slot) override;
    QWidget* messageOwner() const override;

private:
    DocumentHost& main;
    FindEngine finder;
    QPointer<frmFind> form;
};
