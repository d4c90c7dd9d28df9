#pragma once
// The language a document says it is written in, as a tag such as "de" or "en_GB"; empty
// when it says none.

#include <QByteArray>
#include <QString>

namespace spelling {

// From the start of a web page or an XML file: the lang (or xml:lang) of its <html> element,
// else the first xml:lang.
QString languageOfMarkup(const QString& head);

// From the start of an RTF file: the language most of its \lang words name, else its
// \deflang.
QString languageOfRtf(const QByteArray& head);

// The tag of a Windows language identifier (1031 is "de_DE"); empty for unknown ones.
QString languageOfLcid(int lcid);

} // namespace spelling
