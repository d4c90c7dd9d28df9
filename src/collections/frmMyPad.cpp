#include "collections/frmMyPad.h"

#include "collections/CollectionsHost.h"
#include "collections/NotesFile.h"
#include "collections/SideWindow.h"
#include "collections/TextFileRead.h"
#include "platform/Dialogs.h"
#include "platform/FileHash.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {
// MyShow writes this prefix and path() strips it; both must use the same text or saving loses its
// target.
const QString CaptionPrefix = QStringLiteral("Notes: ");
const QString CrLf = QStringLiteral("\r\n");
const QString SaveQuestion = QStringLiteral("Do you want to save the changes before continuing?");

} // namespace

frmMyPad::frmMyPad(CollectionsHost& host) : host(host) {
    setObjectName(QStringLiteral("frmMyPad"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    text = new QPlainTextEdit(this);
    text->setObjectName(QStringLiteral("Text1"));
    text->viewport()->setMouseTracking(true);
    text->viewport()->installEventFilter(this);
    layout->addWidget(text);
    connect(text, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading) changed = true;
    });

    outsideChange.setSingleShot(true);
    outsideChange.setInterval(200);
    connect(&outsideChange, &QTimer::timeout, this, &frmMyPad::reloadIfUnchanged);
    connect(&watcher, &QFileSystemWatcher::fileChanged, this, [this] { outsideChange.start(); });

    sub = host.mdiArea()->addSubWindow(this);
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->setWindowTitle(QStringLiteral("Notes"));
    sub->installEventFilter(this);
    sub->hide();
    host.windowLoaded(this);
}

QString frmMyPad::caption() const {
    return sub->windowTitle();
}

bool frmMyPad::isShown() const {
    return sub->isVisible();
}

// Empty until the first MyShow, as the initial title "Notes" lacks the prefix.
QString frmMyPad::path() const {
    const QString c = caption();
    return c.startsWith(CaptionPrefix) ? c.mid(CaptionPrefix.size()) : QString();
}

QString frmMyPad::plainText() const {
    // The raw text keeps non-breaking spaces; only the block breaks need converting.
    QString raw = text->document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return raw;
}

// True means the caller may go on and replace or drop the text.
bool frmMyPad::askToSave(const QString& question) {
    const int answer = Dialogs::message(host.dialogOwner(), question + CrLf + SaveQuestion,
                                        Dialogs::Buttons::YesNoCancel, Dialogs::Icon::Exclamation);
    if (answer == Dialogs::Cancel) return false;
    // A failed save must not throw the notes away.
    if (answer == Dialogs::Yes) return SaveText1();
    return true;
}

