#pragma once
// The recently used projects: up to five paths under "RecentFile1" (the most recent) to
// "RecentFile5" of the settings section "Recent Files", and the captions of the five menu
// entries that show them (hidden until first filled, never hidden again).

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Where the section lives; the program keeps it in its settings store.
class RecentFilesStore {
public:
    virtual ~RecentFilesStore() = default;
    virtual QString value(const QString& key) const = 0;
    virtual void setValue(const QString& key, const QString& value) = 0;
    // Every key and value of the section in the order the keys were created.
    virtual QList<QPair<QString, QString>> all() const = 0;
};

// A section kept in memory (tests, tools).
class MemoryRecentFilesStore : public RecentFilesStore {
public:
    QString value(const QString& key) const override;
    void setValue(const QString& key, const QString& value) override;
    QList<QPair<QString, QString>> all() const override { return pairs; }

private:
    QList<QPair<QString, QString>> pairs;
};

class RecentProjects {
public:
    static constexpr int Count = 5;

    explicit RecentProjects(RecentFilesStore& store) : store(store) {}

    // The menu entries 1..5: caption and visibility.
    QString caption(int k) const { return k >= 1 && k <= Count ? captions[k - 1] : QString(); }
    bool isVisible(int k) const { return k >= 1 && k <= Count && visible[k - 1]; }
    bool separatorVisible() const { return visible[0]; }
    // The captions of the visible entries, in menu order.
    QStringList visibleCaptions() const;
    // The entry (1..5) whose caption equals path without regard to case, or 0.
    int entryOf(const QString& path) const;

    bool IsInRecentFiles(const QString& path) const { return entryOf(path) != 0; }
    void PushRecentFile(const QString& path);
    // Pushes a path not yet listed (a listed one keeps its place), then refreshes.
    void AddToRecentFiles(const QString& path);
    // Rereads the section into the captions; does nothing while "RecentFile1" is empty.
    // Returns true when the captions were refreshed.
    bool RefreshRecentFilesMenu();

private:
    RecentFilesStore& store;
    QString captions[Count];
    bool visible[Count] = {};
};
