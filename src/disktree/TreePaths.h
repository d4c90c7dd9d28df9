#pragma once
// Node keys of the disk tree. A key is the node's full path: the root's key is the drive's
// designation (its mount point) and every other key is its parent's key, "/" and its name, so
// the root key is the prefix of every key and "/" is never doubled under the root "/".

#include <QString>
#include <QStringList>

namespace TreePaths {

// The key of the entry `name` inside the folder whose key is `parentKey`.
QString childKey(const QString& parentKey, const QString& name);

// The key of the folder holding `key`, or "" when `key` is a root ("/" or no separator).
QString parentKey(const QString& key);

// True when `path` is `folder` itself or lies somewhere below it.
bool isWithin(const QString& path, const QString& folder);

// The keys from `rootKey` down to `path`, root first; empty when `path` is not within the root.
QStringList keyChain(const QString& rootKey, const QString& path);

// The drives offered by the selector: "/", the home folder, then the mounted file systems
// that hold user data, each once, "/" and home first and the rest in name order.
QStringList drives();

// The drive that holds `path`: the longest drive of `driveList` that `path` lies within.
QString driveOf(const QString& path, const QStringList& driveList);

} // namespace TreePaths
