#include "spelling/PersonalWords.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace spelling {

QString PersonalWords::defaultFile() {
    return AppPaths::userDataDir() + QStringLiteral("/words.txt");
}

PersonalWords::PersonalWords(const QString& file) : path(file) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    while (!in.atEnd()) {
        const QString word = QString::fromUtf8(in.readLine()).trimmed();
        if (word.isEmpty() || set.contains(word)) continue;
        set.insert(word);
        list << word;
    }
}

bool PersonalWords::add(const QString& word) {
    const QString w = word.trimmed();
    if (w.isEmpty() || w.contains(QLatin1Char('\n'))) return false;
    if (set.contains(w)) return true;
    set.insert(w);
    list << w;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    // A file that lost its last line break gets one first.
    QByteArray line = w.toUtf8() + '\n';
    if (out.size() > 0) {
        QFile check(path);
        if (check.open(QIODevice::ReadOnly) && check.seek(check.size() - 1) &&
            check.read(1) != "\n")
            line.prepend('\n');
    }
    return out.write(line) == line.size() && out.flush();
}

} // namespace spelling
