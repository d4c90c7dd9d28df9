/*
 * Holds the project's entries as strings and tells from an entry's ending what kind it is. Slot 0
 * holds the tip, so real entries start at 1 and indexOf() can return 0 for not found.
 */
#include "project/ProjectModel.h"

#include <QVector>

namespace {
bool endsWithLnk(const QString& entry) {
    return entry.endsWith(QLatin1String("LNK"), Qt::CaseInsensitive);
}
} // namespace

ProjectModel::Kind ProjectModel::kindOf(const QString& entry) {
    if (endsWithLnk(entry)) return Kind::ReadOnlyShortcut;
    if (entry.endsWith(u'/')) return Kind::FolderShortcut;
    return Kind::Document;
}

// A folder keeps its whole path, as nothing follows its last slash; "a/b.txt" becomes "b.txt".
QString ProjectModel::listText(const QString& entry) {
    if (entry.endsWith(u'/')) return entry;
    const qsizetype slash = entry.lastIndexOf(u'/');
    return slash < 0 ? entry : entry.mid(slash + 1);
}

QString ProjectModel::tooltipText(const QString& entry) {
    switch (kindOf(entry)) {
    case Kind::ReadOnlyShortcut:
        return entry + QStringLiteral(" [Read only shortcut]");
    case Kind::FolderShortcut:
        return entry + QStringLiteral(" [Folder shortcut]");
    case Kind::Document:
        break;
    }
    return entry;
}

QString ProjectModel::caption(const QString& projectPath) {
    return QStringLiteral("Veltrix Text & HTML Scrivlet - ") + projectPath;
}

void ProjectModel::reset(const QString& tip) {
    leftOutEntries = 0;
    leftOutFrom.clear();
    items.clear();
    items << tip;
}

// Unlike reset(), this leaves the record of left-out entries as it is.
void ProjectModel::setEntries(const QStringList& entries, const QString& tip) {
    items.clear();
    items.reserve(entries.size() + 1);
    items << tip;
    items += entries;
}

int ProjectModel::append(const QString& entry) {
    items << entry;
    return count();
}

// Slot 0 and indexes out of range are ignored.
void ProjectModel::replace(int index, const QString& entry) {
    if (index >= 1 && index < items.size()) items[index] = entry;
}

// Flags are indexed like the items; slot 0 is kept whatever its flag, and entries beyond the flags
// are kept. Removing entry 1 of three moves 2 and 3 to 1 and 2, so indexes stored in list lines go
// stale.
void ProjectModel::compact(const QVector<bool>& removed) {
    QStringList kept;
    kept.reserve(items.size());
    kept << items.value(0);
    for (int i = 1; i < items.size(); ++i)
        if (!(i < removed.size() && removed.at(i))) kept << items.at(i);
    items.swap(kept);
}

int ProjectModel::indexOf(const QString& path) const {
    for (int i = 1; i < items.size(); ++i)
        if (items.at(i).compare(path, Qt::CaseInsensitive) == 0) return i;
    return 0;
}
