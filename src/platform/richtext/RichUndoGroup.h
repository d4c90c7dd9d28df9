#pragma once
// A run of the program's own replacements in a rich document (Replace All) as one undo step.
// While the group is open the selection is kept here, not in the widget: moving the widget's
// cursor lays the document out up to the caret and scrolls there, on every match of a long
// run. The group's replacements share one edit block, so the layout follows once per turn of
// the event loop rather than once per replacement; the block is closed while the window
// repaints (a pause), and the replacements after it join the same undo step.

#include <QTextCursor>

class QTextEdit;

namespace richtext {

class RichUndoGroup {
public:
    explicit RichUndoGroup(QTextEdit* edit) : edit(edit) {}

    bool active() const { return grouping; }
    void begin();
    void pause();
    void end(); // the widget's cursor takes the group's selection

    const QTextCursor& selection() const { return cursor; }
    void select(const QTextCursor& selection) { cursor = selection; }
    // The group's cursor with the group's edit block open, for the next replacement.
    QTextCursor& editCursor();

private:
    QTextEdit* edit;
    bool grouping = false;
    bool started = false;   // a replacement was made in the group
    bool blockOpen = false; // the group's edit block
    QTextCursor cursor;
};

} // namespace richtext
