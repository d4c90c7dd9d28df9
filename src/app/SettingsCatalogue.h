#pragma once
// The keys of the per-user settings with their defaults, typed reading with a fallback to the
// default for values that cannot be converted (a hand-edited file must not stop start-up),
// and the decoding of the composite values.

#include "platform/SettingsStore.h"

#include <QList>
#include <QString>

namespace settings {

inline const QString General = QStringLiteral("General");
inline const QString RecentFiles = QStringLiteral("Recent Files");

// Colour of the system window background; stands for the palette's Base colour.
constexpr int SystemWindowColor = -2147483643;

struct FontSetting {
    QString name;
    double size = 10;
};
// The document font when none is set: the system's fixed-width font, by the name of the
// family actually drawn (needs the GUI application).
FontSetting defaultDocumentFont();
// "name,size"; what cannot be read comes from the fallback.
FontSetting parseFont(const QString& text, const FontSetting& fallback);
QString formatFont(const QString& name, double size);

// The documents open at the last exit ("OpenDocuments"): one a line, the caret's line (from 1),
// a comma and the path; the active document last. A path holding a line break is left out.
struct OpenDocument {
    QString path;
    int line = 1;
    bool operator==(const OpenDocument& o) const { return path == o.path && line == o.line; }
};
QList<OpenDocument> parseOpenDocuments(const QString& text);
QString formatOpenDocuments(const QList<OpenDocument>& documents);

struct PadSize {
    int height = 6780; // twips
    int width = 4230;
};
PadSize parsePadSize(const QString& text);
QString formatPadSize(const PadSize& size);

// Conversions of stored text; ok is false when the text does not convert.
bool toBool(const QString& text, bool* ok);
int toInt(const QString& text, bool* ok); // 32-bit, ordinary numeric conversion
double toSingle(const QString& text, bool* ok);
QString boolText(bool value);     // True / False
QString numberText(double value); // plain decimal: 10, 10.5

// Reads one setting of the program's own application, falling back to the default.
class Reader {
public:
    explicit Reader(const SettingsStore& store) : store(store) {}
    QString text(const QString& key, const QString& def = QString(),
                 const QString& section = General) const;
    bool boolean(const QString& key, bool def) const;
    int integer(const QString& key, int def) const;
    qint16 int16(const QString& key, qint16 def) const;
    double single(const QString& key, double def) const;

private:
    const SettingsStore& store;
};

void write(SettingsStore& store, const QString& key, const QString& value,
           const QString& section = General);

} // namespace settings
