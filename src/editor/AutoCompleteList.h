#pragma once
// The auto-complete entries: one per line of a text file, "#" lines and empty lines skipped,
// every other line taken whole (blanks included), at most 999. Until a file is loaded the list
// holds the single character 0, which means "no list".

#include <QString>
#include <QStringList>

class AutoCompleteList {
public:
    static constexpr int MaxEntries = 999;

    AutoCompleteList() { setNotLoaded(); }

    void setNotLoaded();
    bool isLoaded() const;
    const QStringList& entries() const { return list; }

    // Replaces the list with the file's entries. A file that cannot be opened gives the one
    // entry "Error: " + path + " : " + why. Returns the message to show for a failure after
    // the file was opened (too many entries, a read error), else an empty string; the entries
    // read so far stay.
    QString load(const QString& path);

    // The entries of a file's text, and whether the text held more than MaxEntries.
    static QStringList parse(const QString& text, bool* overflow = nullptr);

private:
    QStringList list;
};
