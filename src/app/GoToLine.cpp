#include "app/GoToLine.h"

#include "app/frmMyMDI.h"
#include "editor/frmText.h"
#include "platform/Dialogs.h"
#include "platform/RichTextBox.h"

namespace gotoline {

int parseLine(const QString& typed) {
    bool ok = false;
    const int line = typed.trimmed().toInt(&ok);
    return ok && line > 0 ? line : 0;
}

void ask(frmMyMDI& main) {
    frmText* doc = main.activeDocument();
    if (!doc) return;
    richtext::RichTextBox* box = doc->RichTextBox1;
    const QString current = QString::number(box->caretLineColumn().line + 1);
    const QString typed = Dialogs::input(&main, QStringLiteral("Line number:"),
                                         QStringLiteral("Go to line"), current);
    if (typed.isNull()) return;
    const int line = parseLine(typed);
    if (line == 0) {
        Dialogs::message(&main, QStringLiteral("\"%1\" is not a line number.").arg(typed.trimmed()),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
        return;
    }
    // A number past the end goes to the last line.
    box->goToLine(line - 1);
    box->editorWidget()->setFocus();
}

} // namespace gotoline
