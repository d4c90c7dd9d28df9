#include "editor/DocumentGuard.h"

#include "editor/OutsideChanges.h"
#include "editor/Recovery.h"
#include "platform/Dialogs.h"
#include "platform/FileChangedBar.h"
#include "platform/RichTextBox.h"

#include <QFileInfo>

using richtext::Kind;

namespace {

// The line of a position in text whose breaks are CR LF (the control's own view).
int lineOf(const QString& text, int position) {
    int line = 0;
    for (int i = 0; i + 1 < qMin(position, int(text.size())); ++i)
        if (text[i] == u'\r' && text[i + 1] == u'\n') ++line;
    return line;
}

int startOfLine(const QString& text, int line) {
    int at = 0;
    // A text with fewer breaks than asked for ends the search early, at the start of its last
    // line.
    while (line > 0) {
        const int next = int(text.indexOf(QLatin1String("\r\n"), at));
        if (next < 0) break;
        at = next + 2;
        --line;
    }
    return at;
}

} // namespace

DocumentGuard::DocumentGuard(richtext::RichTextBox* box, FileChangedBar* bar,
                             outside::DiskWatch& watch, recovery::Recorder* recorder, Hooks hooks,
                             QObject* parent)
    : QObject(parent), box(box), bar(bar), watch(watch), recorder(recorder),
      hooks(std::move(hooks)) {
    connect(&watch, &outside::DiskWatch::changedOnDisk, this, &DocumentGuard::onDiskChange);
    connect(bar, &FileChangedBar::reloadRequested, this, &DocumentGuard::reloadAsked);
    connect(bar, &FileChangedBar::keepRequested, this, &DocumentGuard::keepMine);
    connect(bar, &FileChangedBar::differencesRequested, this, &DocumentGuard::showDifferences);
    if (recorder) {
        recorder->add(this, {this->hooks.isModified, this->hooks.caption,
                             [box] {
                                 return box->kind() == Kind::Rich ? QStringLiteral("rich")
                                                                  : QStringLiteral("plain");
                             },
                             [box] { return box->encodingName(); },
                             [box](QByteArray& into) { box->recoverySnapshot(into); },
                             [box] { return qint64(box->textLength()); }});
        connect(box, &richtext::RichTextBox::changed, this,
                [this] { this->recorder->edited(this); });
    }
}

DocumentGuard::~DocumentGuard() = default;

void DocumentGuard::loaded(const QString& filePath) {
    path = filePath;
    watch.track(this, path);
    bar->hide();
}

void DocumentGuard::saved(const QString& filePath) {
    loaded(filePath);
    if (recorder) recorder->discard(this);
}

void DocumentGuard::moved(const QString& filePath) {
    path = filePath;
    watch.track(this, path);
}

bool DocumentGuard::confirmSave(const QString& filePath) {
    // Saving under another path never asks here; the question is only about the file this document
    // is tracked with.
    if (filePath != path || !watch.isNewerOnDisk(this)) return true;
    const int answer = Dialogs::message(
        box,
        QStringLiteral("The file \"%1\" has been changed on disk since it was opened or saved "
                       "here.\r\nDo you want to replace it with this document?")
            .arg(path),
        Dialogs::Buttons::YesNo, Dialogs::Icon::Exclamation);
    return answer == Dialogs::Yes;
}

void DocumentGuard::closed() {
    watch.untrack(this);
    if (recorder) recorder->discard(this);
    bar->hide();
}

void DocumentGuard::onDiskChange(QObject* document, outside::Change change) {
    if (document != this) return;
    switch (outside::reactionTo(change, hooks.isModified())) {
    case outside::Reaction::None:
        break;
    case outside::Reaction::Reload:
        reloadFromDisk();
        hooks.status(QStringLiteral("Reloaded %1: it was changed on disk.").arg(path));
        break;
    case outside::Reaction::ShowChangedBar:
        bar->showChanged();
        break;
    case outside::Reaction::ShowDeletedBar:
        bar->showDeleted(path);
        break;
    }
}

void DocumentGuard::reloadFromDisk() {
    const QString before = box->text();
    // The line has to be taken before loadFile replaces the text. The caret returns to the start
    // of the line with the same number, or of the last line if the new text is shorter.
    const int line = lineOf(before, box->selStart());
    const richtext::FileResult result = box->loadFile(path, box->kind());
    // A failed load leaves the modified state, the tracking and the recovery copy as they were.
    if (!result.ok) {
        Dialogs::fileError(box, QStringLiteral("File: "), path, result.description);
        return;
    }
    box->setSelStart(startOfLine(box->text(), line));
    hooks.setModified(false);
    loaded(path);
    if (recorder) recorder->discard(this);
}

void DocumentGuard::reloadAsked() {
    // The bar's Reload would throw away what was typed here: that needs a yes.
    if (hooks.isModified()) {
        const int answer = Dialogs::message(
            box,
            QStringLiteral("The text in [%1] has changed here too.\r\nDo you want to discard "
                           "your changes and reload the file from disk?")
                .arg(path),
            Dialogs::Buttons::YesNo, Dialogs::Icon::Exclamation);
        if (answer != Dialogs::Yes) {
            bar->showChanged(); // the file still differs
            return;
        }
    }
    reloadFromDisk();
}

void DocumentGuard::keepMine() {
    watch.keep(this);
    bar->hide();
}

void DocumentGuard::showDifferences() {
    richtext::RichTextBox disk;
    if (!disk.loadFile(path, box->kind()).ok) return;
    // Both sides are compared as the plain text of a box of the same kind, with CR LF reduced to
    // LF so that lines split alike.
    const auto lines = [](QString text) { return text.replace(QLatin1String("\r\n"), "\n"); };
    DifferencesDialog dialog(box, path,
                             outside::lineDifferences(lines(disk.text()), lines(box->text())));
    Dialogs::exec(&dialog);
}
