#pragma once
// The hash (MD5) of a file's bytes, to tell a change of its content from a rewrite of the
// same bytes; empty when the file cannot be read.

#include <QByteArray>
#include <QString>

QByteArray fileContentHash(const QString& path);
