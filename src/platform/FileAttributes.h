#pragma once
// File attributes as the editor thinks of them: read-only (the owner may not write), hidden
// (the name starts with "."), system (neither a regular file nor a folder), directory.

#include <QString>

struct FileAttributes {
    bool exists = false;
    bool readOnly = false;
    bool hidden = false;
    bool system = false;
    bool directory = false;

    static FileAttributes of(const QString& path);
    // Gives the owner write permission, leaving the other bits alone.
    static bool clearReadOnly(const QString& path, QString* error = nullptr);

    // The line a failed save adds about the target, or "" when nothing applies.
    QString failureNote() const;
};
