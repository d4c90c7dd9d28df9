/*
 * Shows one text file in an editor inside an MDI subwindow and serves its copy key. MyShow puts
 * the path into the window title, the one place it is kept, and path() cuts it out again. The
 * event filter replaces the editor's own copy and passes mouse moves on to the host.
 */
#include "collections/frmTextBlocks.h"

#include "collections/CollectionsHost.h"
#include "collections/SideWindow.h"
#include "collections/TextFileRead.h"
#include "platform/Dialogs.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
const QString CaptionPrefix = QStringLiteral("Text blocks: ");
}

frmTextBlocks::frmTextBlocks(CollectionsHost& host) : host(host) {
    setObjectName(QStringLiteral("frmTextBlocks"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    text = new QPlainTextEdit(this);
    text->setObjectName(QStringLiteral("Text1"));
    // Both scroll bars: lines are shown as they are, and a very long one stays cheap.
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->installEventFilter(this);
    // Without tracking, moves arrive only while a button is held. Mouse events go to the viewport
    // and keys to the editor, hence two filters.
    text->viewport()->setMouseTracking(true);
    text->viewport()->installEventFilter(this);
    layout->addWidget(text);

    sub = host.mdiArea()->addSubWindow(this);
    // Closing hides the subwindow instead of deleting it, so sub and text stay usable for the next
    // MyShow.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    // This title lacks CaptionPrefix (capital B, no colon), so path() is empty until the first
    // MyShow.
    sub->setWindowTitle(QStringLiteral("Text Blocks"));
    sub->resize(420, 320);
    sub->hide();
    host.windowLoaded(this);
}

QString frmTextBlocks::caption() const {
    return sub->windowTitle();
}

bool frmTextBlocks::isShown() const {
    return sub->isVisible();
}

QString frmTextBlocks::path() const {
    const QString c = caption();
    return c.startsWith(CaptionPrefix) ? c.mid(CaptionPrefix.size()) : QString();
}

void frmTextBlocks::MyShow(const QString& path) {
    sub->setWindowTitle(CaptionPrefix + path);
    const collections::TextFileRead read = collections::readTextFile(path, MaxFileBytes);
    if (read.ok)
        text->setPlainText(textcodec::convertLineBreaks(read.text, textcodec::LineEnding::LF));
    else
        text->setPlainText(QStringLiteral("Error: ") + path + QStringLiteral("\n") + read.error);
    text->setFont(host.documentFont());
    // Closing the subwindow closes the widget inside it too, so both have to be shown again.
    sub->show();
    show();
    if (read.truncated)
        Dialogs::message(host.dialogOwner(),
                         QStringLiteral("Text blocks ") + path + QStringLiteral("\r\n") +
                             collections::truncatedNote(MaxFileBytes),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
}

int frmTextBlocks::windowStateCode() const {
    return collections::windowStateCode(sub);
}

void frmTextBlocks::setWindowStateCode(int state) {
    collections::setWindowStateCode(sub, state);
}

void frmTextBlocks::copySelection() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    QString selected = text->textCursor().selectedText();
    // Qt separates the lines of a selection with U+2029, which other programs would not take as a
    // line break.
    selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    clipboard->setText(selected);
}

bool frmTextBlocks::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy)) {
            // Accepting the override keeps a Copy shortcut elsewhere from taking the key; it then
            // returns as a KeyPress, which does the copying and is consumed.
            event->accept();
            if (event->type() == QEvent::KeyPress) copySelection();
            return event->type() == QEvent::KeyPress;
        }
    } else if (watched == text->viewport() && event->type() == QEvent::MouseMove) {
        host.showDateInStatusBar();
    }
    return QWidget::eventFilter(watched, event);
}

void frmTextBlocks::closeEvent(QCloseEvent* event) {
    host.rememberWindowState(SideWindow::TextBlocks, windowStateCode());
    event->accept();
}
