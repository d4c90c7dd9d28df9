#include "platform/SettingsStore.h"

#include "platform/CheckedRead.h"
#include "platform/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Values may hold any character; line breaks and backslashes are escaped so one value
// stays on one line.
QString escapeValue(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        if (c == '\\')
            out += QLatin1String("\\\\");
        else if (c == '\n')
            out += QLatin1String("\\n");
        else if (c == '\r')
            out += QLatin1String("\\r");
        else
            out += c;
    }
    return out;
}

// The scan goes left to right and consumes each escape as a pair, so an escaped backslash followed
// by the letter n becomes a backslash and an n, not a line break. A lone backslash at the end is
// kept, and an unknown escape yields its second character.
QString unescapeValue(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != '\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar n = text.at(++i);
        if (n == 'n')
            out += '\n';
        else if (n == 'r')
            out += '\r';
        else
            out += n;
    }
    return out;
}

// Spells booleans with a capital letter, where QVariant's own conversion would give lower case.
QString variantText(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

} // namespace

SettingsStore::SettingsStore() : SettingsStore(defaultFilePath()) {}

SettingsStore::SettingsStore(const QString& filePath) : path(filePath) {
    load();
}

QString SettingsStore::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/scrivlet/settings.ini");
}

// The program's own application sections are written plainly ("[General]"); any other
// application gets its name as a prefix.
QString SettingsStore::sectionName(const QString& application, const QString& section) {
    if (application == Dialogs::applicationTitle()) return section;
    return application + '/' + section;
}

// Names match without regard to case. The pointer refers into sections, so it must not be kept
// across a call that adds to or clears them.
const SettingsStore::Entry* SettingsStore::find(const QString& section, const QString& key) const {
    for (const Section& s : sections) {
        if (s.name.compare(section, Qt::CaseInsensitive) != 0) continue;
        for (const Entry& e : s.entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0) return &e;
    }
    return nullptr;
}

QString SettingsStore::GetSetting(const QString& application, const QString& section,
                                  const QString& key, const QVariant& defaultValue) const {
    const Entry* e = find(sectionName(application, section), key);
    return e ? e->value : variantText(defaultValue);
}

bool SettingsStore::contains(const QString& application, const QString& section,
                             const QString& key) const {
    return find(sectionName(application, section), key) != nullptr;
}

// Changes memory only; callers that want the value on disk add it to changed themselves. An
// existing entry keeps its place and the spelling of its key, and a new one goes to the end. When
// a file holds a key twice in a section, the later value therefore ends up at the earlier
// position.
void SettingsStore::set(const QString& section, const QString& key, const QString& value) {
    for (Section& s : sections) {
        if (s.name.compare(section, Qt::CaseInsensitive) != 0) continue;
        for (Entry& e : s.entries) {
            if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
                e.value = value;
                return;
            }
        }
        s.entries.append({key, value});
        return;
    }
    sections.append({section, {{key, value}}});
}

void SettingsStore::SaveSetting(const QString& application, const QString& section,
                                const QString& key, const QString& value) {
    set(sectionName(application, section), key, value);
    // Must come before write(), which picks what to carry over from this list. A key listed twice
    // does no harm, as both lookups find the same current value.
    changed.append({sectionName(application, section), key});
    write();
}

QList<QPair<QString, QString>> SettingsStore::GetAllSettings(const QString& application,
                                                             const QString& section) const {
    QList<QPair<QString, QString>> result;
    const QString name = sectionName(application, section);
    for (const Section& s : sections) {
        if (s.name.compare(name, Qt::CaseInsensitive) != 0) continue;
        for (const Entry& e : s.entries)
            result.append({e.key, e.value});
    }
    return result;
}

// The layout lives one level above the application's sections: in the file's top part,
// before the first section header.
QString SettingsStore::toolbarLayout(const QString& application) const {
    const Entry* e = find(QString(), application + QStringLiteral(" Toolbar1"));
    return e ? e->value : QString();
}

void SettingsStore::setToolbarLayout(const QString& application, const QString& layout) {
    set(QString(), application + QStringLiteral(" Toolbar1"), layout);
    changed.append({QString(), application + QStringLiteral(" Toolbar1")});
    write();
}

void SettingsStore::reload() {
    // Changes still held back by an open Batch are dropped here along with the rest.
    sections.clear();
    changed.clear();
    load();
}

void SettingsStore::load() {
    // Only a regular file, and only so far: a pipe here must not hang every start.
    constexpr qint64 MaxFileBytes = 16 * 1024 * 1024; // many times what the settings take
    const checkedread::Result read = checkedread::readFile(path, MaxFileBytes);
    if (!read.ok) return;
    const QByteArray& data = read.data;
    QString text = QString::fromUtf8(data);
    QString current; // the top part has the empty section name
    const QStringList lines = text.split('\n');
    for (QString line : lines) {
        if (line.endsWith('\r')) line.chop(1);
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            current = line.mid(1, line.size() - 2);
            bool found = false;
            for (const Section& s : sections)
                if (s.name.compare(current, Qt::CaseInsensitive) == 0) found = true;
            if (!found) sections.append({current, {}});
            continue;
        }
        const int eq = line.indexOf('=');
        if (eq <= 0) continue;
        set(current, line.left(eq), unescapeValue(line.mid(eq + 1)));
    }
}

void SettingsStore::write() {
    if (batchDepth > 0) {
        pendingWrite = true;
        return;
    }
    pendingWrite = false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Another running program may have written since: take its file and put our changes in.
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    lock.tryLock(3000); // a lock that cannot be had does not stop the write
    QList<QPair<QPair<QString, QString>, QString>> mine;
    for (const auto& sectionKey : std::as_const(changed))
        if (const Entry* e = find(sectionKey.first, sectionKey.second))
            mine.append({sectionKey, e->value});
    sections.clear();
    load();
    for (const auto& change : std::as_const(mine))
        set(change.first.first, change.first.second, change.second);
    changed.clear();
    QString text;
    auto writeEntries = [&text](const Section& s) {
        for (const Entry& e : s.entries)
            text += e.key + '=' + escapeValue(e.value) + '\n';
    };
    for (const Section& s : sections)
        if (s.name.isEmpty()) writeEntries(s);
    for (const Section& s : sections) {
        if (s.name.isEmpty()) continue;
        if (!text.isEmpty()) text += '\n';
        text += '[' + s.name + "]\n";
        writeEntries(s);
    }
    QSaveFile file(path);
    writeOk = file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit();
    writeError = writeOk ? QString() : file.errorString();
    // The first failure of a run is told to whoever listens (the program says it once).
    static bool failureTold = false;
    if (!writeOk && !failureTold && failureListener()) {
        failureTold = true;
        failureListener()(path, writeError);
    }
}

std::function<void(const QString&, const QString&)>& SettingsStore::failureListener() {
    static std::function<void(const QString&, const QString&)> listener;
    return listener;
}

void SettingsStore::setWriteFailureListener(
    std::function<void(const QString& path, const QString& error)> listener) {
    failureListener() = std::move(listener);
}
