/*
 * Claims and scans slots from 1 upwards; a claimed slot counts as an open document only once its
 * window is set.
 */
#include "app/DocWindows.h"

int DocWindows::FindFreeSlot() {
    for (int i = 1; i < table.size(); ++i) {
        if (table[i].Free) {
            table[i].Free = false;
            return i;
        }
    }
    table.append(Slot{});
    return last();
}

bool DocWindows::AnyDocumentOpen() const {
    for (int i = 1; i < table.size(); ++i)
        if (!table[i].Free && table[i].window) return true;
    return false;
}