void frmMyPad::MyShow(const QString& newPath) {
    if (changed && !askToSave(path() + QStringLiteral(" has changed."))) return;
    loading = true;
    text->clear();
    sub->setWindowTitle(CaptionPrefix + newPath);
    const notes::Loaded loaded = notes::load(newPath);
    diskHash = loaded.ok ? fileContentHash(newPath) : QByteArray();
    watch(loaded.ok ? newPath : QString());
    partial = loaded.truncated;
    format = loaded.ok ? loaded.format : textcodec::Format();
    text->setLineWrapMode(loaded.longLine ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    // A missing file starts the pad with the error text; saving creates the file.
    text->setPlainText(loaded.ok ? loaded.text
                                 : QStringLiteral("Error: ") + newPath + QStringLiteral("\n") +
                                       loaded.error);
    text->setFont(host.documentFont());
    host.notesSaveEnabled(true);
    sub->show();
    show();
    dock();
    update();
    loading = false;
    changed = false;
    if (partial)
        Dialogs::message(host.dialogOwner(),
                         QStringLiteral("Notes ") + newPath + CrLf +
                             collections::truncatedNote(notes::MaxFileBytes) +
                             QStringLiteral(" Saving is not offered for it."),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
}

bool frmMyPad::SaveText1() {
    const QString target = path();
    QString error;
    if (partial)
        error = QStringLiteral("Only the start of the file was read; saving would lose the rest.");
    else if (!replaceNewerFile(target))
        return false;
    else if (notes::save(target, plainText(), format, &error)) {
        changed = false;
        diskHash = fileContentHash(target);
        watch(target); // the save put a new file in place
        return true;
    }
    Dialogs::fileError(host.dialogOwner(), QStringLiteral("File: "), target, error);
    return false;
}

bool frmMyPad::replaceNewerFile(const QString& target) {
    const QByteArray now = fileContentHash(target);
    // No question when there is nothing to replace or when the file is still as the pad last saw
    // it.
    if (now.isEmpty() || now == diskHash) return true;
    const int answer = Dialogs::message(
        host.dialogOwner(),
        QStringLiteral("The file \"%1\" has been changed on disk since the notes were opened or "
                       "saved here.\r\nDo you want to replace it with these notes?")
            .arg(target),
        Dialogs::Buttons::YesNo, Dialogs::Icon::Exclamation);
    return answer == Dialogs::Yes;
}

void frmMyPad::watch(const QString& file) {
    if (!watcher.files().isEmpty()) watcher.removePaths(watcher.files());
    if (!file.isEmpty()) watcher.addPath(file);
}

void frmMyPad::reloadIfUnchanged() {
    const QString file = path();
    if (file.isEmpty() || !isShown()) return;
    watch(file); // a file replaced by renaming is watched again
    const QByteArray now = fileContentHash(file);
    // Notes typed here are not thrown away: saving asks before it replaces the file.
    if (now.isEmpty() || now == diskHash || changed || partial) return;
    const notes::Loaded loaded = notes::load(file);
    if (!loaded.ok || loaded.truncated) return;
    const int caret = text->textCursor().position();
    const int scrolled = text->verticalScrollBar()->value();
    loading = true;
    text->setLineWrapMode(loaded.longLine ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    text->setPlainText(loaded.text);
    QTextCursor c = text->textCursor();
    c.setPosition(qMin(caret, text->document()->characterCount() - 1));
    text->setTextCursor(c);
    text->verticalScrollBar()->setValue(scrolled);
    loading = false;
    format = loaded.format;
    diskHash = now;
}

bool frmMyPad::queryClose() {
    if (!changed) return true;
    if (!askToSave(QStringLiteral("Notes file has changed."))) return false;
    changed = false; // saved, or dropped by the user: asked once
    return true;
}

int frmMyPad::windowStateCode() const {
    return collections::windowStateCode(sub);
}

void frmMyPad::setWindowStateCode(int state) {
    collections::setWindowStateCode(sub, state);
}

void frmMyPad::dock() {
    if (sub->isMinimized() || sub->isMaximized()) return;
    if (collections::Arranging::underway(host.mdiArea())) {
        sizeApplied = true; // the arrangement gave it a size
        return;
    }
    if (!sizeApplied) {
        sizeApplied = true;
        int height = 0, width = 0;
        host.padSize(height, width);
        const int twips = collections::twipsPerPixel(this);
        if (width > 0 && height > 0) sub->resize(width / twips, height / twips);
    }
    sub->move(host.mdiArea()->viewport()->width() - sub->width(), 0);
}

bool frmMyPad::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sub && event->type() == QEvent::Resize && sub->isVisible())
        dock();
    else if (watched == text->viewport() && event->type() == QEvent::MouseMove)
        host.showDateInStatusBar();
    // The event is passed on in either case, so the editor still gets its mouse moves.
    return QWidget::eventFilter(watched, event);
}

void frmMyPad::closeEvent(QCloseEvent* event) {
    if (!queryClose()) {
        event->ignore();
        return;
    }
    host.notesSaveEnabled(false);
    watch(QString());
    const int state = windowStateCode();
    host.rememberWindowState(SideWindow::MyPad, state);
    if (state == 0) {
        const int twips = collections::twipsPerPixel(this);
        host.setPadSize(sub->height() * twips, sub->width() * twips);
    }
    event->accept();
}
