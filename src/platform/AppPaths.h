#pragma once
// Where the program finds its shipped files and where the user's own copy of them lives.

#include <QString>

namespace AppPaths {

// The read-only shipped files: data/ beside the program in a build tree, <prefix>/share/scrivlet
// when installed.
QString shippedDataDir();

// The per-user copy of the shipped files ($XDG_DATA_HOME/scrivlet); the program's folder for
// everything that reads or writes them.
QString userDataDir();

// The record that the first-run setup has been done for this user.
QString firstRunRecord();

// Copies every shipped file that the user's folder lacks; never overwrites the user's files.
// Returns false when the folder cannot be made.
bool copyShippedFiles(const QString& from, const QString& to);

// The C library's description of the last error (errno).
QString systemErrorText(int errorNumber);

} // namespace AppPaths
