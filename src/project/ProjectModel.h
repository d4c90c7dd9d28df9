#pragma once
// The open project's data: its entries (entry 0 reserved for line 0's tooltip), its file path
// and whether it matches the file. The rules that follow from an entry's text alone live here
// too, so they can be used without any widget.

#include <QString>
#include <QStringList>

class ProjectModel {
public:
    enum class Kind { Document, ReadOnlyShortcut, FolderShortcut };

    // Entry 0's text once a project file has been read.
    static QString loadedTip() { return QStringLiteral("Select this line to open a new document"); }
    static QString newDocumentLine() { return QStringLiteral("_Open new document"); }

    static Kind kindOf(const QString& entry);
    // What the list shows: a folder shortcut whole, otherwise the part after the last "/".
    static QString listText(const QString& entry);
    // The entry with " [Read only shortcut]" or " [Folder shortcut]" after it.
    static QString tooltipText(const QString& entry);
    // "Veltrix Text & HTML Scrivlet - " + the project path.
    static QString caption(const QString& projectPath);

    ProjectModel() { reset(); }

    // The entries with entry 0 first; entries 1..count() are the project's items.
    const QStringList& ProjectItems() const { return items; }
    int count() const { return int(items.size()) - 1; }
    QString entry(int index) const { return items.value(index); }
    QStringList entries() const { return items.mid(1); } // 1..N, as saved

    QString ProjectPath;
    bool ProjectSaved = true;
    // Entries of the file at leftOutFrom that the caps kept out of the list: saving the list
    // over that file would lose them.
    int leftOutEntries = 0;
    QString leftOutFrom;

    // Back to entry 0 alone, holding tip.
    void reset(const QString& tip = QString());
    void setEntries(const QStringList& entries, const QString& tip);
    // Appends an entry and returns its index.
    int append(const QString& entry);
    void replace(int index, const QString& entry);
    // Drops the entries whose index is marked, keeping entry 0 and the order of the others.
    void compact(const QVector<bool>& removed);
    // The first entry in 1..count() equal to path without regard to case, or 0.
    int indexOf(const QString& path) const;

private:
    QStringList items;
};
