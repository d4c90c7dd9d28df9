#include "app/SettingsCatalogue.h"

#include "platform/Dialogs.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QLocale>
#include <cmath>
#include <limits>

namespace settings {

namespace {
QString app() {
    return Dialogs::applicationTitle();
}
} // namespace

// Any case of True or False is accepted, then any number: "2" is true and "0" is false. Other text
// sets ok to false.
bool toBool(const QString& text, bool* ok) {
    const QString t = text.trimmed();
    *ok = true;
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    // Numbers convert as booleans the ordinary way: zero is false.
    bool numeric = false;
    const double v = t.toDouble(&numeric);
    *ok = numeric;
    return numeric && v != 0;
}

// "2.5" gives 2 and "3.5" gives 4, while "2147483648" is refused instead of wrapping.
int toInt(const QString& text, bool* ok) {
    const double v = text.trimmed().toDouble(ok);
    if (!*ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        *ok = false;
        return 0;
    }
    return int(std::nearbyint(v)); // halves to even, like the ordinary conversion
}

double toSingle(const QString& text, bool* ok) {
    const double v = text.trimmed().toDouble(ok);
    if (*ok && !qIsFinite(v)) *ok = false;
    // Going through float leaves single precision: "0.1" becomes about 0.1000000015.
    return *ok ? double(float(v)) : 0.0;
}

QString boolText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString numberText(double value) {
    // Seven significant digits hide the rounding left by toSingle, so that value is written as
    // "0.1" again.
    return QString::number(value, 'g', 7);
}

FontSetting defaultDocumentFont() {
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    FontSetting f;
    f.name = QFontInfo(fixed).family();
    if (fixed.pointSizeF() > 0) f.size = fixed.pointSizeF();
    return f;
}

// Name and size fall back separately: "Arial,abc" keeps Arial with the fallback size, and ",12"
// keeps the fallback name at 12. Without a comma the whole fallback is used.
FontSetting parseFont(const QString& text, const FontSetting& fallback) {
    const int comma = text.indexOf(',');
    if (comma < 0) return fallback;
    FontSetting f;
    f.name = text.left(comma);
    bool ok = false;
    f.size = toSingle(text.mid(comma + 1), &ok);
    if (!ok || f.size <= 0) f.size = fallback.size;
    if (f.name.trimmed().isEmpty()) f.name = fallback.name;
    return f;
}

QString formatFont(const QString& name, double size) {
    return name + ',' + numberText(size);
}

QList<OpenDocument> parseOpenDocuments(const QString& text) {
    QList<OpenDocument> documents;
    for (const QString& entry : text.split('\n', Qt::SkipEmptyParts)) {
        const int comma = entry.indexOf(',');
        bool ok = false;
        const int line = comma > 0 ? entry.left(comma).toInt(&ok) : 0;
        if (!ok || comma + 1 >= entry.size()) continue; // a hand-edited line that is no entry
        documents.append({entry.mid(comma + 1), qMax(1, line)});
    }
    return documents;
}

QString formatOpenDocuments(const QList<OpenDocument>& documents) {
    QStringList lines;
    for (const OpenDocument& d : documents)
        if (!d.path.isEmpty() && !d.path.contains('\n') && !d.path.contains('\r'))
            lines << QString::number(qMax(1, d.line)) + ',' + d.path;
    return lines.join('\n');
}

// Height comes first. Both numbers must convert, or both defaults stay.
PadSize parsePadSize(const QString& text) {
    PadSize size;
    const int comma = text.indexOf(',');
    if (comma < 0) return size;
    bool okH = false, okW = false;
    const int h = toInt(text.left(comma), &okH);
    const int w = toInt(text.mid(comma + 1), &okW);
    if (okH && okW) {
        size.height = h;
        size.width = w;
    }
    return size;
}

QString formatPadSize(const PadSize& size) {
    return QString::number(size.height) + ',' + QString::number(size.width);
}

QString Reader::text(const QString& key, const QString& def, const QString& section) const {
    return store.GetSetting(app(), section, key, def);
}

bool Reader::boolean(const QString& key, bool def) const {
    bool ok = false;
    const bool v = toBool(text(key, boolText(def)), &ok);
    return ok ? v : def;
}

int Reader::integer(const QString& key, int def) const {
    bool ok = false;
    const int v = toInt(text(key, QString::number(def)), &ok);
    return ok ? v : def;
}

// A number outside 16 bits, such as "70000", gives the default and is not clamped.
qint16 Reader::int16(const QString& key, qint16 def) const {
    bool ok = false;
    const int v = toInt(text(key, QString::number(def)), &ok);
    return ok && v >= std::numeric_limits<qint16>::min() && v <= std::numeric_limits<qint16>::max()
               ? qint16(v)
               : def;
}

double Reader::single(const QString& key, double def) const {
    bool ok = false;
    const double v = toSingle(text(key, numberText(def)), &ok);
    return ok ? v : def;
}

void write(SettingsStore& store, const QString& key, const QString& value, const QString& section) {
    store.SaveSetting(app(), section, key, value);
}

} // namespace settings
