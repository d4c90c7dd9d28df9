/*
 * Lets the pads run without the real program. A test sets the public fields that the overrides
 * hand out, and afterwards reads the ones the pads changed through them. The free functions read
 * and write the test's own files.
 */
#pragma once
// A main window for the side windows: an MDI area, the values in memory and a record of what
// the windows asked of it.

#include "collections/CollectionsHost.h"

#include <QFile>
#include <QMainWindow>
#include <QMap>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTest>

// A fresh folder for a test's own files.
struct WorkFolder {
    QString work() const { return dir.path(); }
    QTemporaryDir dir;
};

// Returns void because a failing QVERIFY leaves the function with a plain return.
inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
}

// A file that cannot be opened gives the same empty result as an empty file.
inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class FakeCollectionsHost : public CollectionsHost {
public:
    // The main window becomes the owner of the area, and is shown at once so that the viewport has
    // a real size for docking.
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
    void rememberWindowState(SideWindow window, int state) override { states[window] = state; }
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
    QMap<SideWindow, int> states;
    // In twips, 15 to a pixel in the pad tests, with the height first as in the calls.
    int padHeight = 6780, padWidth = 4230;
    bool quotesOn = false;
    bool notesSaveOn = false;
};
