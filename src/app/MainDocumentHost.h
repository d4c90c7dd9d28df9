#pragma once
// The program's side of every document window: the window area it lives in, the document
// registry, the status bar, the project and the shared watch and recovery copies.

#include "editor/DocumentHost.h"

class frmMyMDI;
class DocumentController;

class MainDocumentHost : public DocumentHost {
public:
    MainDocumentHost(frmMyMDI& main, DocumentController& docs) : main(main), docs(docs) {}

    QMdiSubWindow* addDocumentWindow(QWidget* window) override;
    void placeNewWindow(QMdiSubWindow* window) override;
    void activateDocument(frmText* doc) override;
    frmText* activeDocument() const override;
    frmText* documentInSlot(int slot) const override;
    int lastSlot() const override;
    QWidget* messageOwner() override;
    const DocumentTypes& documentTypes() const override;
    void documentLoaded(frmText* doc) override;
    void documentUnloaded(frmText* doc) override;
    void documentStateChanged(frmText* doc) override;
    int takeWindowState() override;
    bool isShuttingDown() const override;
    void documentSavedAs(frmText* doc) override;
    void addToProject(const QString& path) override;
    void openDocument(const QString& path) override;
    void closeProgram() override;
    void pointerOverText() override;
    void noDocumentMessage() override;
    outside::DiskWatch* diskWatch() override;
    recovery::Recorder* recoveryRecorder() override;
    void showStatusMessage(const QString& text) override;
    spelling::Session* spellingSession() override;
    bool checksSpellingAsTyped() const override;

private:
    frmMyMDI& main;
    DocumentController& docs;
};
