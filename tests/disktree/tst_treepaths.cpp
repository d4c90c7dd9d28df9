/*
 * Checks the path arithmetic of a folder tree and the listing that fills it. Keys are absolute
 * paths: one group of tests joins and splits them, builds the chain from a root down to a path and
 * picks the drive a path belongs to, using fixed strings for the most part. The listing test
 * instead creates awkward entries in a temporary folder and compares the names and attribute bits
 * that come back. The tests share no state, so they can run in any order.
 */
#include "disktree/FolderListing.h"
#include "disktree/TreePaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class TestTreePaths : public QObject {
    Q_OBJECT
private slots:
    void childKeys_data() {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::newRow("under the root /") << "/"
                                          << "etc"
                                          << "/etc";
        QTest::newRow("under a drive") << "/home/u"
                                       << "a b"
                                       << "/home/u/a b";
        QTest::newRow("deeper") << "/home/u/a"
                                << "-x"
                                << "/home/u/a/-x";
        QTest::newRow("drive with slash") << "/media/usb/"
                                          << "f"
                                          << "/media/usb/f";
    }
    void childKeys() {
        QFETCH(QString, parent);
        QFETCH(QString, name);
        QFETCH(QString, key);
        QCOMPARE(TreePaths::childKey(parent, name), key);
        // The way back drops a trailing slash: "/media/usb/" with "f" gives "/media/usb/f", whose
        // parent is "/media/usb". The size check spares the root, which would otherwise be cut
        // down to an empty string.
        QCOMPARE(TreePaths::parentKey(key),
                 parent.size() > 1 && parent.endsWith('/') ? parent.chopped(1) : parent);
    }

    void chains_data() {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("chain");
        QTest::newRow("root itself") << "/"
                                     << "/" << QStringList{"/"};
        QTest::newRow("from /") << "/"
                                << "/a/b" << QStringList{"/", "/a", "/a/b"};
        QTest::newRow("from a drive") << "/home/u"
                                      << "/home/u/x" << QStringList{"/home/u", "/home/u/x"};
        // "/home/uv/x" begins with the text "/home/u" but doesn't lie under it. Matching has to
        // respect the slash, and a path outside the root gives an empty chain.
        QTest::newRow("outside the drive") << "/home/u"
                                           << "/home/uv/x" << QStringList{};
    }
    void chains() {
        QFETCH(QString, root);
        QFETCH(QString, path);
        QFETCH(QStringList, chain);
        QCOMPARE(TreePaths::keyChain(root, path), chain);
    }

    void drives() {
        const QStringList list = TreePaths::drives();
        QVERIFY(list.size() >= 2);
        QCOMPARE(list.at(0), QStringLiteral("/"));
        QCOMPARE(list.at(1), QDir::homePath());
        // A set drops duplicates, so equal sizes prove that no drive is listed twice, for instance
        // a home folder that is also a mount point.
        QCOMPARE(list.size(), QSet<QString>(list.begin(), list.end()).size());
        QVERIFY(!list.contains(QStringLiteral("/proc")));
        const QStringList some{"/", "/home/u", "/home/u/usb"};
        // The longest matching drive must win: all three contain "/home/u/usb/x", and the last is
        // the closest. "/home/uv" falls back to the root, as it isn't under "/home/u".
        QCOMPARE(TreePaths::driveOf("/home/u/usb/x", some), QStringLiteral("/home/u/usb"));
        QCOMPARE(TreePaths::driveOf("/home/u", some), QStringLiteral("/home/u"));
        QCOMPARE(TreePaths::driveOf("/home/uv", some), QStringLiteral("/"));
    }

    // Hidden and system entries are left out; links count as what they point at, and a
    // dangling link still shows as a file.
    void listing() {
        QTemporaryDir dir;
        const QString d = dir.path();
        QDir().mkpath(d + "/Sub");
        QDir().mkpath(d + "/.hiddenDir");
        for (const QString& name : {QString("a b.txt"), QString("-dash"), QString("new\nline"),
                                    QString("quote\"s"), QString(".hidden")}) {
            QFile f(d + "/" + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(::mkfifo(QFile::encodeName(d + "/pipe").constData(), 0600) == 0);
        QVERIFY(::symlink("Sub", QFile::encodeName(d + "/linkdir").constData()) == 0);
        QVERIFY(::symlink("nowhere", QFile::encodeName(d + "/dangling").constData()) == 0);
        // The byte 0xff can't occur in valid UTF-8, so this name has no exact QString form. The
        // file is therefore made with open() from raw bytes.
        const QByteArray bad = QFile::encodeName(d) + "/bad\xff"
                                                      "name";
        const int fd = ::open(bad.constData(), O_CREAT | O_WRONLY, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);

        FolderListing listing;
        listing.list(d);
        QCOMPARE(listing.error, 0);
        QMap<QString, int> got;
        for (int i = 0; i < listing.size(); ++i)
            got[listing.names[i]] = listing.attributes[i];
        QStringList expected{"Sub",      "a b.txt", "-dash",   "new\nline",
                             "quote\"s", "linkdir", "dangling"};
        // Presence is checked before the values, because operator[] on a missing key would insert
        // 0 and so pass for a plain file.
        for (const QString& name : expected)
            QVERIFY2(got.contains(name), qPrintable(name));
        // Seven names plus the undecodable one make 8. The pipe, .hidden and .hiddenDir would
        // raise the count if they were let through.
        QCOMPARE(got.size(), expected.size() + 1); // and the undecodable one
        QCOMPARE(got["Sub"], int(FolderListing::Directory));
        QCOMPARE(got["linkdir"], int(FolderListing::Directory));
        QCOMPARE(got["dangling"], 0);
        QCOMPARE(got["a b.txt"], 0);
        int undecodable = 0;
        for (int a : listing.attributes)
            if (a & FolderListing::Undecodable) ++undecodable;
        QCOMPARE(undecodable, 1);

        // The same object is used again on purpose: a failed listing must report the errno value
        // and also drop the entries of the earlier one.
        listing.list(d + "/missing");
        QCOMPARE(listing.error, ENOENT);
        QCOMPARE(listing.size(), 0);
    }
};

QTEST_MAIN(TestTreePaths)
#include "tst_treepaths.moc"
