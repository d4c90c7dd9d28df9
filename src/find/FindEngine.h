#pragma once
// The search state shared by the Find/Replace dialog and the main window, and the search over
// the open documents. A search moves through a document in slices and hands the event queue a
// turn every ~20 ms, so the window keeps repainting and taking input.

#include "platform/EventYield.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;
class Document;

// What the engine needs of the open documents, by slot number.
class FindDocuments {
public:
    virtual ~FindDocuments() = default;
    virtual int activeSlot() const = 0; // 0 when no document is active
    virtual int lastSlot() const = 0;
    virtual Document* document(int slot) const = 0; // nullptr: no open document
    virtual void activate(int slot) = 0;            // focus to that document's window
    virtual QWidget* messageOwner() const = 0;
};

class FindEngine {
public:
    explicit FindEngine(FindDocuments& documents) : docs(documents) {}

    // Results of FindNextMatch besides a match position.
    static constexpr int Over = -1;    // the search is over
    static constexpr int MovedOn = -2; // another document is now active; call again

    QString FindText;
    QString ReplaceText;
    qint16 FindMatchCase = 0;
    qint16 FindWholeWord = 0;
    bool FindAllDocs = false;
    bool FindRestart = false;
    int FindStartDoc = 0;
    int LastFindPos = 0;
    bool SearchActivation = false;

    // One search step in the active document; see Over and MovedOn.
    int FindNextMatch();
    // FindNextMatch until it no longer moves on. Ignored (Over) while another search runs.
    int findNext();
    // Replaces the current selection when it is the search text, then every match from there
    // to the end, and with all documents every match of the others in slot order and the
    // start of the first: each document once, without showing the others, each document's
    // replacements undone in one step. progress gets the count now and then while it runs,
    // and the final count before the end of the search is told. Returns the count, -1 when
    // ignored.
    int replaceAll(const QString& replacement, const std::function<void(int)>& progress);
    // Replaces the selection when it is the search text, then finds the next match.
    void replaceOne(const QString& replacement);

    // Whether the document's selection equals the search text (case only with match case).
    bool selectionMatches(const Document* document) const;

    bool isBusy() const { return busy > 0; }
    // Asks a running Replace All to end after its current replacement.
    void stop() { stopRequested = true; }

    // Told when a long pass yields to the event queue and when it goes on (true, then false),
    // so the program can hold back its commands meanwhile.
    void setYieldGuard(std::function<void(bool yielding)> guard) { yieldGuard = std::move(guard); }

    // Positions searched between two looks at the clock.
    static constexpr int SliceLength = 1 << 20;

private:
    static constexpr int Aborted = -3;
    int options() const;
    // The match at or after start, before end (-1: the document's end); Aborted when the
    // document went away while the search yielded.
    int searchFrom(Document* document, int start, int end = -1);
    void endOfSearchMessage();
    EventYield& yielder();

    FindDocuments& docs;
    std::optional<EventYield> yield;
    std::function<void(bool)> yieldGuard;
    std::function<void(bool)> aroundYield; // a Replace All's own work around each yield
    int busy = 0;
    bool stopRequested = false;
    bool startAtCaret = false; // a replacement just moved the caret
};
