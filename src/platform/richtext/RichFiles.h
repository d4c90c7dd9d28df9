#pragma once
// What a rich document reads and embeds: RTF files and clipboard RTF read into the shown
// document, plain text read in or written out, and files and pictures embedded at the caret.
// While a file is read in, the document's changes are its own, not the user's.

#include "platform/RichTextBox.h"

class QFile;
class QImage;
class QIODevice;

namespace richtext {

class RichEdit;
class RichPageStrips;

class RichFiles {
public:
    RichFiles(RichEdit* edit, RichPageStrips& strips) : edit(edit), strips(strips) {}

    // A file is being read in: its changes raise no changed().
    bool loading() const { return loadingFile; }
    // A file or a whole new document is being read in.
    bool busy() const { return loadingFile || readingDocument; }

    void loadRtf(const QByteArray& data); // RTF, or text in an encoding its bytes show
    FileResult loadPlain(QFile& file);
    // A rich document saved as plain text becomes a new plain file: UTF-8 with LF.
    bool writePlain(QIODevice& out) const;
    // Replaces the document: by RTF, or by the bytes as UTF-8 text when they are none.
    void setTextRTF(const QByteArray& data);
    void setText(const QString& text); // caret at the start

    bool insertObject(const QString& path);
    bool insertPicture(const QImage& picture);

private:
    // Replaces the document with the RTF, laid out from the top as it is shown.
    void readRtf(const QByteArray& data);

    RichEdit* edit;
    RichPageStrips& strips;
    bool loadingFile = false;
    bool readingDocument = false;
};

} // namespace richtext
