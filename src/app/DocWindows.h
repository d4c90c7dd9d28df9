#pragma once
// The table of document-window table, numbered from 1 (slot 0 exists but is never used).
// A closed window's slot is marked free and reused, lowest first, with its window object.

#include <QPointer>
#include <QVector>

#include "editor/frmText.h"

class DocWindows {
public:
    struct Slot {
        QPointer<frmText> window;
        bool Free = false;
    };

    DocWindows() { ResetDocWindows(); }

    void ResetDocWindows() {
        table.resize(1);
        table[0] = Slot{};
    }
    int FindFreeSlot();
    bool AnyDocumentOpen() const;

    int last() const { return int(table.size()) - 1; }
    bool valid(int slot) const { return slot >= 1 && slot <= last(); }
    bool inUse(int slot) const { return valid(slot) && !table[slot].Free && table[slot].window; }
    Slot& operator[](int slot) { return table[slot]; }
    const Slot& operator[](int slot) const { return table[slot]; }

private:
    QVector<Slot> table;
};
