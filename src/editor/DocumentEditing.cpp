#include "editor/DocumentEditing.h"

#include "editor/DocumentSpelling.h"
#include "editor/EditCommands.h"
#include "editor/SelectionTracking.h"
#include "editor/SpellingDialog.h"
#include "editor/TextTransforms.h"
#include "editor/frmText.h"
#include "platform/Dialogs.h"
#include "platform/RichTextBox.h"

DocumentEditing::DocumentEditing(frmText& window) : QObject(&window), window(window) {}

void DocumentEditing::mnuUndoItem_Click() {
    window.RichTextBox1->undo();
}

void DocumentEditing::mnuCut_Click() {
    window.RichTextBox1->cut();
}

void DocumentEditing::mnuCopy_Click() {
    window.RichTextBox1->copy();
}

void DocumentEditing::mnuPaste_Click() {
    window.RichTextBox1->paste();
}

void DocumentEditing::mnuDelete_Click() {
    window.RichTextBox1->del();
}

void DocumentEditing::mnuSelAll_Click() {
    window.RichTextBox1->selectAll();
}

void DocumentEditing::mnuPasteAsText_Click() {
    editcommands::pasteAsText(*window.RichTextBox1);
}

void DocumentEditing::mnuPasteAsRTF_Click() {
    editcommands::pasteAsRtf(*window.RichTextBox1);
}

void DocumentEditing::mnuPasteAsLink_Click() {
    editcommands::pasteAsLink(*window.RichTextBox1);
}

void DocumentEditing::mnuRefresh_Click() {
    editcommands::refresh(*window.RichTextBox1);
    window.tracker->update();
}

void DocumentEditing::mnuDateGeneral_Click() {
    editcommands::insertStamp(*window.RichTextBox1, editcommands::Stamp::GeneralDate);
}

void DocumentEditing::mnuDateLong_Click() {
    editcommands::insertStamp(*window.RichTextBox1, editcommands::Stamp::LongDate);
}

void DocumentEditing::mnuDateMed_Click() {
    editcommands::insertStamp(*window.RichTextBox1, editcommands::Stamp::MediumDate);
}

void DocumentEditing::mnuDateShort_Click() {
    editcommands::insertStamp(*window.RichTextBox1, editcommands::Stamp::ShortDate);
}

void DocumentEditing::mnuTimeLong_Click() {
    editcommands::insertStamp(*window.RichTextBox1, editcommands::Stamp::LongTime);
}

void DocumentEditing::mnuTimeMed_Click() {
    editcommands::insertStamp(*window.RichTextBox1, editcommands::Stamp::MediumTime);
}

void DocumentEditing::mnuTimeShort_Click() {
    editcommands::insertStamp(*window.RichTextBox1, editcommands::Stamp::ShortTime);
}

void DocumentEditing::mnuObjInsert_Click() {
    editcommands::insertObject(&window, *window.RichTextBox1);
}

void DocumentEditing::mnuStrip_Click() {
    if (editcommands::applyTransform(*window.RichTextBox1, transforms::joinLines))
        window.setModified(true);
}

void DocumentEditing::mnuStripBlanks_Click() {
    if (editcommands::applyTransform(*window.RichTextBox1, transforms::squeezeBlanks))
        window.setModified(true);
}

void DocumentEditing::mnuStripASCII_Click() {
    if (editcommands::stripAscii(&window, *window.RichTextBox1, window.StripCodeText))
        window.setModified(true);
}

void DocumentEditing::mnuSpelling_Click() {
    DocumentSpelling* spelling = window.spelling();
    if (!spelling) return;
    if (spelling->dictionary().name.isEmpty()) {
        Dialogs::message(&window, spelling->noDictionaryMessage(), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Information);
        return;
    }
    SpellingDialog dialog(*window.RichTextBox1, *spelling, &window);
    Dialogs::exec(&dialog);
    window.RichTextBox1->editorWidget()->setFocus();
}
