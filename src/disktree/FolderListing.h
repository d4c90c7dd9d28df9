#pragma once
// One folder's entries as the tree shows them: folders and files, without hidden entries
// (names starting with ".") and without system entries (devices, sockets, pipes). The names
// come in the order the file system returns them; the tree sorts them itself.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct FolderListing {
    // Attribute bits, as the tree reads them.
    enum Attribute { Directory = 16, Undecodable = 0x10000 };

    QStringList names;
    QList<int> attributes;
    int error = 0; // errno of a folder that could not be read; 0 when it was read

    void clear() {
        names.clear();
        attributes.clear();
        error = 0;
    }
    int size() const { return int(names.size()); }

    // Fills the listing with the entries of `folder`. A dangling symbolic link is listed as a
    // file, so that it can still be deleted; a symbolic link to a folder counts as a folder.
    // step, when given, is called once for every entry read.
    void list(const QString& folder, const std::function<void()>& step = {});
};
