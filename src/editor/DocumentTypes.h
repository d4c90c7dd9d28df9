#pragma once
// The document types offered by the open and save dialogs, built from the "Extensions"
// setting, and the lookup of a path's default extension and first filter.

#include <QString>
#include <QStringList>

class DocumentTypes {
public:
    static QString defaultExtensions() { return QStringLiteral(".txt,.htm*,.js,.css,.xml,.rtf"); }

    // Builds the list and the filter; an empty setting is replaced by the default list,
    // which is returned through `setting` so the caller can keep it.
    void build(QString& setting);

    const QStringList& types() const { return list; }
    // The save dialogs' filter: each type, then "All Files".
    const QString& filter() const { return dialogFilter; }
    // The open dialogs' filter: "All supported files" first, so no document is hidden, then
    // the save dialogs' filter.
    QString openFilter() const;

    struct Lookup {
        QString defaultExtension;
        int filterIndex = 1; // 1-based; types().size() + 1 is "All Files"
    };
    Lookup lookup(const QString& path) const;
    // The same for openFilter(): a path without a type of its own shows all supported files.
    Lookup openLookup(const QString& path) const;

    // A document is rich text when its path's extension is ".rtf" in any case.
    static bool isRichTextPath(const QString& path);
    // The last three characters are "RTF" in any case.
    static bool endsWithRtf(const QString& path);

private:
    QStringList list;
    QString dialogFilter;
};
