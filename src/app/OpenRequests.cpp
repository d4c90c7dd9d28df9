/*
 * Carries out a command line's requests in the main window. Each file is opened and then, if a
 * line was given, the cursor is moved there; standard input goes into a new document. The window
 * is brought forward last, even when nothing was requested.
 */
#include "app/OpenRequests.h"

#include "app/frmMyMDI.h"
#include "editor/frmText.h"
#include "platform/RichTextBox.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QTextBlock>
#include <QTextEdit>
#include <Qsci/qsciscintilla.h>

namespace {

void goToLine(richtext::RichTextBox& box, int line) {
    if (auto* sci = qobject_cast<QsciScintilla*>(box.editorWidget())) {
        // Lines count from one and rows from zero. The row is clamped, so a line past the end
        // lands on the last row.
        const int target = qBound(0, box.rowOfLine(line - 1), qMax(0, sci->lines() - 1));
        sci->setCursorPosition(target, 0);
        sci->ensureLineVisible(target);
    } else if (auto* edit = qobject_cast<QTextEdit*>(box.editorWidget())) {
        const QTextBlock block = edit->document()->findBlockByNumber(line - 1);
        // Unlike the branch above, a line past the end leaves the cursor where it was.
        if (!block.isValid()) return;
        QTextCursor cursor(block);
        edit->setTextCursor(cursor);
        edit->ensureCursorVisible();
    }
}

// Tests that start the real program learn from this file what it opened, and at which line.
void noteOpened(frmText* doc) {
    static const QString log = qEnvironmentVariable("SCRIVLET_OPENED_LOG");
    if (log.isEmpty() || !doc) return;
    QFile file(log);
    if (!file.open(QIODevice::Append)) return;
    const QString text = doc->RichTextBox1->text();
    const int line = int(QStringView(text).left(doc->RichTextBox1->selStart()).count(u'\n')) + 1;
    QString start = text.left(60);
    start.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
    file.write(QStringLiteral("%1\t%2\t%3\n").arg(doc->caption()).arg(line).arg(start).toUtf8());
}

} // namespace

void openRequested(frmMyMDI& main, const commandline::Request& request, const QByteArray& input) {
    for (const commandline::FileRequest& file : request.files) {
        // A copy, because OpenPath takes a reference it can change; the comparison below uses the
        // path as OpenPath left it.
        QString path = file.path;
        main.OpenPath(path);
        frmText* doc = main.activeDocument();
        // The active document may be a different one if the file did not open, and its cursor must
        // not move.
        if (file.line > 0 && doc && doc->caption().compare(path, Qt::CaseInsensitive) == 0)
            goToLine(*doc->RichTextBox1, file.line);
        noteOpened(doc);
    }
    if (request.readStandardInput) {
        main.mnuNew_Click();
        if (frmText* doc = main.activeDocument()) {
            textcodec::Format format;
            doc->RichTextBox1->setText(textcodec::decodeFile(input, &format));
            noteOpened(doc);
        }
    }
    // A minimized window has to be restored first, as raising it would not make it visible.
    if (main.isMinimized()) main.showNormal();
    main.raise();
    main.activateWindow();
}
