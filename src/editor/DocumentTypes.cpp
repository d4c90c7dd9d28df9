/*
 * Turns the comma-separated extensions setting into a type list and dialog filters, and finds the
 * filter entry that fits a path. build() has to run first, since the filters and lookups read the
 * list it fills.
 */
#include "editor/DocumentTypes.h"

void DocumentTypes::build(QString& setting) {
    if (setting.isEmpty()) setting = defaultExtensions();
    list.clear();
    QStringList pairs;
    // With ".txt,.htm*" the filter becomes ".txt|*.txt|.htm*|*.htm*|All Files|*.*".
    for (const QString& raw : setting.split(',')) {
        const QString e = raw.trimmed();
        list << e;
        pairs << e + QStringLiteral("|*") + e;
    }
    dialogFilter = pairs.join('|') + QStringLiteral("|All Files|*.*");
}

QString DocumentTypes::openFilter() const {
    QStringList patterns;
    for (const QString& e : list)
        patterns << QStringLiteral("*") + e;
    return QStringLiteral("All supported files|") + patterns.join(';') + '|' + dialogFilter;
}

DocumentTypes::Lookup DocumentTypes::openLookup(const QString& path) const {
    Lookup result = lookup(path);
    // openFilter() has one more entry in front, so a match moves up by one: with the default list
    // "a.js" goes from 3 to 4. "a.zip" gets 7 from lookup(), which is past the six types, and so
    // falls back to 1.
    const bool ownType = path.lastIndexOf('.') >= 0 && result.filterIndex <= list.size();
    result.filterIndex = ownType ? result.filterIndex + 1 : 1;
    return result;
}

DocumentTypes::Lookup DocumentTypes::lookup(const QString& path) const {
    Lookup result;
    const int dot = path.lastIndexOf('.');
    // Without a dot the first type is the default, less its trailing star: ".htm*" gives ".htm".
    if (dot < 0) {
        QString first = list.value(0);
        if (first.endsWith('*')) first.chop(1);
        result.defaultExtension = first;
        result.filterIndex = 1;
        return result;
    }
    const QString ext = path.mid(dot);
    result.defaultExtension = ext;
    result.filterIndex = int(list.size()) + 1;
    for (int i = 0; i < list.size(); ++i) {
        const QString& entry = list.at(i);
        const int star = entry.indexOf('*');
        // Only the part before the star is compared, so ".htm*" takes both ".htm" and ".HTML". The
        // first matching entry wins.
        const bool match =
            star >= 0 ? ext.left(star).compare(entry.left(star), Qt::CaseInsensitive) == 0 &&
                            ext.size() >= star
                      : ext.compare(entry, Qt::CaseInsensitive) == 0;
        if (match) {
            result.filterIndex = i + 1;
            break;
        }
    }
    return result;
}

bool DocumentTypes::isRichTextPath(const QString& path) {
    const int dot = path.lastIndexOf('.');
    return dot >= 0 && path.mid(dot).compare(QLatin1String(".rtf"), Qt::CaseInsensitive) == 0;
}

// Needs no dot, unlike isRichTextPath(): "notertf" passes here but not there.
bool DocumentTypes::endsWithRtf(const QString& path) {
    return path.right(3).compare(QLatin1String("RTF"), Qt::CaseInsensitive) == 0;
}
