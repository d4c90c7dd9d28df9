#pragma once
// The recent-project section kept in the program's settings store. Header only, so the
// project classes build without the rest of the program.

#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"
#include "project/RecentProjects.h"

class SettingsRecentFilesStore : public RecentFilesStore {
public:
    explicit SettingsRecentFilesStore(SettingsStore& store) : store(store) {}
    QString value(const QString& key) const override {
        return store.GetSetting(Dialogs::applicationTitle(), section(), key);
    }
    void setValue(const QString& key, const QString& value) override {
        store.SaveSetting(Dialogs::applicationTitle(), section(), key, value);
    }
    QList<QPair<QString, QString>> all() const override {
        return store.GetAllSettings(Dialogs::applicationTitle(), section());
    }

private:
    static QString section() { return QStringLiteral("Recent Files"); }
    SettingsStore& store;
};
