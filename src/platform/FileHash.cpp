#include "platform/FileHash.h"

#include "platform/CheckedRead.h"

#include <QCryptographicHash>
#include <QFile>

QByteArray fileContentHash(const QString& path) {
    QFile file;
    if (!checkedread::open(file, path)) return {};
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&file)) return {};
    return hash.result();
}
