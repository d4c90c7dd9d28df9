#pragma once
// A main window for the side windows: an MDI area, the values in memory and a record of what
// the windows asked of it.

#include "collections/CollectionsHost.h"

#include <QMainWindow>
#include <QMap>
#include <QMdiArea>

class FakeCollectionsHost : public CollectionsHost {
public:
    FakeCollectionsHost() {
        area = new QMdiArea;
        main.setCentralWidget(area);
        main.resize(1000, 700);
        main.show();
    }
    QWidget* dialogOwner() override { return &main; }
    QMdiArea* mdiArea() override { return area; }
    void windowLoaded(QWidget* window) override { loaded << window; }
    QFont documentFont() override {
        QFont f(QStringLiteral("Courier New"));
        f.setPointSizeF(12);
        return f;
    }
    bool autoCopy() override { return autoCopyOn; }
    QString textBlocksFile() override { return textBlocks; }
    QString notesFile() override { return notes; }
    void rememberWindowState(const QString& key, int state) override { states[key] = state; }
    void padSize(int& height, int& width) override {
        height = padHeight;
        width = padWidth;
    }
    void setPadSize(int height, int width) override {
        padHeight = height;
        padWidth = width;
    }
    void quoteCommandsEnabled(bool enabled) override { quotesOn = enabled; }
    void notesSaveEnabled(bool enabled) override { notesSaveOn = enabled; }

    QMainWindow main;
    QMdiArea* area = nullptr;
    QList<QWidget*> loaded;
    bool autoCopyOn = false;
    QString textBlocks, notes;
    QMap<QString, int> states;
    int padHeight = 6780, padWidth = 4230;
    bool quotesOn = false;
    bool notesSaveOn = false;
};
