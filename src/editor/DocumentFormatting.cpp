#include "editor/DocumentFormatting.h"

#include "editor/Formatting.h"
#include "editor/SelectionTracking.h"
#include "editor/frmText.h"
#include "platform/RichTextBox.h"

DocumentFormatting::DocumentFormatting(frmText& window) : QObject(&window), window(window) {}

void DocumentFormatting::mnuBold_Click() {
    formatting::invert(*window.RichTextBox1, formatting::Emphasis::Bold);
    window.tracker->update();
}

void DocumentFormatting::mnuItalic_Click() {
    formatting::invert(*window.RichTextBox1, formatting::Emphasis::Italic);
    window.tracker->update();
}

void DocumentFormatting::mnuUnderline_Click() {
    formatting::invert(*window.RichTextBox1, formatting::Emphasis::Underline);
    window.tracker->update();
}

void DocumentFormatting::mnuStrikeThru_Click() {
    formatting::invert(*window.RichTextBox1, formatting::Emphasis::StrikeThru);
    window.tracker->update();
}

void DocumentFormatting::mnuEmphasisRemove_Click() {
    formatting::removeEmphasis(*window.RichTextBox1);
    window.tracker->update();
}

void DocumentFormatting::mnuFont_Click() {
    formatting::chooseFont(&window, *window.RichTextBox1);
    window.tracker->update();
}

void DocumentFormatting::mnuAlignLeft_Click() {
    window.RichTextBox1->setSelAlignment(richtext::AlignLeft);
    window.tracker->update();
}

void DocumentFormatting::mnuAlignCenter_Click() {
    window.RichTextBox1->setSelAlignment(richtext::AlignCenter);
    window.tracker->update();
}

void DocumentFormatting::mnuAlignRight_Click() {
    window.RichTextBox1->setSelAlignment(richtext::AlignRight);
    window.tracker->update();
}

void DocumentFormatting::mnuIndentLeft_Click() {
    formatting::askIndent(&window, *window.RichTextBox1, formatting::Indent::Left,
                          window.LeftIndentCm);
}

void DocumentFormatting::mnuIndentHang_Click() {
    formatting::askIndent(&window, *window.RichTextBox1, formatting::Indent::Hanging,
                          window.HangIndentCm);
}

void DocumentFormatting::mnuIndentRight_Click() {
    formatting::askIndent(&window, *window.RichTextBox1, formatting::Indent::Right,
                          window.RightIndentCm);
}

void DocumentFormatting::mnuBullet_Click() {
    formatting::toggleBullet(&window, *window.RichTextBox1, window.BulletIndentCm);
    window.tracker->update();
}

void DocumentFormatting::mnuProtect_Click() {
    formatting::invert(*window.RichTextBox1, formatting::Emphasis::Protected);
    window.tracker->update();
}

void DocumentFormatting::mnuSelCharOffset_Click() {
    window.charOffsetTool->toggle();
    window.stateChanged();
}
