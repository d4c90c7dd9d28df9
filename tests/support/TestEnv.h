#pragma once
// Test helpers: a private home for settings and per-user files, and a main window started
// the way the program starts it.

#include <QString>
#include <QTemporaryDir>
#include <memory>

class QAction;
class frmMyMDI;
class frmText;

class TestEnv {
public:
    // Points XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR into a fresh temporary folder.
    TestEnv();
    ~TestEnv();
    // Starts over in another fresh temporary folder.
    void renew();

    QString root() const { return dir->path(); }
    QString configHome() const { return dir->path() + "/config"; }
    QString dataHome() const { return dir->path() + "/data"; }
    QString settingsFile() const;
    QString work() const { return dir->path() + "/work"; } // a folder for the test's own files

    // Creates the main window, shows it and runs its first activation.
    std::unique_ptr<frmMyMDI> start(const QString& commandLine = QString());

    // Marks the first run as done so start() behaves like a later start, or forgets it again.
    void skipFirstRun();
    void forgetFirstRun();

    // Opens path through the open-path operation and returns the active document.
    static frmText* open(frmMyMDI& main, const QString& path);
    // The program's command action of that object name ("mnuBold"); fails the test if none.
    static QAction* action(const QString& name);

    // The program's own "General" settings, read and written as the program stores them.
    static QString setting(const QString& key);
    static void setSetting(const QString& key, const QString& value);

    static void writeFile(const QString& path, const QByteArray& bytes);
    static QByteArray readFile(const QString& path);

private:
    std::unique_ptr<QTemporaryDir> dir;
};
