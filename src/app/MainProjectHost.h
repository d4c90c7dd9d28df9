#pragma once
// The main window's side of the project list: what the list asks of the window that owns it.

#include "project/ProjectHost.h"

class frmMyMDI;

class MainProjectHost : public ProjectHost {
public:
    explicit MainProjectHost(frmMyMDI& main) : main(main) {}

    QWidget* window() override;
    void OpenPath(QString& path) override;
    void mnuNew_Click() override;
    bool AnyDocumentOpen() override;
    void ToolbarToggle(bool enable) override;
    void NoDocumentMessage() override;
    QList<int> openDocumentSlots() override;
    void addDocumentToProject(int slot) override;
    bool addActiveDocumentToProject() override;
    void lookupDocumentType(const QString& fileName, QString& defaultExtension,
                            int& filterIndex) override;
    QString documentFilter() override;
    void setWindowCaption(const QString& caption) override;
    void recentProjectsChanged(const QStringList& captions) override;
    void setPopupPosition(int x, int y) override;
    void showDragDropHelp() override;
    void relayout() override;
    bool treeSyncOn() override;
    void TreeSyncWithCurDir() override;
    void mnuTreeSync_Click() override;

    int PopupX = 0, PopupY = 0; // twips, the last right press on the list

private:
    frmMyMDI& main;
};
