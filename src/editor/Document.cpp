#include "editor/Document.h"

#include "editor/DocumentGuard.h"

#include <QDir>
#include <QFileInfo>

Document::Document(richtext::RichTextBox& text, frmText* view)
    : QObject(nullptr), box(text), window(view) {
    connect(&box, &richtext::RichTextBox::changed, this, [this] {
        if (!closedForGood) noteEdit();
    });
}

Document::~Document() = default;

QString Document::keyOf(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

void Document::setCaption(const QString& caption) {
    const QString old = captionText;
    captionText = caption;
    pathKey = isUntitled() ? QString() : keyOf(caption);
    if (old != caption) emit renamed(old);
}

bool Document::isUntitled() const {
    return captionText.startsWith(QLatin1String("Untitled"));
}

bool Document::isAt(const QString& path) const {
    // File names are compared exactly: on Linux a.txt and A.txt are two files.
    if (isUntitled()) return path == captionText;
    return !pathKey.isEmpty() && keyOf(path) == pathKey;
}

void Document::setModified(bool modified) {
    changedBeyondEditor = modified;
    if (!modified) box.setUnmodified();
    if (changed == modified) return;
    changed = modified;
    emit modifiedChanged(changed);
}

// Undoing back to the saved text leaves the document unchanged.
void Document::noteEdit() {
    const bool now = changedBeyondEditor || box.isModified();
    if (now == changed) return; // the title is laid out again only when the mark changes
    changed = now;
    emit modifiedChanged(changed);
}

richtext::FileResult Document::load(const QString& path, richtext::Kind kind) {
    return box.loadFile(path, kind);
}

richtext::FileResult Document::save(const QString& path, richtext::Kind kind) {
    const richtext::FileResult result = box.saveFile(path, kind);
    if (!result.ok || result.cancelled) return result;
    if (kind != box.kind() && !result.keptPlain) {
        const int caret = box.selStart();
        // The file is written; when reading it back fails the text stays as it was.
        if (box.loadFile(path, kind).ok) box.setSelStart(qMin(caret, box.textLength()));
    }
    // A file created by this save has a canonical path only now.
    if (!isUntitled()) pathKey = keyOf(captionText);
    setModified(false);
    if (safety) safety->saved(path);
    emit saved();
    return result;
}

void Document::fileLoaded() {
    if (!isUntitled()) pathKey = keyOf(captionText);
    if (safety) safety->loaded(captionText);
}

void Document::fileMoved(const QString& newPath) {
    setCaption(newPath);
    if (safety) safety->moved(newPath);
}

void Document::close() {
    if (closedForGood) return;
    emit closing();
    closedForGood = true;
    if (safety) safety->closed();
}
