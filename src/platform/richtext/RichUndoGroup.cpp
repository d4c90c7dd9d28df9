#include "platform/richtext/RichUndoGroup.h"

#include <QTextEdit>

namespace richtext {

void RichUndoGroup::begin() {
    cursor = edit->textCursor();
    grouping = true;
    started = false;
}

void RichUndoGroup::pause() {
    if (blockOpen) cursor.endEditBlock();
    blockOpen = false;
}

void RichUndoGroup::end() {
    pause();
    grouping = false;
    started = false;
    edit->setTextCursor(cursor);
}

QTextCursor& RichUndoGroup::editCursor() {
    if (!blockOpen) {
        if (started)
            cursor.joinPreviousEditBlock();
        else
            cursor.beginEditBlock();
        blockOpen = started = true;
    }
    return cursor;
}

} // namespace richtext
