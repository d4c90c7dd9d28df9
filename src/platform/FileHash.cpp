/*
 * Streams the file through the hash in pieces, so a large file isn't held whole.
 */
#include "platform/FileHash.h"

#include <QCryptographicHash>
#include <QFile>

QByteArray fileContentHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&file)) return {};
    return hash.result();
}
