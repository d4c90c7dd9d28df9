#pragma once
// Per-user settings: string values addressed by application, section and key, kept in one
// INI file. Keys keep the order in which they were first created (QSettings would sort them),
// and nothing is ever deleted. Every write goes to disk at once through QSaveFile, under a lock
// file beside it: the file is read again first and only the keys this store changed since its
// last read or write are changed in it, so two running programs keep each other's settings.

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>

class SettingsStore {
public:
    // The store in the user's configuration folder ($XDG_CONFIG_HOME/scrivlet/settings.ini).
    SettingsStore();
    // A store over an explicit file (tests, tools).
    explicit SettingsStore(const QString& filePath);

    QString filePath() const { return path; }

    // The stored text, or the default converted to text when the key is absent.
    QString GetSetting(const QString& application, const QString& section, const QString& key,
                       const QVariant& defaultValue = QString()) const;
    void SaveSetting(const QString& application, const QString& section, const QString& key,
                     const QString& value);
    QList<QPair<QString, QString>> GetAllSettings(const QString& application,
                                                  const QString& section) const;

    // The one opaque application-level value: "<title> Toolbar1".
    QString toolbarLayout(const QString& application) const;
    void setToolbarLayout(const QString& application, const QString& layout);

    bool contains(const QString& application, const QString& section, const QString& key) const;
    // Rereads the file (for tests that edit it by hand).
    void reload();
    // True when the last write reached the disk. The first failure of a run is told to the
    // listener, with the path and the system's reason; the store itself asks nobody.
    bool lastWriteOk() const { return writeOk; }
    static void setWriteFailureListener(
        std::function<void(const QString& path, const QString& error)> listener);
    QString lastWriteError() const { return writeError; }

    static QString defaultFilePath();

    // Holds the writes of a run of SaveSetting calls (shut-down, first run) for one write of
    // the file at its end.
    class Batch {
    public:
        explicit Batch(SettingsStore& store) : store(store) { ++store.batchDepth; }
        ~Batch() {
            if (--store.batchDepth == 0 && store.pendingWrite) store.write();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        SettingsStore& store;
    };

private:
    static std::function<void(const QString&, const QString&)>& failureListener();
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
    };
    static QString sectionName(const QString& application, const QString& section);
    const Entry* find(const QString& section, const QString& key) const;
    void set(const QString& section, const QString& key, const QString& value);
    void load();
    void write();

    QString path;
    QList<Section> sections;
    QList<QPair<QString, QString>> changed; // section and key, since the last read or write
    bool writeOk = true;
    QString writeError;
    int batchDepth = 0;
    bool pendingWrite = false;
};
