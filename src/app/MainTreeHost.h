#pragma once
// The main window's side of the disk tree: what the tree asks of the window that owns it.

#include "disktree/TreeHost.h"

class frmMyMDI;

class MainTreeHost : public TreeHost {
public:
    explicit MainTreeHost(frmMyMDI& main) : main(main) {}

    QWidget* window() override;
    void OpenPath(QString& path) override;
    void openProject(const QString& path) override;
    void AddNewDocOrLink(const QString& path) override;
    void resetYesNoAll() override;
    int fncYesNoAll(const QString& text) override;
    bool deletePermanently() override;
    bool treeSync() override;
    void setPopupPosition(int x, int y) override;
    void showDragDropHelp() override;
    void pathMoved(const QString& from, const QString& to) override;

    int PopupX = 0, PopupY = 0; // twips, the last right press on the tree

private:
    frmMyMDI& main;
};
