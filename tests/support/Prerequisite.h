#pragma once
// What some tests need from the machine: the RTF corpus, LibreOffice, a second file system,
// a user without root's rights. A missing one fails the test, so a run that checked nothing
// never passes; whoever runs the tests without it says so in SCRIVLET_ALLOW_SKIP, a comma
// separated list of the names below ("corpus", "libreoffice", "filesystem", "nonroot").

#include <QString>
#include <QTest>
#include <sys/types.h>

namespace prerequisite {

// True when SCRIVLET_ALLOW_SKIP names this prerequisite.
bool skipAllowed(const char* name);

// A folder for the test's own use on another file system than `near`, or an empty string.
QString otherFileSystemFolder(const QString& near);

// While it lives, file access runs as the user "nobody" (when started as root): root writes
// into read-only folders, nobody does not. ok() is false when the switch was refused.
class AsUnprivilegedUser {
public:
    AsUnprivilegedUser();
    ~AsUnprivilegedUser();
    AsUnprivilegedUser(const AsUnprivilegedUser&) = delete;
    AsUnprivilegedUser& operator=(const AsUnprivilegedUser&) = delete;
    bool ok() const { return switched || !wasRoot; }
    static uid_t uid(); // the user the guard switches to
    static gid_t gid();

private:
    bool wasRoot = false;
    bool switched = false;
};

} // namespace prerequisite

// Fails the test when `present` is false, or skips it when the run opted out of `name`.
#define SCRIVLET_REQUIRE(name, present, what)                                                      \
    do {                                                                                           \
        if (!(present)) {                                                                          \
            if (prerequisite::skipAllowed(name))                                                   \
                QSKIP(what " (SCRIVLET_ALLOW_SKIP names " name ")");                               \
            QFAIL(what "; provide it, or set SCRIVLET_ALLOW_SKIP=" name " to skip this test");     \
        }                                                                                          \
    } while (false)
