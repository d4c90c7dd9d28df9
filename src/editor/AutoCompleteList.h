#pragma once
// The auto-complete entries: one per line of a text file, "#" lines and empty lines skipped,
// every other line taken whole (blanks included), at most 999. Until a file is loaded the list
// holds the single character 0, which means "no list".

#include <QString>
#include <QStringList>

class AutoCompleteList {
public:
    static constexpr int MaxEntries = 999;
    // 999 entries of any sensible length fit many times over; a larger file is read so far.
    static constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;

    AutoCompleteList() { setNotLoaded(); }

    void setNotLoaded();
    bool isLoaded() const;
    const QStringList& entries() const { return list; }

    // Replaces the list with the file's entries. A file that cannot be opened gives the one
    // entry "Error: " + path + " : " + why (also a folder, pipe or device). Returns the message
    // to show when the file was read only in part (too many entries, larger than
    // MaxFileBytes), else an empty string; the entries read so far stay.
    QString load(const QString& path);

    // The entries of a file's text, and whether the text held more than MaxEntries.
    static QStringList parse(const QString& text, bool* overflow = nullptr);

private:
    QStringList list;
};
