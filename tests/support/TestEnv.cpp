#include "TestEnv.h"

#include "app/frmMyMDI.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

TestEnv::TestEnv() {
    renew();
}

void TestEnv::renew() {
    // The program moves the current directory about (the tree follows it); leave the old
    // folder before it goes, so no test starts in a folder that no longer exists.
    QDir::setCurrent(QDir::tempPath());
    dir = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir->path() + "/runtime"));
    qputenv("XDG_STATE_HOME", QFile::encodeName(dir->path() + "/state")); // recovery copies
    // The user's home too: the disk tree opens there on a first run.
    qputenv("HOME", QFile::encodeName(dir->path() + "/home"));
    QDir().mkpath(dir->path() + "/home");
    QDir().mkpath(configHome());
    QDir().mkpath(dataHome());
    QDir().mkpath(work());
    QDir().mkpath(dir->path() + "/runtime");
    QFile::setPermissions(dir->path() + "/runtime",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TestEnv::~TestEnv() = default;

QString TestEnv::settingsFile() const {
    return SettingsStore::defaultFilePath();
}

// Has to run before start() to have an effect on that window, and again after renew(), which moves
// to an empty home.
void TestEnv::skipFirstRun() {
    writeFile(AppPaths::firstRunRecord(), "1\n");
}

void TestEnv::forgetFirstRun() {
    QFile::remove(AppPaths::firstRunRecord());
}

std::unique_ptr<frmMyMDI> TestEnv::start(const QString& commandLine) {
    frmMyMDI::Options options;
    if (!commandLine.isEmpty()) options.request.files << commandline::FileRequest{commandLine, 0};
    auto window = std::make_unique<frmMyMDI>(options);
    window->show();
    window->Form_Activate();
    return window;
}

frmText* TestEnv::open(frmMyMDI& main, const QString& path) {
    QString p = path;
    main.OpenPath(p);
    return main.activeDocument();
}

// Returns "<absent>" for a missing key, which keeps it distinct from a stored empty value.
QString TestEnv::setting(const QString& key) {
    SettingsStore store;
    return store.GetSetting(Dialogs::applicationTitle(), "General", key, "<absent>");
}

void TestEnv::setSetting(const QString& key, const QString& value) {
    SettingsStore store;
    store.SaveSetting(Dialogs::applicationTitle(), "General", key, value);
}

// Creates missing parent folders and replaces existing content.
void TestEnv::writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
}

// An unreadable or missing file gives the same empty array as an empty one.
QByteArray TestEnv::readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Needs a living main window. qFatal ends the whole test program, so callers never receive null.
QAction* TestEnv::action(const QString& name) {
    frmMyMDI* main = frmMyMDI::MainWindow();
    QAction* found = main ? main->commands().findChild<QAction*>(name) : nullptr;
    if (!found) qFatal("no command action %s", qPrintable(name));
    return found;
}
