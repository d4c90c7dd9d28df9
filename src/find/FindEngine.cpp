/*
 * Searches and replaces through the open documents, one slot at a time. FindNextMatch does one
 * step: it searches the active document in slices, and at the end it either finishes or moves to
 * the next open slot, while findNext and replaceAll repeat it as needed. Event handling between
 * slices can close documents or start other commands, so controls are fetched again afterwards and
 * the busy count turns away a second search. The start position depends on LastFindPos,
 * FindRestart and startAtCaret, which each step leaves ready for the next.
 */
#include "find/FindEngine.h"

#include "platform/Dialogs.h"
#include "platform/RichTextBox.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>

namespace {

constexpr qint64 YieldEveryMs = 20;

// Counts down again on each way out of the scope, early returns included.
struct BusyScope {
    explicit BusyScope(int& count) : count(count) { ++count; }
    ~BusyScope() { --count; }
    int& count;
};

} // namespace

// The order matters: beforeYield pauses the undo groups before events run, and afterYield resumes
// them only when commands are allowed again. The first call merely starts the clock, unless
// forced.
void FindEngine::yieldIfDue(bool force) {
    if (!sinceYield.isValid()) sinceYield.start();
    if (!force && sinceYield.elapsed() < YieldEveryMs) return;
    if (beforeYield) beforeYield();
    if (yieldGuard) yieldGuard(true);
    QCoreApplication::processEvents();
    if (yieldGuard) yieldGuard(false);
    if (afterYield) afterYield();
    sinceYield.restart();
}

bool FindEngine::selectionMatches(const richtext::RichTextBox* box) const {
    if (!box || FindText.isEmpty() || box->selLength() == 0) return false;
    return box->selSearchText().compare(FindText, FindMatchCase ? Qt::CaseSensitive
                                                                : Qt::CaseInsensitive) == 0;
}

int FindEngine::searchFrom(richtext::RichTextBox* box, int start, int options) {
    // Slices overlap by the needle's length as the control counts it (a break is two).
    QString needle = FindText;
    needle.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // For "ab", a line break and "cd" this is 5 + 1 - 1 = 5, one less than the 6 positions the
    // control counts. A match starting on the last position of a slice therefore still fits.
    const int overlap = int(needle.size() + needle.count(QLatin1Char('\n'))) - 1;
    QPointer<richtext::RichTextBox> guard(box);
    for (int from = start;;) {
        // Read anew each round, since the text may change while events are handled.
        const int n = box->textLength();
        if (from > n) return -1;
        if (n - from <= SliceLength) return box->find(FindText, from, options);
        const int found = box->find(FindText, from, options, qMin(n, from + SliceLength + overlap));
        if (found >= 0) return found;
        from += SliceLength;
        yieldIfDue();
        if (!guard) return Aborted; // the document went away meanwhile
    }
}

void FindEngine::endOfSearchMessage() {
    Dialogs::message(docs.messageOwner(),
                     QStringLiteral("Cannot find any (more) occurrences of") +
                         QStringLiteral("\r\n\"") + FindText + QLatin1Char('"'),
                     Dialogs::Buttons::Ok, Dialogs::Icon::None);
}

int FindEngine::FindNextMatch() {
    const int active = docs.activeSlot();
    richtext::RichTextBox* box = docs.control(active);
    if (!box) return Over;

    int start = box->selStart();
    // A plain repeat starts one past the last match: found at 40, it goes on from 41. After a
    // replacement that step would skip text: deleting the first a of "aaa" leaves the caret at 0,
    // where the next a already stands.
    if (startAtCaret)
        startAtCaret = false;
    else if (start == LastFindPos && !FindRestart)
        start += 1;
    const int options =
        (FindWholeWord ? richtext::WholeWord : 0) | (FindMatchCase ? richtext::MatchCase : 0);
    int result = searchFrom(box, start, options);
    if (result == Aborted) return Over;

    if (result < 0) {
        if (!FindAllDocs || active == FindStartDoc) {
            endOfSearchMessage();
            result = Over;
        } else {
            // The first document to run out marks the start of the round. With slots 1 to 3 and a
            // start in 2, the order is 2, 3, 1 and 2 again, this time from the top, before the
            // search ends.
            if (FindStartDoc == 0) FindStartDoc = active;
            result = Over;
            const int last = docs.lastSlot();
            int slot = active;
            for (int tries = 0; tries < last; ++tries) {
                slot = slot >= last ? 1 : slot + 1;
                if (docs.control(slot)) {
                    SearchActivation = true;
                    docs.activate(slot);
                    result = MovedOn;
                    break;
                }
                // The starting document was closed during the pass.
                if (slot == FindStartDoc) break;
            }
        }
        if (richtext::RichTextBox* now = docs.control(docs.activeSlot())) now->setSelStart(0);
    }

    yieldIfDue(result < 0);
    // Fetched again because the forced yield may have closed or switched the document.
    richtext::RichTextBox* now = docs.control(docs.activeSlot());
    LastFindPos = now ? now->selStart() : 0;
    FindRestart = result < 0;
    return result;
}

int FindEngine::findNext() {
    if (busy) return Over;
    BusyScope scope(busy);
    int result;
    do {
        result = FindNextMatch();
    } while (result == MovedOn);
    return result;
}

void FindEngine::replaceOne(const QString& replacement) {
    if (busy) return;
    {
        // The inner scope ends before findNext, which would otherwise see the engine busy and
        // return at once.
        BusyScope scope(busy);
        richtext::RichTextBox* box = docs.control(docs.activeSlot());
        if (selectionMatches(box)) {
            box->setSelText(replacement);
            startAtCaret = true;
        }
    }
    findNext();
}

int FindEngine::replaceAll(const QString& replacement, const std::function<void(int)>& progress) {
    if (busy) return -1;
    BusyScope scope(busy);
    stopRequested = false;
    FindStartDoc = 0;
    int count = 0;
    QList<QPointer<richtext::RichTextBox>> grouped;
    auto replaceIn = [&](richtext::RichTextBox* box) {
        // One undo group for each document, opened at its first replacement.
        if (!grouped.contains(box)) {
            box->beginUndoGroup();
            grouped.append(box);
        }
        box->setSelText(replacement);
        // The next search starts right after the replacement, even an empty one.
        startAtCaret = true;
        ++count;
    };
    sinceYield.restart();
    if (richtext::RichTextBox* box = docs.control(docs.activeSlot()); selectionMatches(box))
        replaceIn(box);
    // The count line and the documents are brought up to date each time the window gets to
    // repaint.
    beforeYield = [&] {
        for (const QPointer<richtext::RichTextBox>& box : grouped)
            if (box) box->pauseUndoGroup();
        if (progress) progress(count);
    };
    afterYield = [&] {
        for (const QPointer<richtext::RichTextBox>& box : grouped)
            if (box) box->resumeUndoGroup();
    };
    while (!stopRequested) {
        // A stop request arrives while this call yields; a match it returns is still replaced
        // before the loop ends.
        const int result = FindNextMatch();
        if (result == MovedOn) continue;
        if (result < 0) break;
        if (richtext::RichTextBox* box = docs.control(docs.activeSlot())) replaceIn(box);
    }
    startAtCaret = false;
    // These functions refer to local variables of this call, so they must be gone before it
    // returns.
    beforeYield = nullptr;
    afterYield = nullptr;
    for (const QPointer<richtext::RichTextBox>& box : grouped)
        if (box) box->endUndoGroup();
    if (progress) progress(count);
    return count;
}
