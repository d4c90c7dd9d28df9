/*
 * Shifts a new path into the numbered keys of a store and copies the section into the menu
 * captions. The check for an already listed path reads the captions, not the store, so it knows
 * only what the last refresh showed.
 */
#include "project/RecentProjects.h"

namespace {
QString key(int k) {
    return QStringLiteral("RecentFile%1").arg(k);
}
} // namespace

QString MemoryRecentFilesStore::value(const QString& key) const {
    for (const auto& p : pairs)
        if (p.first.compare(key, Qt::CaseInsensitive) == 0) return p.second;
    return QString();
}

void MemoryRecentFilesStore::setValue(const QString& key, const QString& value) {
    for (auto& p : pairs)
        if (p.first.compare(key, Qt::CaseInsensitive) == 0) {
            p.second = value;
            return;
        }
    pairs.append({key, value});
}

QStringList RecentProjects::visibleCaptions() const {
    QStringList out;
    for (int k = 1; k <= Count; ++k)
        if (isVisible(k)) out << caption(k);
    return out;
}

int RecentProjects::entryOf(const QString& path) const {
    const QString wanted = path.toUpper();
    for (int k = 1; k <= Count; ++k)
        if (isVisible(k) && captions[k - 1].toUpper() == wanted) return k;
    return 0;
}

void RecentProjects::PushRecentFile(const QString& path) {
    // Runs downwards so that each value is copied before its own key is overwritten: with A, B and
    // C stored, C goes to 4, B to 3 and A to 2. A fifth path is lost.
    for (int k = Count - 1; k >= 1; --k) {
        const QString v = store.value(key(k));
        if (!v.isEmpty()) store.setValue(key(k + 1), v);
    }
    store.setValue(key(1), path);
}

void RecentProjects::AddToRecentFiles(const QString& path) {
    if (!IsInRecentFiles(path)) PushRecentFile(path);
    RefreshRecentFilesMenu();
}

bool RecentProjects::RefreshRecentFilesMenu() {
    if (store.value(key(1)).isEmpty()) return false;
    const auto pairs = store.all();
    // Entry k takes the k-th pair in creation order, whatever its key is.
    for (int k = 1; k <= Count && k <= pairs.size(); ++k) {
        captions[k - 1] = pairs.at(k - 1).second;
        visible[k - 1] = true;
    }
    return true;
}
