#pragma once
// A main window stand-in for the project tests: records what the project list asks of it.

#include "project/ProjectHost.h"
#include "project/ProjectList.h"

#include <QWidget>

class FakeProjectHost : public ProjectHost {
public:
    QWidget mainWindow;
    ProjectList* projects = nullptr; // set by the test, so OpenPath can select the line
    QStringList opened;              // paths handed to OpenPath
    QStringList folders;             // folders opened
    QStringList captions;            // window captions set, in order
    QStringList recent;              // the last recent-project captions
    QList<int> docSlots;             // open document windows
    QList<int> addedSlots;           // slots asked to add themselves
    bool activeDocument = false;
    bool docsOpen = false;
    int toolbarOff = 0;
    int noDocumentMessages = 0;
    int newDocuments = 0;
    int relayouts = 0;
    QPoint popupAt;
    int dragDropHelps = 0;

    QWidget* window() override { return &mainWindow; }
    void OpenPath(QString& path) override {
        if (projects) projects->FindPathInList(path);
        opened << path;
    }
    void mnuNew_Click() override { ++newDocuments; }
    bool AnyDocumentOpen() override { return docsOpen; }
    void ToolbarToggle(bool enable) override {
        if (!enable) ++toolbarOff;
    }
    void NoDocumentMessage() override { ++noDocumentMessages; }
    QList<int> openDocumentSlots() override { return docSlots; }
    void addDocumentToProject(int slot) override {
        addedSlots << slot;
        if (projects) projects->AddNewDocOrLink(QString("/docs/slot%1.txt").arg(slot));
    }
    bool addActiveDocumentToProject() override { return activeDocument; }
    void lookupDocumentType(const QString& fileName, QString& ext, int& index) override {
        if (fileName.endsWith(".htm")) {
            ext = ".htm";
            index = 2;
        } else {
            ext = ".txt";
            index = 1;
        }
    }
    QString documentFilter() override { return "Text (*.txt)|*.txt|HTML (*.htm)|*.htm"; }
    void setWindowCaption(const QString& caption) override { captions << caption; }
    void recentProjectsChanged(const QStringList& list) override { recent = list; }
    void setPopupPosition(int x, int y) override { popupAt = QPoint(x, y); }
    void showDragDropHelp() override { ++dragDropHelps; }
    void relayout() override { ++relayouts; }
    bool treeSyncOn() override { return false; }
    void changeToFolder(const QString& path) override { folders << path; }
};
