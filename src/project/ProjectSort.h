#pragma once
// The project list's sort: a diminishing-gap exchange sort of the lines' texts, ascending and
// without regard to case. Lines with equal texts are never exchanged, so the result is the
// same whatever yields in between. yield is offered a turn every 1,024 exchanges.

#include <QStringList>
#include <QVector>
#include <functional>

namespace ProjectSort {

// For each position p of texts, the index of the text that ends up at p. yield is called
// between exchanges; it decides itself whether to give the event queue a turn.
QVector<int> order(const QStringList& texts, const std::function<void()>& yield = {});

} // namespace ProjectSort
