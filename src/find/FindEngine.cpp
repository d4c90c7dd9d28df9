#include "find/FindEngine.h"

#include "editor/Document.h"
#include "platform/Dialogs.h"
#include "platform/RichTextBox.h"

#include <QList>
#include <QPointer>

namespace {

constexpr int YieldEveryMs = 20;

// Counts down again on each way out of the scope, early returns included.
struct BusyScope {
    explicit BusyScope(int& count) : count(count) { ++count; }
    ~BusyScope() { --count; }
    int& count;
};

// The length of the search text as the control counts it: a line break is two.
int controlLength(const QString& text) {
    QString needle = text;
    needle.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return int(needle.size() + needle.count(QLatin1Char('\n')));
}

} // namespace

EventYield& FindEngine::yielder() {
    if (!yield) {
        yield.emplace(YieldEveryMs, [this](bool yielding) {
            if (yielding && aroundYield) aroundYield(true);
            if (yieldGuard) yieldGuard(yielding);
            if (!yielding && aroundYield) aroundYield(false);
        });
    }
    return *yield;
}

int FindEngine::options() const {
    return (FindWholeWord ? richtext::WholeWord : 0) | (FindMatchCase ? richtext::MatchCase : 0);
}

bool FindEngine::selectionMatches(const Document* document) const {
    if (!document || FindText.isEmpty()) return false;
    const richtext::RichTextBox& box = document->text();
    if (box.selLength() == 0) return false;
    return box.selSearchText().compare(FindText, FindMatchCase ? Qt::CaseSensitive
                                                               : Qt::CaseInsensitive) == 0;
}

int FindEngine::searchFrom(Document* document, int start, int end) {
    // Slices overlap by the needle's length, so a match across two slices is found.
    const int overlap = controlLength(FindText) - 1;
    QPointer<Document> guard(document);
    for (int from = start;;) {
        const int n = document->text().textLength();
        const int stop = end < 0 || end > n ? n : end;
        if (from > stop) return -1;
        if (stop - from <= SliceLength) return document->find(FindText, from, stop, options());
        const int found =
            document->find(FindText, from, qMin(stop, from + SliceLength + overlap), options());
        if (found >= 0) return found;
        from += SliceLength;
        yielder()();
        if (!guard || guard->isClosed()) return Aborted; // the document went away meanwhile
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
    Document* document = docs.document(active);
    if (!document) return Over;

    int start = document->text().selStart();
    if (startAtCaret)
        startAtCaret = false;
    else if (start == LastFindPos && !FindRestart)
        start += 1;
    int result = searchFrom(document, start);
    if (result == Aborted) return Over;

    if (result < 0) {
        if (!FindAllDocs || active == FindStartDoc) {
            endOfSearchMessage();
            result = Over;
        } else {
            if (FindStartDoc == 0) FindStartDoc = active;
            result = Over;
            const int last = docs.lastSlot();
            int slot = active;
            for (int tries = 0; tries < last; ++tries) {
                slot = slot >= last ? 1 : slot + 1;
                if (docs.document(slot)) {
                    SearchActivation = true;
                    docs.activate(slot);
                    result = MovedOn;
                    break;
                }
                // The starting document was closed during the pass.
                if (slot == FindStartDoc) break;
            }
        }
        if (Document* now = docs.document(docs.activeSlot())) now->text().setSelStart(0);
    }

    if (result < 0)
        yielder().now();
    else
        yielder()();
    Document* now = docs.document(docs.activeSlot());
    LastFindPos = now ? now->text().selStart() : 0;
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
        BusyScope scope(busy);
        Document* document = docs.document(docs.activeSlot());
        if (selectionMatches(document)) {
            richtext::RichTextBox& text = document->text();
            // A protected match is left as it is and the search goes on past it.
            if (!text.setSelText(replacement)) text.setSelStart(text.selStart() + text.selLength());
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
    startAtCaret = false;
    int count = 0;
    const int startSlot = docs.activeSlot();
    QPointer<Document> start = docs.document(startSlot);
    if (!start) {
        if (progress) progress(count);
        return count;
    }

    QList<QPointer<Document>> grouped;
    // False for a protected match, which stays as it is and is not counted.
    auto replaceSelection = [&](Document* document) {
        if (!document->text().selectionEditable()) return false;
        if (!grouped.contains(document)) {
            document->text().beginUndoGroup();
            grouped.append(document);
        }
        document->text().setSelText(replacement);
        ++count;
        return true;
    };
    // The count line and the documents are brought up to date each time the window gets to
    // repaint.
    aroundYield = [&](bool yielding) {
        for (const QPointer<Document>& document : grouped) {
            if (!document) continue;
            if (yielding)
                document->text().pauseUndoGroup();
            else
                document->text().resumeUndoGroup();
        }
        if (yielding && progress) progress(count);
    };
    // Every match in [from, end) of one document, each search going on after the replacement
    // before it; false when the run was stopped or the document went away.
    auto replaceIn = [&](Document* document, int from, int end) {
        QPointer<Document> guard(document);
        for (;;) {
            const int found = searchFrom(document, from, end);
            if (found == Aborted) return false;
            if (found < 0) return true;
            richtext::RichTextBox& text = document->text();
            if (replaceSelection(document)) {
                from = text.selStart();
                // The end stays where it was in the text before the replacements.
                if (end >= 0) end += text.selStart() - found - controlLength(FindText);
            } else {
                from = text.selStart() + text.selLength();
            }
            yielder()();
            if (!guard || guard->isClosed() || stopRequested) return false;
        }
    };

    richtext::RichTextBox& box = start->text();
    int runStart = box.selStart();
    int from = runStart;
    if (selectionMatches(start)) {
        from = replaceSelection(start) ? box.selStart() : box.selStart() + box.selLength();
    } else if (from == LastFindPos && !FindRestart) {
        from += 1;
    }
    bool going = replaceIn(start, from, -1);
    if (going && FindAllDocs) {
        FindStartDoc = startSlot;
        const int last = docs.lastSlot();
        for (int slot = startSlot >= last ? 1 : startSlot + 1; going && slot != startSlot;
             slot = slot >= last ? 1 : slot + 1) {
            if (Document* other = docs.document(slot)) {
                other->text().setSelStart(0);
                going = replaceIn(other, 0, -1);
            }
            if (!start) break; // the starting document was closed during the pass
        }
        // Back in the first document: the part before where the run began, and no more, so
        // that no replacement is replaced again.
        if (going && start) going = replaceIn(start, 0, runStart + controlLength(FindText) - 1);
    }
    // The documents and the count line are shown as they end up before the end is told.
    yielder().now();
    aroundYield = nullptr;
    for (const QPointer<Document>& document : grouped)
        if (document) document->text().endUndoGroup();
    if (progress) progress(count);
    if (start && !stopRequested) {
        endOfSearchMessage();
        start->text().setSelStart(0);
    }
    LastFindPos = start ? start->text().selStart() : 0;
    FindRestart = true;
    return count;
}
